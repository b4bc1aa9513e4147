// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/performance/NoteEngine.h"

#include "core/performance/ChordTable.h"

namespace keyvora {

namespace {
constexpr bool isKey(int key) { return key >= 0 && key <= kHighestKey; }
constexpr bool isNoteNumber(int note) { return note >= 0 && note <= 127; }
}  // namespace

NoteEngine::NoteEngine(modAPIMidi& midi, PlayState& state, KeyDisplay& keys)
    : midi_(midi), state_(state), keys_(keys) {}

bool NoteEngine::outOfChordRange(int key, int code) {
    // A chord needs a full octave of keys on both sides: key 11 fails because 11 - 12 is -1, while
    // key 12 just passes. Single notes skip the test and may use the end keys.
    return code != kSingleNote && !(key + 12 <= kHighestKey && key - 12 >= 0);
}

void NoteEngine::StartNote(int key, int code) { StartNote(key, code, state_.NoteVelocity); }

void NoteEngine::StartNote(int key, int code, int velocity) {
    // Key indexes outside the keyboard come only from damaged recordings; they play nothing.
    if (!isKey(key) || keys_.isDown(key)) return;
    if (outOfChordRange(key, code)) return;
    // Key 0 is a C, so `key % 12` is the key's place within its octave: key 16 gives 4, an E. The
    // offsets count from the pressed key itself.
    for (std::int8_t offset : chordOffsets(code, key % 12)) PlayMIDINote(key, offset, velocity);
}

void NoteEngine::StopNote(int key, int code) {
    if (!isKey(key) || outOfChordRange(key, code)) return;
    // Unlike the start, this does not ask whether the key is down; StopMIDINote decides what to
    // send for each key of the chord.
    for (std::int8_t offset : chordOffsets(code, key % 12)) StopMIDINote(key, offset);
}

void NoteEngine::StopAllNotes() {
    for (int key = 0; key <= kHighestKey; ++key) {
        // `started_` is indexed by the key that sounds, not the one pressed, so each note of a
        // chord is found under its own key and offset 0 reaches it.
        if (started_[static_cast<std::size_t>(key)].any()) StopMIDINote(key, 0);
    }
}

void NoteEngine::PlayMIDINote(int key, int offset, int velocity) {
    const int target = key + offset;
    const int note = state_.BaseNote + target;
    if (!isKey(target) || !isNoteNumber(note)) return;
    midi_.SendNoteOn(note, velocity, state_.CurrentChannel);
    // The number actually sent is kept. Key 10 started at base note 24 sends 34; if the base note
    // then moves to 36, the stop still sends 34 rather than 46.
    started_[static_cast<std::size_t>(target)].set(static_cast<std::size_t>(note));
    keys_.setDown(target, true);
}

void NoteEngine::StopMIDINote(int key, int offset) {
    const int target = key + offset;
    if (!isKey(target)) return;
    auto& started = started_[static_cast<std::size_t>(target)];
    if (started.none()) {
        // Nothing went out for this key: the note-off goes to the note the key plays now.
        const int note = state_.BaseNote + target;
        if (!isNoteNumber(note)) return;
        midi_.SendNoteOff(note, state_.CurrentChannel);
    } else {
        for (std::size_t note = 0; note < started.size(); ++note) {
            if (started.test(note)) midi_.SendNoteOff(static_cast<int>(note), state_.CurrentChannel);
        }
        // Once cleared, a further stop of this key takes the branch above and follows the current
        // base note.
        started.reset();
    }
    keys_.setDown(target, false);
}

}  // namespace keyvora
