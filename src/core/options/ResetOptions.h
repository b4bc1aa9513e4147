// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Reset Options": the output device reset, XG System On, every sound control back to its default and
// the voice list that fits the channel. Runs from the Help menu, after every channel choice and after
// every successful device open.

#include "core/midi/Controllers.h"
#include "core/midi/OutputState.h"
#include "core/midi/modAPIMidi.h"
#include "core/performance/PlayState.h"
#include "core/system/FocusHandBack.h"
#include "core/voices/VoiceLists.h"

namespace keyvora {

class SoundModel;

/// The main window as the reset uses it; the reset ends with its focus hand-back.
class ResetWindow : public FocusHandBack {
  public:
    /// The hourglass pointer (true) or the normal one (false).
    virtual void setBusyPointer(bool busy) = 0;
    /// Makes note the base note with the "Base Note" menu's operation.
    virtual void setBaseNote(int note) = 0;
};

/// XG System On: every parameter of the tone generator to its power-on value.
inline constexpr std::uint8_t kXgSystemOn[] = {0x00, 0x00, 0x7E, 0x00, 0xF7};

/// Reset Options, step by step in a fixed order.
class ResetOptions {
  public:
    ResetOptions(OutputState& output, const PlayState& play, modAPIMidi& midi, SoundModel& sound,
                 VoiceListChoice& voices, ResetWindow& window);

    void run();

  private:
    OutputState& output_;
    const PlayState& play_;
    modAPIMidi& midi_;
    SoundModel& sound_;
    VoiceListChoice& voices_;
    ResetWindow& window_;
};

}  // namespace keyvora
