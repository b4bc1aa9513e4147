// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every note source plays with: the channel, the base note, the velocity and the chord type.

#include <cstdint>

namespace keyvora {

/// The performance values the note sources, the sound controls and the menus share.
struct PlayState {
    std::int16_t CurrentChannel = 0;  ///< 0..15
    std::int16_t BaseNote = 0;        ///< note number of key 0: 12, 24 or 36
    std::int16_t NoteVelocity = 0;    ///< velocity of every note-on (127 after the load)
    std::int16_t ChordType = 0;       ///< chord type code -1..18 of the latest note start
};

}  // namespace keyvora
