// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/performance/RecordingHooks.h"

namespace keyvora {

void RecordNoteStart(RecordingState& state, NoteSource source, int key) {
    if (!state.Recording || key < 0 || key >= kKeyCount) return;
    const auto k = static_cast<std::size_t>(key);
    if (source != NoteSource::Mouse) {
        // A repeated press during a hold must not move the start time forward, or the recorded
        // note would lose its beginning.
        if (state.KeyHeld[k]) return;
        state.KeyHeld[k] = true;
    }
    state.NoteTimes[k][0] = state.RecordClock;
}

// A key released after the recording has stopped leaves its flag set, because RecordNoteEnd
// returns early then; flags can therefore outlive a recording.
void ClearHeldKeys(RecordingState& state) { state.KeyHeld.fill(false); }

void RecordNoteEnd(RecordingState& state, RecordedNotes& sheets, NoteSource source, int key) {
    if (!state.Recording || key < 0 || key >= kKeyCount) return;
    const auto k = static_cast<std::size_t>(key);
    state.NoteTimes[k][1] = state.RecordClock;
    sheets.addNote(state.NoteTimes[k][0], state.NoteTimes[k][1], key);
    if (source != NoteSource::Mouse) state.KeyHeld[k] = false;
}

}  // namespace keyvora
