// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chord list's twenty entries: caption and chord type code (-1 = single note, 0..18 = chords).

#include <array>

namespace keyvora {

/// One entry of the chord list.
struct ChordListItem {
    const char* caption;
    int code;
};

/// Number of entries in the chord list.
inline constexpr int kChordListSize = 20;

/// The entries in list order, "a=Single Note" to "t=Minor 7th -9".
inline constexpr std::array<ChordListItem, kChordListSize> kChordListItems{{
    {"a=Single Note", -1}, {"b=Octave", 0},         {"c=Augment", 1},       {"d=Aug 7th", 2},
    {"e=Diminish", 3},     {"f=Major", 4},          {"g=Major 6th", 5},     {"h=Major 7th", 6},
    {"i=Major 9th", 7},    {"j=Major -9", 8},       {"k=Mjr-9 Sus4th", 9},  {"l=Dom7th", 10},
    {"m=Dom7th -5", 11},   {"n=Dom7th Sus4th", 12}, {"o=Sus4th", 13},       {"p=Minor", 14},
    {"q=Minor 6th", 15},   {"r=Minor 7th", 16},     {"s=Minor 7th -5", 17}, {"t=Minor 7th -9", 18},
}};

}  // namespace keyvora
