// The main window's wiring of the voice browser, the channel and base-note menus, Reset Options and the
// preset tune.

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/Form1.h"
#include "core/options/ChannelSelection.h"
#include "core/options/DeviceSelection.h"
#include "core/options/ResetOptions.h"
#include "ui/tune/PresetTunePanel.h"
#include "ui/voices/VoiceBrowser.h"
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

bool Form1::vlSelected() const { return voiceBrowser_->selectedList() == kVlList; }

std::optional<ChosenVoice> Form1::chosenVoice() const {
    const QTreeWidgetItem* row = voices_->ListView1()->currentItem();
    if (row == nullptr) return std::nullopt;
    return ChosenVoice{voiceBrowser_->selectedList(), row->text(1).toInt(), row->text(2).toInt()};
}

void Form1::showMessageBox(const std::string& text) { services_.messageBox(text); }

void Form1::connectOptions() {
    VoiceBrowser::Hooks voiceHooks;
    voiceHooks.messageBox = services_.messageBox;
    voiceHooks.selectSingleNote = [this] { chord_->setCurrentRow(0); };
    voiceHooks.setChordListEnabled = [this](bool enabled) { chord_->setEnabled(enabled); };
    voiceHooks.presetDown = [this] { return preset_->isChecked(); };
    voiceHooks.handBackFocus = [this] { handBackFocus(); };
    voiceBrowser_ = new VoiceBrowser(*voices_, state_, *midi_, *soundModel_, services_.dataFolder,
                                     std::move(voiceHooks), this);

    channelSelection_ = std::make_unique<ChannelSelection>(state_, static_cast<ChannelMenuWindow&>(*this));

    resetOptions_ = std::make_unique<ResetOptions>(state_, state_, *midi_, *soundModel_, *voiceBrowser_,
                                                   static_cast<ResetWindow&>(*this));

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
    tuneControls.vlOption = voices_->VoiceOption(kVlList);
    tuneControls.focusWindow = [this] { focusWindow(); };
    presetTune_ = new PresetTunePanel(std::move(tuneControls), *noteEngine_, this);
}

}  // namespace keyvora
