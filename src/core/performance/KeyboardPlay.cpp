#include "core/performance/KeyboardPlay.h"

#include "core/performance/KeyMap.h"

namespace keyvora {

KeyboardPlay::KeyboardPlay(SharedState& state, NoteEngine& engine, RecordingSheets& sheets,
                           ChordSelection selectedChord)
    : state_(state), engine_(engine), sheets_(&sheets), selectedChord_(std::move(selectedChord)) {}

bool KeyboardPlay::KeyDown(int qtKey, bool keypad, bool toggleDown) {
    const int key = keyIndexForKey(qtKey, keypad);
    if (key < 0) return false;
    if (!toggleDown) return true;
    state_.ChordType = static_cast<std::int16_t>(selectedChord_());
    // A repeat of a held key finds its on-screen key down and plays nothing, except for a rootless
    // chord, whose own key stays up.
    engine_.StartNote(key, state_.ChordType);
    state_.LastKey = static_cast<std::int16_t>(key);
    RecordNoteStart(state_, NoteSource::ComputerKeyboard, key);
    taken_.set(static_cast<std::size_t>(key));
    return true;
}

bool KeyboardPlay::KeyUp(int qtKey, bool keypad, bool autoRepeat, bool toggleDown) {
    const int key = keyIndexForKey(qtKey, keypad);
    if (key < 0) return false;
    if (autoRepeat) return true;
    // While playing, a release whose press went elsewhere (to a menu, say) has nothing to stop.
    if (taken_.test(static_cast<std::size_t>(key)) || !toggleDown) stop(key);
    return true;
}

bool KeyboardPlay::StrayKeyUp(int qtKey, bool keypad, bool autoRepeat) {
    const int key = keyIndexForKey(qtKey, keypad);
    if (key < 0 || autoRepeat || !taken_.test(static_cast<std::size_t>(key))) return false;
    stop(key);
    return true;
}

void KeyboardPlay::ReleaseHeldKeys() {
    for (int key = 0; key < kKeyCount; ++key) {
        if (taken_.test(static_cast<std::size_t>(key))) stop(key);
    }
}

void KeyboardPlay::stop(int key) {
    taken_.reset(static_cast<std::size_t>(key));
    engine_.StopNote(key, state_.ChordType);
    RecordNoteEnd(state_, *sheets_, NoteSource::ComputerKeyboard, key);
}

}  // namespace keyvora
