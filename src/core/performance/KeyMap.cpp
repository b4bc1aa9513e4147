// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/performance/KeyMap.h"

namespace keyvora {

namespace {

/// What Qt reports for a key held with Shift on a US layout, and the key itself.
struct ShiftedKey {
    int shifted;
    int plain;
};

constexpr std::array<ShiftedKey, 13> kShifted{{
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_Question, Qt::Key_Slash},
}};

}  // namespace

// The two tables are matched by index alone: position 24 is found at index 0, whose kKeyMap entry
// is Q, key index 17. Reordering one means reordering the other.
static_assert(kKeyPositions.size() == kKeyMap.size(), "one place for each mapped key");

int keyIndexForKey(int qtKey, bool keypad, std::uint32_t position) {
    if (position != 0) {
        for (std::size_t i = 0; i < kKeyPositions.size(); ++i) {
            if (kKeyPositions[i] == position) return kKeyMap[i].keyIndex;
        }
        // A known but unmapped place ends the search. On a French layout the key at position 38
        // reports Q, and falling through would make it play 17 as well.
        return -1;
    }
    if (keypad) return -1;
    // No plain key also appears in the shifted column, so a replaced code is not replaced again.
    for (const auto& shifted : kShifted) {
        if (shifted.shifted == qtKey) qtKey = shifted.plain;
    }
    for (const auto& entry : kKeyMap) {
        if (entry.qtKey == qtKey) return entry.keyIndex;
    }
    return -1;
}

}  // namespace keyvora
