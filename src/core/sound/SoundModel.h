// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound panel's values: every slider (value, enabled state, caption), every switch (state, caption)
// and the entry each effect-type list shows. Setting a value the model does not hold yet runs that
// control's handling exactly as a user's change does (the message goes out, then the caption follows);
// setting the value it already holds does nothing. The panel's widgets show the model and report the
// user's actions to it; Reset Options, the voice browser and every other subsystem read and set the
// model, never a widget.

#include <array>
#include <string>

#include "core/sound/SoundParameters.h"
#include "core/system/FocusHandBack.h"

namespace keyvora {

/// Owns the sound controls' values and sends on every change.
class SoundModel : private SoundValues, private GlideHost {
  public:
    /// Told after a control changed (its value, enabled state or caption), so that a view can show it.
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void sliderChanged(SoundSlider id) = 0;
        virtual void switchChanged(SoundSwitch id) = 0;
        virtual void listChanged(EffectList id) = 0;
    };

    /// What the glide needs beyond the values: its timer and the window's pending events.
    using Host = GlideHost;

    /// The controls start with the values, captions and states the window shows when it opens. The
    /// switches and effect lists hand the focus back through `focus`.
    SoundModel(modAPIMidi& midi, const PlayState& play, FocusHandBack& focus);

    void setHost(Host* host) { host_ = host; }
    void setListener(Listener* listener) { listener_ = listener; }

    /// A slider's value. Setting a different one sends the slider's message and rewrites its caption (the
    /// pitch bend hands over to the glide instead).
    int value(SoundSlider id) const override { return values_[at(id)]; }
    void setValue(SoundSlider id, int value) override;
    bool isEnabled(SoundSlider id) const override { return enabled_[at(id)]; }
    const std::string& caption(SoundSlider id) const { return captions_[at(id)]; }
    /// A click on a slider's caption: the slider goes back to its default (a disabled VL slider stays).
    void restoreDefault(SoundSlider id) { handlers_.Label_Click(id); }

    /// A switch's state. Switching it sends its controller (and for portamento off first brings the
    /// portamento sliders to 0), then hands the focus back.
    bool isOn(SoundSwitch id) const { return on_[at(id)]; }
    void setOn(SoundSwitch id, bool on);
    const std::string& caption(SoundSwitch id) const { return switchCaptions_[at(id)]; }

    /// The entry an effect-type list shows, -1 for none. Choosing another entry sends its type, then hands
    /// the focus back.
    int entry(EffectList id) const { return entries_[at(id)]; }
    void chooseEntry(EffectList id, int item);
    /// Shows an entry without sending it (Reset Options, after XG System On has set every effect type).
    void showEntry(EffectList id, int item);

    /// A controller came in from a MIDI controller: the slider or switch that shows it (Modulation,
    /// Volume, Reverb, Chorus, Harmonic, Release, Attack, Brightness, the two portamento sliders, the
    /// portamento switch and the three pedals) takes the value and its caption follows; nothing is sent,
    /// the controller has gone out already. A switch is on from 64 up. False for other controllers.
    bool followController(int controller, int value);

    /// The VL voice list was chosen: the VL sliders are enabled, then each goes to 64 (one that moves sends).
    void enableVlSliders() { handlers_.enableVlSliders(); }
    /// Another voice list was chosen: the VL sliders are disabled and show their plain captions.
    void disableVlSliders() { handlers_.disableVlSliders(); }

    /// A tick of `Timer1`: one step of the pitch-bend glide.
    void Timer1_Timer() { handlers_.Timer1_Timer(); }
    bool gliding() const { return handlers_.glide().running(); }

  private:
    template <typename Id>
    static std::size_t at(Id id) {
        return static_cast<std::size_t>(id);
    }

    // SoundValues, as the handlers see the controls
    void setEnabled(SoundSlider id, bool enabled) override;
    void setCaption(SoundSlider id, const std::string& caption) override;
    bool isChecked(SoundSwitch id) const override { return on_[at(id)]; }
    void setCaption(SoundSwitch id, const std::string& caption) override;
    int selectedItem(EffectList id) const override { return entries_[at(id)]; }
    // GlideHost, handed on to the window's once it is set
    bool timer1Enabled() const override { return host_ != nullptr && host_->timer1Enabled(); }
    void setTimer1Enabled(bool enabled) override;
    void processPendingEvents() override;

    void sliderChanged(SoundSlider id) {
        if (listener_ != nullptr) listener_->sliderChanged(id);
    }

    std::array<int, kSliderCount> values_{};
    std::array<bool, kSliderCount> enabled_{};
    std::array<std::string, kSliderCount> captions_{};
    std::array<bool, kSwitchCount> on_{};
    std::array<std::string, kSwitchCount> switchCaptions_{};
    std::array<int, kEffectListCount> entries_{};
    Host* host_ = nullptr;
    Listener* listener_ = nullptr;
    SoundParameters handlers_;
};

}  // namespace keyvora
