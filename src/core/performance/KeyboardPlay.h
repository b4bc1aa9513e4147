// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Computer-keyboard play: the key-down and key-up handling of the toggle cmdKeyboard, held keys and
// automatic repeat included.

#include <array>
#include <bitset>

#include "core/performance/NoteEngine.h"
#include "core/performance/PlayState.h"
#include "core/performance/RecordingHooks.h"
#include "core/performance/RecordingState.h"

namespace keyvora {

/// Starts and stops notes for the mapped computer keys and records them while a recording runs.
class KeyboardPlay {
  public:
    KeyboardPlay(PlayState& play, RecordingState& recording, NoteEngine& engine, RecordedNotes& sheets,
                 ChordSelection selectedChord);

    /// A key press (`cmdKeyboard_KeyDown`); an automatic repeat is a press too. Plays only while
    /// `toggleDown`. The first press of a hold reads the chord list; its repeats play that same chord
    /// again, whatever the list shows meanwhile. Returns true for a mapped key.
    bool KeyDown(int qtKey, bool keypad, bool toggleDown, std::uint32_t position = 0);
    /// A key release at the toggle (`cmdKeyboard_KeyUp`): stops the note or chord that the key's press
    /// started when keyboard play took that press; while play is off (`toggleDown` false) a release
    /// whose press it did not take stops the key with the chord type of the latest note start. A release
    /// that only belongs to an automatic repeat is no release. Returns true for a mapped key.
    bool KeyUp(int qtKey, bool keypad, bool autoRepeat, bool toggleDown, std::uint32_t position = 0);
    /// A key released at another control of the window: stops the key only when keyboard play took its
    /// press; any other release is not seen. Returns true when it stopped a key.
    bool StrayKeyUp(int qtKey, bool keypad, bool autoRepeat, std::uint32_t position = 0);
    /// Stops every key whose press keyboard play took and that is still held, lowest key index first,
    /// exactly as its release would (the window lost the keyboard, or play was turned off).
    void ReleaseHeldKeys();

    /// Lets the recorder's own sheets take the recorded rows.
    void setSheets(RecordedNotes& sheets) { sheets_ = &sheets; }

  private:
    /// Stops key `key` with chord type `code` and records its end.
    void stop(int key, int code);
    /// Stops a key whose press keyboard play took: the chord that press started.
    void stopHeld(int key);

    PlayState& play_;
    RecordingState& recording_;
    NoteEngine& engine_;
    RecordedNotes* sheets_;
    ChordSelection selectedChord_;
    std::bitset<kKeyCount> taken_;  ///< keys pressed while play was on and not yet released
    /// For each taken key, the chord type its press started: the list may change while the key is
    /// held (the focus can pass through the chord list), and the release stops what the press played.
    std::array<int, kKeyCount> heldChord_{};
};

}  // namespace keyvora
