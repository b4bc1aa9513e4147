// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sound/SoundModel.h"

#include <algorithm>

namespace keyvora {

namespace {

/// The sliders that follow a controller's own messages; the other controller sliders send a value of
/// the panel's (the variation level) or a parameter sequence.
constexpr SoundSlider kFollowingSliders[] = {
    SoundSlider::Modulation,     SoundSlider::Velocity,       SoundSlider::Reverb, SoundSlider::Chorus,
    SoundSlider::Harmonic,       SoundSlider::Release,        SoundSlider::Attack, SoundSlider::Bright,
    SoundSlider::PortamentoTime, SoundSlider::PortamentoCtrl,
};

constexpr SoundSwitch kFollowingSwitches[] = {SoundSwitch::Portamento, SoundSwitch::Sustain,
                                              SoundSwitch::Sostenuto, SoundSwitch::SoftPedal};

/// A pedal's controller value from which it counts as down.
constexpr int kSwitchOnFrom = 64;

}  // namespace

SoundModel::SoundModel(modAPIMidi& midi, const PlayState& play, FocusHandBack& focus)
    : handlers_(midi, play, static_cast<SoundValues&>(*this), focus, static_cast<GlideHost&>(*this)) {
    for (const SliderRow& row : kSliderRows) {
        values_[at(row.id)] = row.initial;
        enabled_[at(row.id)] = true;
        captions_[at(row.id)] = row.caption;
    }
    for (const SwitchRow& row : kSwitchRows) switchCaptions_[at(row.id)] = row.caption;
    // The lists show no entry until Reset Options shows the first of each.
    entries_.fill(-1);
}

void SoundModel::setValue(SoundSlider id, int value) {
    const SliderRow& row = sliderRow(id);
    if (value < 0) value = 0;
    if (value > row.maximum) value = row.maximum;
    if (values_[at(id)] == value) return;
    values_[at(id)] = value;
    sliderChanged(id);
    handlers_.Slider_Change(id);
}

bool SoundModel::followController(int controller, int value) {
    value = std::clamp(value, 0, 127);
    for (SoundSlider id : kFollowingSliders) {
        const SliderRow& row = sliderRow(id);
        if (row.message.number != controller) continue;
        if (values_[at(id)] != value) {
            values_[at(id)] = value;
            captions_[at(id)] = sliderCaption(row, value);
            sliderChanged(id);
        }
        return true;
    }
    for (SoundSwitch id : kFollowingSwitches) {
        if (kSwitchRows[at(id)].controller != controller) continue;
        const bool on = value >= kSwitchOnFrom;
        if (on_[at(id)] != on) {
            on_[at(id)] = on;
            if (id == SoundSwitch::Portamento) switchCaptions_[at(id)] = portamentoCaption(on);
            if (listener_ != nullptr) listener_->switchChanged(id);
        }
        return true;
    }
    return false;
}

void SoundModel::setOn(SoundSwitch id, bool on) {
    if (on_[at(id)] == on) return;
    on_[at(id)] = on;
    if (listener_ != nullptr) listener_->switchChanged(id);
    handlers_.Switch_Click(id);
}

void SoundModel::chooseEntry(EffectList id, int item) {
    if (entries_[at(id)] == item) return;
    entries_[at(id)] = item;
    if (listener_ != nullptr) listener_->listChanged(id);
    handlers_.EffectList_Click(id);
}

void SoundModel::showEntry(EffectList id, int item) {
    if (entries_[at(id)] == item) return;
    entries_[at(id)] = item;
    if (listener_ != nullptr) listener_->listChanged(id);
}

void SoundModel::setEnabled(SoundSlider id, bool enabled) {
    if (enabled_[at(id)] == enabled) return;
    enabled_[at(id)] = enabled;
    sliderChanged(id);
}

void SoundModel::setCaption(SoundSlider id, const std::string& caption) {
    captions_[at(id)] = caption;
    sliderChanged(id);
}

void SoundModel::setCaption(SoundSwitch id, const std::string& caption) {
    switchCaptions_[at(id)] = caption;
    if (listener_ != nullptr) listener_->switchChanged(id);
}

void SoundModel::setTimer1Enabled(bool enabled) {
    if (host_ != nullptr) host_->setTimer1Enabled(enabled);
}

void SoundModel::processPendingEvents() {
    if (host_ != nullptr) host_->processPendingEvents();
}

}  // namespace keyvora
