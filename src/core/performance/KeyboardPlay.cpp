// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/performance/KeyboardPlay.h"

#include "core/performance/KeyMap.h"

namespace keyvora {

KeyboardPlay::KeyboardPlay(PlayState& play, RecordingState& recording, NoteEngine& engine,
                           RecordedNotes& sheets, ChordSelection selectedChord)
    : play_(play),
      recording_(recording),
      engine_(engine),
      sheets_(&sheets),
      selectedChord_(std::move(selectedChord)) {}

bool KeyboardPlay::KeyDown(int qtKey, bool keypad, bool toggleDown, std::uint32_t position) {
    const int key = keyIndexForKey(qtKey, keypad, position);
    if (key < 0) return false;
    if (!toggleDown) return true;
    const auto k = static_cast<std::size_t>(key);
    if (!taken_.test(k)) {
        play_.ChordType = static_cast<std::int16_t>(selectedChord_());
        heldChord_[k] = play_.ChordType;
        taken_.set(k);
    }
    // A repeat of a held key plays the chord of its first press again: it finds its on-screen key down
    // and plays nothing, except for a rootless chord, whose own key stays up.
    engine_.StartNote(key, heldChord_[k]);
    RecordNoteStart(recording_, NoteSource::ComputerKeyboard, key);
    return true;
}

bool KeyboardPlay::KeyUp(int qtKey, bool keypad, bool autoRepeat, bool toggleDown, std::uint32_t position) {
    const int key = keyIndexForKey(qtKey, keypad, position);
    if (key < 0) return false;
    if (autoRepeat) return true;
    // While playing, a release whose press went elsewhere (to a menu, say) has nothing to stop.
    if (taken_.test(static_cast<std::size_t>(key))) {
        stopHeld(key);
    } else if (!toggleDown) {
        stop(key, play_.ChordType);
    }
    return true;
}

bool KeyboardPlay::StrayKeyUp(int qtKey, bool keypad, bool autoRepeat, std::uint32_t position) {
    const int key = keyIndexForKey(qtKey, keypad, position);
    if (key < 0 || autoRepeat || !taken_.test(static_cast<std::size_t>(key))) return false;
    stopHeld(key);
    return true;
}

void KeyboardPlay::ReleaseHeldKeys() {
    for (int key = 0; key < kKeyCount; ++key) {
        if (taken_.test(static_cast<std::size_t>(key))) stopHeld(key);
    }
}

void KeyboardPlay::stopHeld(int key) {
    const auto k = static_cast<std::size_t>(key);
    taken_.reset(k);
    stop(key, heldChord_[k]);
}

void KeyboardPlay::stop(int key, int code) {
    engine_.StopNote(key, code);
    RecordNoteEnd(recording_, *sheets_, NoteSource::ComputerKeyboard, key);
}

}  // namespace keyvora
