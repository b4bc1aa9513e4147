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
    const ChordSelection chord = [view = performance_.chordList.get()] { return view->selectedChordType(); };
    performance_.noteEngine = std::make_unique<NoteEngine>(*midi_, state_.play(), *controls_.keyboard);
    performance_.keyboardPlay = std::make_unique<KeyboardPlay>(state_.play(), state_.recording(),
                                                               *performance_.noteEngine, sheets_, chord);
    performance_.mousePlay = std::make_unique<MousePlay>(state_.play(), state_.recording(),
                                                         *performance_.noteEngine, sheets_, chord);

    MousePlay* mouse = performance_.mousePlay.get();
    connect(controls_.keyboard, &OnScreenKeyboard::keyEntered, this,
            [mouse](int key) { mouse->touch_Enter(key); });
    connect(controls_.keyboard, &OnScreenKeyboard::keyLeft, this,
            [mouse](int key) { mouse->touch_Leave(key); });
    connect(controls_.keyboard, &OnScreenKeyboard::keyDropped, this,
            [mouse](int key) { mouse->touch_DragDrop(key); });

    keyboardMode_ =
        std::make_unique<KeyboardMode>(this, controls_.cmdKeyboard, controls_.menu.mnuPlaykeyboard,
                                       controls_.StatusBar1, *performance_.keyboardPlay);
    KeyboardMode* mode = keyboardMode_.get();
    connectCheckItem(controls_.menu.mnuPlaykeyboard, this, [mode] { mode->mnuPlaykeyboard_Click(); });

    RecorderUi& ui = adapters_.recorderPanel->ui();
    recording_.recorder = std::make_unique<Recorder>(
        state_.play(), state_.recording(), *performance_.noteEngine, *controls_.keyboard, sheets_, ui, chord);
    const VoiceReading voice = [this] { return chosenVoice(); };
    recording_.midiExport = std::make_unique<MidiExport>(*recording_.recorder, sheets_, state_.play(),
                                                         *soundModel_, state_.output(), voice, ui);
    recording_.audioExport = std::make_unique<AudioExport>(
        *recording_.recorder, sheets_, state_.play(), *soundModel_, state_.output(), voice, ui,
        services_.audioExport, adapters_.recorderPanel->exportProgress());

    RecorderPanel::Wiring recording;
    recording.recorder = recording_.recorder.get();
    recording.midiExport = recording_.midiExport.get();
    recording.audioExport = recording_.audioExport.get();
    recording.statusBar = controls_.StatusBar1;
    recording.mnuNewRecording = controls_.menu.mnuNewRecording;
    recording.mnuRecordingBegin = controls_.menu.mnuRecordingBegin;
    recording.mnuRecordingPlay = controls_.menu.mnuRecordingPlay;
    recording.mnuRecordingSave = controls_.menu.mnuRecordingSave;
    recording.mnuRecordingLoad = controls_.menu.mnuRecordingLoad;
    recording.mnuRecordingExportMidi = controls_.menu.mnuRecordingExportMidi;
    recording.mnuRecordingExportAudio = controls_.menu.mnuRecordingExportAudio;
    recording.keyboardMode = keyboardMode_.get();
    adapters_.recorderPanel->connectRecorder(recording);
    connectMidiInput();
}

void Form1::connectMidiInput() {
    performance_.inputRouter = std::make_unique<InputRouter>(
        *midi_, state_.output(), state_.play(), state_.recording(), *performance_.noteEngine, sheets_,
        [view = performance_.chordList.get()] { return view->selectedChordType(); }, *soundModel_);
    MidiInputBackend& backend = services_.input != nullptr ? *services_.input : performance_.noSources;
    performance_.midiInput = std::make_unique<MidiInput>(backend, *performance_.inputRouter,
                                                         services_.messageBox, services_.inputSetting);
    // A child of the menu, which deletes it.
    new InputMenu(controls_.menu.MIDI_Input, *performance_.midiInput);
}

}  // namespace keyvora
