// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sound/SoundModel.h"

#include <algorithm>

#include "core/sound/SoundMessages.h"

namespace keyvora {

namespace {

/// A pedal's controller value from which it counts as down.
constexpr int kSwitchOnFrom = 64;
/// The value the VL sliders take when the VL voice list is chosen.
constexpr int kVlStart = 64;

constexpr const SliderRow& pitchRow() { return sliderRow(SoundSlider::Pitch); }

}  // namespace

// The start values are written straight into the arrays, not through setValue, so building the
// model sends no MIDI.
SoundModel::SoundModel(modAPIMidi& midi, const PlayState& play, FocusHandBack& focus)
    : midi_(midi), play_(play), focus_(focus) {
    for (const SliderRow& row : kSliderRows) {
        values_[at(row.id)] = row.initial;
        enabled_[at(row.id)] = true;
        captions_[at(row.id)] = row.caption;
    }
    for (const SwitchRow& row : kSwitchRows) switchCaptions_[at(row.id)] = row.caption;
    // The lists show no entry until Reset Options shows the first of each.
    entries_.fill(-1);
}

// Returns the listener it replaces, so a caller can put that one back later; null is allowed and
// silences the list and switch notifications.
SoundModel::Listener* SoundModel::setListener(Listener* listener) {
    Listener* previous = listener_;
    listener_ = listener;
    return previous;
}

void SoundModel::setValue(SoundSlider id, int value) {
    const SliderRow& row = sliderRow(id);
    value = std::clamp(value, 0, row.maximum);
    // An unchanged value sends nothing and notifies nobody, so a listener that writes the same
    // value back ends here.
    if (values_[at(id)] == value) return;
    // Stored before anything is sent, because pitchChanged reads the new value from the array.
    values_[at(id)] = value;
    if (row.message.kind == SendKind::PitchBend) {
        pitchChanged();
    } else {
        for (const ByteString& message : sliderMessages(row, value, play_.CurrentChannel))
            sendMessage(midi_, message);
        // Written once everything has gone out, pauses included, from the value read back.
        captions_[at(id)] = sliderCaption(row, values_[at(id)]);
    }
    // Comes last, so the listener finds both the value and its caption up to date.
    sliderChanged(id);
}

void SoundModel::restoreDefault(SoundSlider id) {
    // setValue itself does not look at the enabled state, so a disabled VL slider has to be
    // stopped here.
    if (isVlSlider(id) && !enabled_[at(id)]) return;
    setValue(id, sliderRow(id).defaultValue);
}

void SoundModel::setOn(SoundSwitch id, bool on) {
    if (on_[at(id)] == on) return;
    on_[at(id)] = on;
    // The bytes and their channel are fixed here, before the listener call and the nested slider
    // moves below.
    const ByteString message = switchMessage(kSwitchRows[at(id)], on, play_.CurrentChannel);
    switch (id) {
        case SoundSwitch::Variation:
            sendMessage(midi_, message);
            switchCaptions_[at(id)] = on ? "On" : "Off";
            switchChanged(id);
            break;
        case SoundSwitch::Portamento:
            switchCaptions_[at(id)] = portamentoCaption(on);
            switchChanged(id);
            // Switching off with both sliders above 0 sends controller 5 = 0, then 84 = 0, and
            // last 65 = 0.
            if (!on) {
                // Each moves only when not at 0 already, and then sends its own controller.
                setValue(SoundSlider::PortamentoTime, 0);
                setValue(SoundSlider::PortamentoCtrl, 0);
            }
            sendMessage(midi_, message);
            break;
        default:
            switchChanged(id);
            sendMessage(midi_, message);
            break;
    }
    focus_.handBackFocus();
}

void SoundModel::chooseEntry(EffectList id, int item) {
    if (entries_[at(id)] == item) return;
    entries_[at(id)] = item;
    if (listener_ != nullptr) listener_->listChanged(id);
    const ByteString message = effectTypeMessage(kEffectListRows[at(id)], item);
    // The listener has already been told that the list is blank; with nothing to send, the focus
    // stays where it is.
    if (message.empty()) return;  // the list shows no entry
    sendMessage(midi_, message);
    focus_.handBackFocus();
}

// Unlike chooseEntry this only updates the display state: no message goes out and the focus is
// left alone.
void SoundModel::showEntry(EffectList id, int item) {
    if (entries_[at(id)] == item) return;
    entries_[at(id)] = item;
    if (listener_ != nullptr) listener_->listChanged(id);
}

// Mirrors a controller whose message has already gone out, so it writes the state directly; going
// through setValue or setOn would send it a second time. The result says whether a slider or
// switch follows the controller, even if nothing changed.
bool SoundModel::followController(int controller, int value) {
    value = std::clamp(value, 0, 127);
    for (const SliderRow& row : kSliderRows) {
        // The follows test must stay beside the number test: vibrato rows keep a parameter number
        // in the same field, so controller 10 would otherwise move Vibrato Delay.
        if (!row.follows || row.message.number != controller) continue;
        if (values_[at(row.id)] != value) {
            values_[at(row.id)] = value;
            captions_[at(row.id)] = sliderCaption(row, value);
            sliderChanged(row.id);
        }
        return true;
    }
    for (const SwitchRow& row : kSwitchRows) {
        if (!row.follows || row.controller != controller) continue;
        const bool on = value >= kSwitchOnFrom;
        if (on_[at(row.id)] != on) {
            on_[at(row.id)] = on;
            // Only portamento names its state in the caption; the pedals keep theirs.
            if (row.id == SoundSwitch::Portamento) switchCaptions_[at(row.id)] = portamentoCaption(on);
            switchChanged(row.id);
        }
        return true;
    }
    return false;
}

void SoundModel::enableVlSliders() {
    for (SoundSlider id : kVlSliders) {
        if (enabled_[at(id)]) continue;
        enabled_[at(id)] = true;
        sliderChanged(id);
    }
    // Runs after all of them are enabled. A slider already at 64 sends nothing and keeps its plain
    // caption; another one sends its parameter and shows " = 0".
    for (SoundSlider id : kVlSliders) setValue(id, kVlStart);
}

// Only the enabled state and the caption are reset: the values stay as they are and nothing is
// sent.
void SoundModel::disableVlSliders() {
    for (SoundSlider id : kVlSliders) {
        const char* plain = sliderRow(id).caption;
        if (!enabled_[at(id)] && captions_[at(id)] == plain) continue;
        enabled_[at(id)] = false;
        captions_[at(id)] = plain;
        sliderChanged(id);
    }
}

// Reached from setValue both when the user moves the slider and when Timer1_Timer does;
// bendPosition_ tells a glide under way from its last step, which falls through to endGlide.
void SoundModel::pitchChanged() {
    const int value = values_[at(SoundSlider::Pitch)];
    std::string& caption = captions_[at(SoundSlider::Pitch)];
    if (gliding() && bendPosition_ != kBendCentre) {
        // A glide never restarts: the slider's new place only shows until the next step moves it.
        caption = sliderCaption(pitchRow(), value);
        return;
    }
    if (value == kBendCentre) {
        endGlide();
        return;
    }
    // Set before the timer starts, as each tick steps from here: a slider left at 67 glides
    // through 66, 65 and 64 in three ticks.
    bendPosition_ = value;
    for (const ByteString& message : bendSensitivity(play_.CurrentChannel)) sendMessage(midi_, message);
    setTimer1Enabled(true);
}

void SoundModel::Timer1_Timer() {
    if (bendPosition_ > kBendCentre) {
        --bendPosition_;
    } else if (bendPosition_ < kBendCentre) {
        ++bendPosition_;
    }
    // One copy serves the send, the slider and the end test, so they agree within a tick.
    const int position = bendPosition_;
    sendMessage(midi_, pitchBend(position, play_.CurrentChannel));
    setValue(SoundSlider::Pitch, position);
    // The slider may stand at the centre already (moved there during the glide): the glide ends all the
    // same.
    if (position == kBendCentre && endGlide()) sliderChanged(SoundSlider::Pitch);
    // Runs after the step is complete, so handlers of those events see the bend, the slider and
    // the timer in step.
    if (host_ != nullptr) host_->processPendingEvents();
}

// Returns whether the caption changed. On a normal last step setValue has already ended the glide
// and notified, so the second call returns false and no duplicate notification follows.
bool SoundModel::endGlide() {
    setTimer1Enabled(false);
    std::string& caption = captions_[at(SoundSlider::Pitch)];
    if (caption == pitchRow().caption) return false;
    caption = pitchRow().caption;  // "Pitch Bend"
    return true;
}

void SoundModel::setTimer1Enabled(bool enabled) {
    if (host_ != nullptr) host_->setTimer1Enabled(enabled);
}

void SoundModel::switchChanged(SoundSwitch id) {
    if (listener_ != nullptr) listener_->switchChanged(id);
}

}  // namespace keyvora
