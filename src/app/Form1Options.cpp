// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's wiring of the voice browser, the channel and base-note menus, Reset Options and the
// preset tune.

#include <QAction>
#include <QApplication>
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

void Form1::setBusyPointer(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Form1::setBaseNote(int note) { channelSelection_->Base_Click(note); }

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

void Form1::runResetOptions() { resetOptions_->run(); }

void Form1::checkChannel(int channel, bool checked) { Chn(channel)->setChecked(checked); }

void Form1::checkBase(int note, bool checked) { Base(note)->setChecked(checked); }

bool Form1::vlSelected() const { return voiceBrowser_->vlChosen(); }

std::optional<ChosenVoice> Form1::chosenVoice() const {
    const int row = voiceBrowser_->selectedRow();
    if (row < 0 || row >= voiceBrowser_->rows().size()) return std::nullopt;
    const VoiceRow& voice = voiceBrowser_->rows()[row];
    return ChosenVoice{static_cast<int>(optionIndex(voiceBrowser_->chosenList())), voice.bank, voice.program};
}

void Form1::showMessageBox(const std::string& text) { services_.messageBox(text); }

void Form1::selectSingleNote() { chord_->setCurrentRow(0); }

void Form1::setChordListEnabled(bool enabled) { chord_->setEnabled(enabled); }

bool Form1::presetDown() const { return preset_->isChecked(); }

void Form1::buildVoiceBrowser() {
    voiceBrowser_ = std::make_unique<VoiceBrowser>(state_.play(), *midi_, *soundModel_, services_.dataFolder,
                                                   services_.messageBox, static_cast<ChordListSwitch&>(*this),
                                                   static_cast<FocusHandBack&>(*this));
    voices_ = new VoiceBrowserPanel(client_, *voiceBrowser_);
}

void Form1::connectOptions() {
    channelSelection_ =
        std::make_unique<ChannelSelection>(state_.play(), static_cast<ChannelMenuWindow&>(*this));

    resetOptions_ = std::make_unique<ResetOptions>(state_.output(), state_.play(), *midi_, *soundModel_,
                                                   *voiceBrowser_, static_cast<ResetWindow&>(*this));

    // A checkable item toggles itself before its handler runs; the handlers set the marks themselves.
    const auto untoggle = [](QAction* item) { item->setChecked(!item->isChecked()); };
    for (int channel = 0; channel < static_cast<int>(menu_.Chn.size()); ++channel) {
        connect(Chn(channel), &QAction::triggered, this, [this, untoggle, channel] {
            untoggle(Chn(channel));
            channelSelection_->Chn_Click(channel);
        });
    }
    for (int note : {12, 24, 36}) {
        connect(Base(note), &QAction::triggered, this, [this, untoggle, note] {
            untoggle(Base(note));
            channelSelection_->Base_Click(note);
        });
    }
    connect(menu_.Panic, &QAction::triggered, this, [this] { runResetOptions(); });

    PresetTunePanel::Controls tuneControls;
    tuneControls.Preset = preset_;
    tuneControls.MIDI_Device = menu_.MIDI_Device;
    tuneControls.Base_Note = menu_.Base_Note;
    tuneControls.Sel_Channel = menu_.Sel_Channel;
    tuneControls.chord = chord_;
    tuneControls.voices = voiceBrowser_.get();
    tuneControls.focus = static_cast<FocusHandBack*>(this);
    presetTune_ = new PresetTunePanel(std::move(tuneControls), *noteEngine_, this);
}

}  // namespace keyvora
