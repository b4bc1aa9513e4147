#include "performance/MousePlay.h"

namespace keyvora {

MousePlay::MousePlay(SharedState& state, NoteEngine& engine, RecordingSheets& sheets,
                     ChordSelection selectedChord)
    : state_(state), engine_(engine), sheets_(&sheets), selectedChord_(std::move(selectedChord)) {}

void MousePlay::touch_Enter(int key) {
    state_.ChordType = static_cast<std::int16_t>(selectedChord_());
    engine_.StartNote(key, state_.ChordType);
    state_.LastKey = static_cast<std::int16_t>(key);
    RecordNoteStart(state_, NoteSource::Mouse, key);
}

void MousePlay::touch_Leave(int key) { stopLast(key); }

void MousePlay::touch_DragDrop(int key) { stopLast(key); }

void MousePlay::stopLast(int key) {
    engine_.StopNote(state_.LastKey, state_.ChordType);
    // The rows name the key under the pointer, even when LastKey pointed elsewhere.
    RecordNoteEnd(state_, *sheets_, NoteSource::Mouse, key);
}

}  // namespace keyvora
