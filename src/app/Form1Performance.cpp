// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's performance wiring: the note engine, computer-keyboard play, mouse play on the
// on-screen keyboard, and the recorder that captures and replays them.

#include <QAction>
#include <QPushButton>

#include "app/Form1.h"
#include "ui/controls/Controls.h"
#include "ui/input/InputMenu.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/ExportProgressDialog.h"
#include "ui/recorder/RecorderPanel.h"

namespace keyvora {

void Form1::connectPerformance() {
    const ChordSelection chord = [view = chordList_.get()] { return view->selectedChordType(); };
    noteEngine_ = std::make_unique<NoteEngine>(*midi_, state_.play(), *keyboard_);
    keyboardPlay_ =
        std::make_unique<KeyboardPlay>(state_.play(), state_.recording(), *noteEngine_, sheets_, chord);
    mousePlay_ = std::make_unique<MousePlay>(state_.play(), state_.recording(), *noteEngine_, sheets_, chord);

    MousePlay* mouse = mousePlay_.get();
    connect(keyboard_, &OnScreenKeyboard::keyEntered, this, [mouse](int key) { mouse->touch_Enter(key); });
    connect(keyboard_, &OnScreenKeyboard::keyLeft, this, [mouse](int key) { mouse->touch_Leave(key); });
    connect(keyboard_, &OnScreenKeyboard::keyDropped, this, [mouse](int key) { mouse->touch_DragDrop(key); });

    keyboardMode_ =
        std::make_unique<KeyboardMode>(this, cmdKeyboard_, menu_.mnuPlaykeyboard, statusBar_, *keyboardPlay_);
    KeyboardMode* mode = keyboardMode_.get();
    connectCheckItem(menu_.mnuPlaykeyboard, this, [mode] { mode->mnuPlaykeyboard_Click(); });

    RecorderUi& ui = recorderPanel_->ui();
    recorderLogic_ = std::make_unique<Recorder>(state_.play(), state_.recording(), *noteEngine_, *keyboard_,
                                                sheets_, ui, chord);
    const VoiceReading voice = [this] { return chosenVoice(); };
    midiExport_ = std::make_unique<MidiExport>(*recorderLogic_, sheets_, state_.play(), *soundModel_,
                                               state_.output(), voice, ui);
    audioExport_ =
        std::make_unique<AudioExport>(*recorderLogic_, sheets_, state_.play(), *soundModel_, state_.output(),
                                      voice, ui, services_.audioExport, recorderPanel_->exportProgress());

    RecorderPanel::Wiring recording;
    recording.recorder = recorderLogic_.get();
    recording.midiExport = midiExport_.get();
    recording.audioExport = audioExport_.get();
    recording.statusBar = statusBar_;
    recording.mnuNewRecording = menu_.mnuNewRecording;
    recording.mnuRecordingBegin = menu_.mnuRecordingBegin;
    recording.mnuRecordingPlay = menu_.mnuRecordingPlay;
    recording.mnuRecordingSave = menu_.mnuRecordingSave;
    recording.mnuRecordingLoad = menu_.mnuRecordingLoad;
    recording.mnuRecordingExportMidi = menu_.mnuRecordingExportMidi;
    recording.mnuRecordingExportAudio = menu_.mnuRecordingExportAudio;
    recording.keyboardMode = keyboardMode_.get();
    recorderPanel_->connectRecorder(recording);
    connectMidiInput();
}

void Form1::connectMidiInput() {
    inputRouter_ = std::make_unique<InputRouter>(
        *midi_, state_.output(), state_.play(), state_.recording(), *noteEngine_, sheets_,
        [view = chordList_.get()] { return view->selectedChordType(); }, *soundModel_);
    MidiInputBackend& backend = services_.input != nullptr ? *services_.input : noSources_;
    midiInput_ =
        std::make_unique<MidiInput>(backend, *inputRouter_, services_.messageBox, services_.inputSetting);
    // A child of the menu, which deletes it.
    new InputMenu(menu_.MIDI_Input, *midiInput_);
}

}  // namespace keyvora
