#include "core/performance/MousePlay.h"

namespace keyvora {

MousePlay::MousePlay(SharedState& state, NoteEngine& engine, RecordingSheets& sheets,
                     ChordSelection selectedChord)
    : state_(state), engine_(engine), sheets_(&sheets), selectedChord_(std::move(selectedChord)) {}

void MousePlay::touch_Enter(int key) {
    state_.ChordType = static_cast<std::int16_t>(selectedChord_());
    engine_.StartNote(key, state_.ChordType);
    state_.LastKey = static_cast<std::int16_t>(key);
    glideKey_ = key;
    glideChord_ = state_.ChordType;
    RecordNoteStart(state_, NoteSource::Mouse, key);
}

void MousePlay::touch_Leave(int key) { stopLast(key); }

void MousePlay::touch_DragDrop(int key) { stopLast(key); }

void MousePlay::stopLast(int key) {
    if (glideKey_ >= 0) engine_.StopNote(glideKey_, glideChord_);
    glideKey_ = -1;
    RecordNoteEnd(state_, *sheets_, NoteSource::Mouse, key);
}

}  // namespace keyvora
