#pragma once
// The "Channel" and "Base Note" menus: where notes and part parameters go and how high the keyboard
// plays. Each menu keeps the item of the current value checked.

#include <functional>

#include "core/midi/SharedState.h"
#include "core/midi/modAPIMidi.h"

namespace keyvora {

/// Chooses the channel (`Chn_Click`) and the base note (`Base_Click`).
class ChannelSelection {
  public:
    struct Hooks {
        std::function<void(int channel, bool checked)> checkChannel;  ///< the Chn(channel) item's mark
        std::function<void(int note, bool checked)> checkBase;        ///< the Base(note) item's mark
        std::function<bool()> vlSelected;                             ///< the VL voice list is the chosen one
        std::function<void()> resetOptions;
        MessageBoxFunction messageBox;
    };

    ChannelSelection(SharedState& state, Hooks hooks);

    /// Makes channel (0..15) current and runs Reset Options; refused while the VL list is chosen,
    /// except for channel 1.
    void Chn_Click(int channel);
    /// Makes note (12, 24 or 36) the base note; sends nothing.
    void Base_Click(int note);

  private:
    SharedState& state_;
    Hooks hooks_;
};

}  // namespace keyvora
