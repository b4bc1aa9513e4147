#include "core/sound/SoundModel.h"

namespace keyvora {

SoundModel::SoundModel(modAPIMidi& midi, const PlayState& play, FocusHandBack& focus)
    : focus_(focus), handlers_(midi, play, *this) {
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

void SoundModel::handBackFocus() { focus_.handBackFocus(); }

void SoundModel::setTimer1Enabled(bool enabled) {
    if (host_ != nullptr) host_->setTimer1Enabled(enabled);
}

void SoundModel::processPendingEvents() {
    if (host_ != nullptr) host_->processPendingEvents();
}

}  // namespace keyvora
