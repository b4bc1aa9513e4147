// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mouse play on the on-screen keyboard: what a glide's enter, leave and drop on a key do.

#include "core/performance/NoteEngine.h"
#include "core/performance/PlayState.h"
#include "core/performance/RecordingHooks.h"
#include "core/performance/RecordingState.h"

namespace keyvora {

/// Starts the note or chord of each key a glide enters and stops the last one started.
class MousePlay {
  public:
    MousePlay(PlayState& play, RecordingState& recording, NoteEngine& engine, RecordedNotes& sheets,
              ChordSelection selectedChord);

    /// The glide enters key `key` (the press itself is the first enter).
    void touch_Enter(int key);
    /// The glide leaves key `key`: stops the note or chord the glide started there.
    void touch_Leave(int key);
    /// The button is released over key `key`.
    void touch_DragDrop(int key);

    /// Lets the recorder's own sheets take the recorded rows.
    void setSheets(RecordedNotes& sheets) { sheets_ = &sheets; }

  private:
    void stopLast(int key);

    PlayState& play_;
    RecordingState& recording_;
    NoteEngine& engine_;
    RecordedNotes* sheets_;
    ChordSelection selectedChord_;
    // The glide's own key and chord type: a computer key pressed meanwhile moves ChordType,
    // but the glide still stops what it started.
    int glideKey_ = -1;
    int glideChord_ = -1;
};

}  // namespace keyvora
