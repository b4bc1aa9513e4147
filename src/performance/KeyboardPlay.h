#pragma once
// Computer-keyboard play: the key-down and key-up handling of the toggle cmdKeyboard, held keys and
// automatic repeat included.

#include "midi/SharedState.h"
#include "performance/NoteEngine.h"
#include "performance/RecordingHooks.h"

namespace keyvora {

/// Starts and stops notes for the mapped computer keys and records them while a recording runs.
class KeyboardPlay {
public:
    KeyboardPlay(SharedState& state, NoteEngine& engine, RecordingSheets& sheets, ChordSelection selectedChord);

    /// A key press (`cmdKeyboard_KeyDown`); an automatic repeat is a press too. Plays only while
    /// `toggleDown`. Returns true for a mapped key.
    bool KeyDown(int qtKey, bool keypad, bool toggleDown);
    /// A key release (`cmdKeyboard_KeyUp`); stops the key's note or chord whatever the toggle's state.
    /// A release that only belongs to an automatic repeat is no release. Returns true for a mapped key.
    bool KeyUp(int qtKey, bool keypad, bool autoRepeat);

    /// Lets the recorder's own sheets take the recorded rows.
    void setSheets(RecordingSheets& sheets) { sheets_ = &sheets; }

private:
    SharedState& state_;
    NoteEngine& engine_;
    RecordingSheets* sheets_;
    ChordSelection selectedChord_;
};

}  // namespace keyvora
