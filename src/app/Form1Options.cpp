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
    if (controls_.chord->isEnabled()) {
        controls_.chord->setFocus();
    } else {
        focusWindow();
    }
}

void Form1::focusWindow() {
    activateWindow();
    setFocus();
}

std::optional<ChosenVoice> Form1::chosenVoice() const {
    const int row = voices_.browser->selectedRow();
    if (row < 0 || row >= voices_.browser->rows().size()) return std::nullopt;
    const VoiceRow& voice = voices_.browser->rows()[row];
    return ChosenVoice{static_cast<int>(optionIndex(voices_.browser->chosenList())), voice.bank,
                       voice.program};
}

void Form1::buildVoiceBrowser() {
    voices_.browser = std::make_unique<VoiceBrowser>(
        state_.play(), *midi_, *soundModel_, services_.dataFolder, services_.messageBox,
        *performance_.chordList, static_cast<FocusHandBack&>(*this));
    controls_.voices = new VoiceBrowserPanel(controls_.client, *voices_.browser);
}

void Form1::connectOptions() {
    OptionsMenus::Items items;
    items.Device = controls_.menu.Device;
    items.Chn = controls_.menu.Chn;
    items.Base = {controls_.menu.Base(12), controls_.menu.Base(24), controls_.menu.Base(36)};
    items.Panic = controls_.menu.Panic;
    OptionsMenus::Window window;
    window.voices = voices_.browser.get();
    window.focus = static_cast<FocusHandBack*>(this);
    window.messageBox = services_.messageBox;
    window.stopAllNotes = [this] { StopAllNotes(); };
    adapters_.optionsMenus = std::make_unique<OptionsMenus>(items, std::move(window));

    options_.deviceSelection =
        std::make_unique<DeviceSelection>(state_.output(), *midi_, *adapters_.optionsMenus);
    options_.channelSelection = std::make_unique<ChannelSelection>(state_.play(), *adapters_.optionsMenus);
    options_.resetOptions = std::make_unique<ResetOptions>(
        state_.output(), state_.play(), *midi_, *soundModel_, *voices_.browser, *adapters_.optionsMenus);
    adapters_.optionsMenus->connectOptions(*options_.deviceSelection, *options_.channelSelection,
                                           *options_.resetOptions);

    PresetTunePanel::Controls tuneControls;
    tuneControls.Preset = controls_.Preset;
    tuneControls.MIDI_Device = controls_.menu.MIDI_Device;
    tuneControls.Base_Note = controls_.menu.Base_Note;
    tuneControls.Sel_Channel = controls_.menu.Sel_Channel;
    tuneControls.voices = voices_.browser.get();
    tuneControls.focus = static_cast<FocusHandBack*>(this);
    adapters_.presetTunePanel = std::make_unique<PresetTunePanel>(std::move(tuneControls), this);
    voices_.tune = std::make_unique<PresetTune>(*performance_.noteEngine, *adapters_.presetTunePanel,
                                                *performance_.chordList);
    adapters_.presetTunePanel->connectTune(*voices_.tune);
}

}  // namespace keyvora
