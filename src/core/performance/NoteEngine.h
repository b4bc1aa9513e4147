// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note engine: every note Keyvora plays, from any source, starts and stops here as a single note
// or a chord voiced around the pressed key.

#include <array>
#include <bitset>
#include <functional>

#include "core/midi/modAPIMidi.h"
#include "core/performance/KeyDisplay.h"
#include "core/performance/PlayState.h"

namespace keyvora {

/// Key indexes run from 0 (the leftmost C) to this one.
inline constexpr int kHighestKey = kKeyCount - 1;

/// Reads the chord type code of the chord list's selected item; the note sources call it at each
/// note start.
using ChordSelection = std::function<int()>;

/// Turns key presses and releases into note-on and note-off messages and shows the keys.
class NoteEngine {
  public:
    NoteEngine(modAPIMidi& midi, PlayState& state, KeyDisplay& keys);

    /// Starts the single note (code -1) or chord (0..18) of key `key`. Nothing happens when the key is
    /// already shown down, or for a chord outside keys 12..60.
    void StartNote(int key, int code);
    /// StartNote with the note-ons at `velocity` instead of the program's (a MIDI controller's keys).
    void StartNote(int key, int code, int velocity);
    /// Stops the single note or chord of key `key`: the same notes StartNote plays for that code,
    /// whether or not they sound.
    void StopNote(int key, int code);

    /// Sends the note-off of every note this engine has sounding, lowest key first, and shows those keys
    /// up; nothing else is sent (the device is about to be closed, or has gone).
    void StopAllNotes();

    /// Sends the note-on of key `key` + `offset` and shows that key down.
    void PlayMIDINote(int key, int offset) { PlayMIDINote(key, offset, state_.NoteVelocity); }
    void PlayMIDINote(int key, int offset, int velocity);
    /// Sends the note-off of key `key` + `offset` and shows that key up.
    void StopMIDINote(int key, int offset);

  private:
    /// True for a chord code on a key too close to either end of the keyboard.
    static bool outOfChordRange(int key, int code);

    modAPIMidi& midi_;
    PlayState& state_;
    KeyDisplay& keys_;
    // Note numbers that each key's note-ons went out on since the key was last shown up. The stop of
    // a key silences these, so a change of base note while a key is held leaves no note sounding.
    std::array<std::bitset<128>, kKeyCount> started_{};
};

}  // namespace keyvora
