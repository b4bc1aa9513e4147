// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound panel's values and what they do: every slider (value, enabled state, caption), every switch
// (state, caption), the entry each effect-type list shows and the pitch-bend glide. Setting a value the
// model does not hold yet sends that control's messages (SoundMessages) and then writes its caption,
// exactly as a user's change does; setting the value it already holds does nothing. The listener is told
// once a change is complete, caption included. The panel's widgets show the model and report the user's
// actions to it; Reset Options, the voice browser and every other subsystem read and set the model,
// never a widget.

#include <array>
#include <string>

#include "core/midi/modAPIMidi.h"
#include "core/performance/PlayState.h"
#include "core/sound/SoundControls.h"
#include "core/system/FocusHandBack.h"

namespace keyvora {

/// The bend centre (8192 as a 14-bit value).
inline constexpr int kBendCentre = 64;

/// Owns the sound controls' values and sends on every change.
class SoundModel {
  public:
    /// Told once after a control changed (its value, enabled state or caption), with the change complete,
    /// so that a view shows and announces the new caption and never the one before.
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void sliderChanged(SoundSlider id) = 0;
        virtual void switchChanged(SoundSwitch id) = 0;
        virtual void listChanged(EffectList id) = 0;
    };

    /// What the glide needs of the window: its timer `Timer1` and the window's pending events.
    class Host {
      public:
        virtual ~Host() = default;
        /// `Timer1`, the glide's 1 ms timer.
        virtual bool timer1Enabled() const = 0;
        virtual void setTimer1Enabled(bool enabled) = 0;
        /// Lets pending window events run (keys and clicks during a glide).
        virtual void processPendingEvents() = 0;
    };

    /// The controls start with the values, captions and states the window shows when it opens. The
    /// switches and effect lists hand the focus back through `focus`.
    SoundModel(modAPIMidi& midi, const PlayState& play, FocusHandBack& focus);

    void setHost(Host* host) { host_ = host; }
    /// Sets the listener and returns the one it replaces.
    Listener* setListener(Listener* listener);

    /// A slider's value. Setting a different one sends the slider's messages on the current channel, then
    /// writes its caption from the value (the pitch bend hands over to the glide instead).
    int value(SoundSlider id) const { return values_[at(id)]; }
    void setValue(SoundSlider id, int value);
    bool isEnabled(SoundSlider id) const { return enabled_[at(id)]; }
    const std::string& caption(SoundSlider id) const { return captions_[at(id)]; }
    /// A click on a slider's caption: the slider goes back to its default (a disabled VL slider stays).
    void restoreDefault(SoundSlider id);

    /// A switch's state. Switching it sends its message (portamento off first brings the portamento
    /// sliders to 0), then hands the focus back.
    bool isOn(SoundSwitch id) const { return on_[at(id)]; }
    void setOn(SoundSwitch id, bool on);
    const std::string& caption(SoundSwitch id) const { return switchCaptions_[at(id)]; }

    /// The entry an effect-type list shows, -1 for none. Choosing another entry sends its type, then hands
    /// the focus back.
    int entry(EffectList id) const { return entries_[at(id)]; }
    void chooseEntry(EffectList id, int item);
    /// Shows an entry without sending it (Reset Options, after XG System On has set every effect type).
    void showEntry(EffectList id, int item);

    /// A controller came in from a MIDI controller: the slider or switch whose row follows it (Modulation,
    /// Volume, Reverb, Chorus, Harmonic, Release, Attack, Brightness, the two portamento sliders, the
    /// portamento switch and the three pedals) takes the value and its caption follows; nothing is sent,
    /// the controller has gone out already. A switch is on from 64 up. False for other controllers.
    bool followController(int controller, int value);

    /// The VL voice list was chosen: the VL sliders are enabled, then each goes to 64 in the order of
    /// kVlSliders (one that moves sends).
    void enableVlSliders();
    /// Another voice list was chosen: the VL sliders are disabled and show their plain captions; their
    /// values stay.
    void disableVlSliders();

    /// A tick of `Timer1`: one step of the pitch-bend glide back to the centre.
    void Timer1_Timer();
    bool gliding() const { return host_ != nullptr && host_->timer1Enabled(); }
    /// The bend being sent: it has meaning only while the glide runs.
    int bendPosition() const { return bendPosition_; }

  private:
    template <typename Id>
    static std::size_t at(Id id) {
        return static_cast<std::size_t>(id);
    }

    /// `Pitch` changed: during a glide only the caption follows; idle at the centre the glide is off; idle
    /// away from the centre the sensitivity is set to 6 semitones and the glide starts.
    void pitchChanged();
    /// Ends the glide: `Timer1` off and the plain caption "Pitch Bend". True when the caption changed.
    bool endGlide();
    void setTimer1Enabled(bool enabled);
    void switchChanged(SoundSwitch id);
    void sliderChanged(SoundSlider id) {
        if (listener_ != nullptr) listener_->sliderChanged(id);
    }

    modAPIMidi& midi_;
    const PlayState& play_;
    FocusHandBack& focus_;
    std::array<int, kSliderCount> values_{};
    std::array<bool, kSliderCount> enabled_{};
    std::array<std::string, kSliderCount> captions_{};
    std::array<bool, kSwitchCount> on_{};
    std::array<std::string, kSwitchCount> switchCaptions_{};
    std::array<int, kEffectListCount> entries_{};
    int bendPosition_ = 0;  ///< the bend the glide sends, 0..127
    Host* host_ = nullptr;
    Listener* listener_ = nullptr;
};

}  // namespace keyvora
