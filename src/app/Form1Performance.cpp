// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's performance wiring: the note engine, computer-keyboard play, mouse play on the
// on-screen keyboard, and the recorder that captures and replays them.

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "app/Form1.h"
#include "core/performance/ChordTable.h"
#include "ui/input/InputMenu.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"

namespace keyvora {

int Form1::selectedChordType() const {
    const QListWidgetItem* item = chord_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : kSingleNote;
}

void Form1::connectPerformance() {
    const ChordSelection chord = [this] { return selectedChordType(); };
    noteEngine_ = std::make_unique<NoteEngine>(*midi_, state_.play(), *keyboard_);
    keyboardPlay_ = std::make_unique<KeyboardPlay>(state_.play(), state_.recording(), *noteEngine_,
                                                   recorder_->sheets(), chord);
    mousePlay_ = std::make_unique<MousePlay>(state_.play(), state_.recording(), *noteEngine_,
                                             recorder_->sheets(), chord);

    MousePlay* mouse = mousePlay_.get();
    connect(keyboard_, &OnScreenKeyboard::keyEntered, this, [mouse](int key) { mouse->touch_Enter(key); });
    connect(keyboard_, &OnScreenKeyboard::keyLeft, this, [mouse](int key) { mouse->touch_Leave(key); });
    connect(keyboard_, &OnScreenKeyboard::keyDropped, this, [mouse](int key) { mouse->touch_DragDrop(key); });

    keyboardMode_ =
        std::make_unique<KeyboardMode>(this, cmdKeyboard_, menu_.mnuPlaykeyboard, statusBar_, *keyboardPlay_);
    KeyboardMode* mode = keyboardMode_.get();
    connectCheckItem(menu_.mnuPlaykeyboard, this, [mode] { mode->mnuPlaykeyboard_Click(); });

    RecorderPanel::Wiring recording;
    recording.play = &state_.play();
    recording.recording = &state_.recording();
    recording.engine = noteEngine_.get();
    recording.keys = keyboard_;
    recording.selectedChord = chord;
    recording.statusBar = statusBar_;
    recording.mnuNewRecording = menu_.mnuNewRecording;
    recording.mnuRecordingBegin = menu_.mnuRecordingBegin;
    recording.mnuRecordingPlay = menu_.mnuRecordingPlay;
    recording.mnuRecordingSave = menu_.mnuRecordingSave;
    recording.mnuRecordingLoad = menu_.mnuRecordingLoad;
    recording.mnuRecordingExportMidi = menu_.mnuRecordingExportMidi;
    recording.mnuRecordingExportAudio = menu_.mnuRecordingExportAudio;
    recording.sound = soundModel_.get();
    recording.output = &state_.output();
    recording.voice = [this] { return chosenVoice(); };
    recording.audio = services_.audioExport;
    recording.keyboardMode = keyboardMode_.get();
    recorder_->connectRecorder(recording);
    connectMidiInput();
}

void Form1::connectMidiInput() {
    inputRouter_ = std::make_unique<InputRouter>(
        *midi_, state_.output(), state_.play(), state_.recording(), *noteEngine_, recorder_->sheets(),
        [this] { return selectedChordType(); }, *soundModel_);
    MidiInputBackend& backend = services_.input != nullptr ? *services_.input : noSources_;
    midiInput_ =
        std::make_unique<MidiInput>(backend, *inputRouter_, services_.messageBox, services_.inputSetting);
    inputMenu_ = new InputMenu(menu_.MIDI_Input, *midiInput_);
}

}  // namespace keyvora
