// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the note sources do for the recorder: take a note's start and end times from the recorder's
// clock and, when the note ends, append one row to each recording sheet.

#include <string>

#include "core/performance/RecordingState.h"

namespace keyvora {

/// Where the note sources append recorded notes; the recorder owns the real sheets.
class RecordedNotes {
  public:
    virtual ~RecordedNotes() = default;
    /// Appends one note: a row (`start`, `key`) to RecSheetStart and a row (`end`, `key`) to
    /// RecSheetEnd, linked as one note.
    virtual void addNote(const std::string& start, const std::string& end, int key) = 0;
};

/// Which note source a recording hook runs for.
/// A MIDI controller's keys are recorded as computer keys are.
enum class NoteSource { ComputerKeyboard, Mouse, Controller };

/// Right after a note source started key `key`: takes its start time while recording. A computer key
/// takes it only at the first press of a hold (KeyHeld); the mouse takes it at every enter.
void RecordNoteStart(RecordingState& state, NoteSource source, int key);

/// When a recording starts: no computer key counts as held, so a key held since an earlier recording
/// takes a new start time at its next press rather than keeping the old one.
void ClearHeldKeys(RecordingState& state);

/// Right after a note source stopped key `key`: takes its end time while recording and appends the
/// key's start and end rows; a computer key's hold ends.
void RecordNoteEnd(RecordingState& state, RecordedNotes& sheets, NoteSource source, int key);

}  // namespace keyvora
