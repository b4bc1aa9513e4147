// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/performance/MousePlay.h"

namespace keyvora {

MousePlay::MousePlay(PlayState& play, RecordingState& recording, NoteEngine& engine, RecordedNotes& sheets,
                     ChordSelection selectedChord)
    : play_(play),
      recording_(recording),
      engine_(engine),
      sheets_(&sheets),
      selectedChord_(std::move(selectedChord)) {}

void MousePlay::touch_Enter(int key) {
    // The chord list is read again at each enter, so a new selection made during a glide applies
    // from the next key entered.
    play_.ChordType = static_cast<std::int16_t>(selectedChord_());
    engine_.StartNote(key, play_.ChordType);
    glideKey_ = key;
    glideChord_ = play_.ChordType;
    RecordNoteStart(recording_, NoteSource::Mouse, key);
}

void MousePlay::touch_Leave(int key) { stopLast(key); }

void MousePlay::touch_DragDrop(int key) { stopLast(key); }

void MousePlay::stopLast(int key) {
    // The engine is given the remembered key and chord, not `key`, so the stop covers the same
    // notes even if the selection has changed. Resetting to -1 keeps a drop that follows a leave
    // from stopping twice.
    if (glideKey_ >= 0) engine_.StopNote(glideKey_, glideChord_);
    glideKey_ = -1;
    RecordNoteEnd(recording_, *sheets_, NoteSource::Mouse, key);
}

}  // namespace keyvora
