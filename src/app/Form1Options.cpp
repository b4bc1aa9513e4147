// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's wiring of the voice browser, the device, channel and base-note menus, Reset Options
// and the preset tune.

#include <QListWidget>
#include <QPushButton>

#include "app/ClientArea.h"
#include "app/Form1.h"
#include "core/options/ChannelSelection.h"
#include "core/options/DeviceSelection.h"
#include "core/options/ResetOptions.h"
#include "core/voices/VoiceBrowser.h"
#include "ui/tune/PresetTunePanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {

void Form1::handBackFocus() {
    if (chord_->isEnabled()) {
        chord_->setFocus();
    } else {
        focusWindow();
    }
}

void Form1::focusWindow() {
    activateWindow();
    setFocus();
}

std::optional<ChosenVoice> Form1::chosenVoice() const {
    const int row = voiceBrowser_->selectedRow();
    if (row < 0 || row >= voiceBrowser_->rows().size()) return std::nullopt;
    const VoiceRow& voice = voiceBrowser_->rows()[row];
    return ChosenVoice{static_cast<int>(optionIndex(voiceBrowser_->chosenList())), voice.bank, voice.program};
}

void Form1::buildVoiceBrowser() {
    voiceBrowser_ =
        std::make_unique<VoiceBrowser>(state_.play(), *midi_, *soundModel_, services_.dataFolder,
                                       services_.messageBox, *chordList_, static_cast<FocusHandBack&>(*this));
    voices_ = new VoiceBrowserPanel(client_, *voiceBrowser_);
}

void Form1::connectOptions() {
    OptionsMenus::Items items;
    items.Device = menu_.Device;
    items.Chn = menu_.Chn;
    items.Base = {Base(12), Base(24), Base(36)};
    items.Panic = menu_.Panic;
    OptionsMenus::Window window;
    window.voices = voiceBrowser_.get();
    window.focus = static_cast<FocusHandBack*>(this);
    window.messageBox = services_.messageBox;
    window.stopAllNotes = [this] { StopAllNotes(); };
    optionsMenus_ = std::make_unique<OptionsMenus>(items, std::move(window));

    deviceSelection_ = std::make_unique<DeviceSelection>(state_.output(), *midi_, *optionsMenus_);
    channelSelection_ = std::make_unique<ChannelSelection>(state_.play(), *optionsMenus_);
    resetOptions_ = std::make_unique<ResetOptions>(state_.output(), state_.play(), *midi_, *soundModel_,
                                                   *voiceBrowser_, *optionsMenus_);
    optionsMenus_->connectOptions(*deviceSelection_, *channelSelection_, *resetOptions_);

    PresetTunePanel::Controls tuneControls;
    tuneControls.Preset = preset_;
    tuneControls.MIDI_Device = menu_.MIDI_Device;
    tuneControls.Base_Note = menu_.Base_Note;
    tuneControls.Sel_Channel = menu_.Sel_Channel;
    tuneControls.voices = voiceBrowser_.get();
    tuneControls.focus = static_cast<FocusHandBack*>(this);
    presetTunePanel_ = std::make_unique<PresetTunePanel>(std::move(tuneControls), this);
    tune_ = std::make_unique<PresetTune>(*noteEngine_, *presetTunePanel_, *chordList_);
    presetTunePanel_->connectTune(*tune_);
}

}  // namespace keyvora
