// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chord voicings: for each chord type code and pitch class, the offsets (in semitones from the
// pressed key) of the notes played, in sending order. Starting and stopping use the same entry.

#include <cstdint>
#include <span>

namespace keyvora {

/// Lowest and highest chord type codes; -1 is the single note.
inline constexpr int kSingleNote = -1;
inline constexpr int kHighestChordCode = 18;

/// Offsets of chord code `code` for a key of pitch class `pitchClass` (0 = C .. 11 = B), in sending
/// order. Empty for a code outside -1..18 or a pitch class outside 0..11.
std::span<const std::int8_t> chordOffsets(int code, int pitchClass);

}  // namespace keyvora
