// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The behaviour of the sound controls without their widgets: the messages every slider, switch and
// effect-type list sends, the captions they show, the portamento switch's order and the pitch-bend glide.
// The sound model (or a test) supplies the controls through SoundValues, the focus hand-back and the
// glide's timer.

#include <initializer_list>
#include <string>

#include "core/midi/modAPIMidi.h"
#include "core/performance/PlayState.h"
#include "core/sound/PitchGlide.h"
#include "core/sound/SoundControls.h"
#include "core/system/FocusHandBack.h"

namespace keyvora {

/// The sound controls' values as the sound behaviour reads and writes them. Assigning a slider a different
/// value runs its change handling, exactly as a user change does; assigning the value it holds does nothing.
class SoundValues {
  public:
    virtual ~SoundValues() = default;

    virtual int value(SoundSlider id) const = 0;
    virtual void setValue(SoundSlider id, int value) = 0;
    virtual bool isEnabled(SoundSlider id) const = 0;
    virtual void setEnabled(SoundSlider id, bool enabled) = 0;
    /// Writes the caption label of a slider.
    virtual void setCaption(SoundSlider id, const std::string& caption) = 0;

    virtual bool isChecked(SoundSwitch id) const = 0;
    virtual void setCaption(SoundSwitch id, const std::string& caption) = 0;

    /// Item number of the entry shown by an effect-type list, -1 when it shows none.
    virtual int selectedItem(EffectList id) const = 0;
};

/// The caption a slider's label shows for a value: "Panpot = -12", "Dry = 127", "Panpot = Rnd".
std::string sliderCaption(const SliderRow& row, int value);

/// The event handlers of the sound controls.
class SoundParameters {
  public:
    /// The switches and effect lists hand the focus back through `focus`; the glide runs on `host`'s timer.
    SoundParameters(modAPIMidi& midi, const PlayState& play, SoundValues& view, FocusHandBack& focus,
                    GlideHost& host);

    /// A slider's value changed: sends its message for the value, then rewrites its caption from the value
    /// read back (the pitch bend hands over to the glide instead).
    void Slider_Change(SoundSlider id);
    /// A click on a slider's caption label: the slider goes back to its default. A disabled VL slider
    /// ignores the click.
    void Label_Click(SoundSlider id);
    /// A switch changed state (by the user or the program).
    void Switch_Click(SoundSwitch id);
    /// An effect-type list shows a new entry: sends its type, then the focus hand-back.
    void EffectList_Click(EffectList id);
    /// A tick of `Timer1`: one step of the pitch-bend glide.
    void Timer1_Timer() { glide_.Timer1_Timer(); }

    /// The voice browser chose the VL list: the VL sliders are enabled, then each is set to 64 in the
    /// order of kVlSliders (a slider that moves sends its parameter).
    void enableVlSliders();
    /// The voice browser chose another list: the VL sliders are disabled and their labels show their plain
    /// captions; their values stay.
    void disableVlSliders();

    const PitchGlide& glide() const { return glide_; }

  private:
    /// Sends an XG parameter change: the header, then the address and data bytes given, then F7.
    void sendXgParameter(std::initializer_list<std::uint8_t> addressAndData);

    modAPIMidi& midi_;
    const PlayState& play_;
    SoundValues& view_;
    FocusHandBack& focus_;
    PitchGlide glide_;
};

}  // namespace keyvora
