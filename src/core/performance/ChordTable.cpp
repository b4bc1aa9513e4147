// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/performance/ChordTable.h"

#include <array>
#include <initializer_list>

namespace keyvora {

namespace {

/// A set of pitch classes as a bit mask, bit p for pitch class p.
using PitchClasses = std::uint16_t;

constexpr PitchClasses classes(std::initializer_list<int> list) {
    PitchClasses mask = 0;
    for (int p : list) mask = static_cast<PitchClasses>(mask | (1u << p));
    return mask;
}

constexpr PitchClasses classRange(int first, int last) {
    PitchClasses mask = 0;
    for (int p = first; p <= last; ++p) mask = static_cast<PitchClasses>(mask | (1u << p));
    return mask;
}

constexpr int kMaxChordNotes = 4;

/// One voicing: the pitch classes it applies to and its offsets.
struct Voicing {
    int code;
    PitchClasses pitchClasses;
    int count;
    std::array<std::int8_t, kMaxChordNotes> offsets;
};

constexpr PitchClasses kEvery = classRange(0, 11);
constexpr PitchClasses kLowAndTop = classes({0, 1, 10, 11});  // C, C#, A#, B: chord tones mostly above
constexpr PitchClasses kDtoE = classRange(2, 4);              // D to E: chord tones below

// Each chord is voiced so that its notes stay near the pressed key: the pitch class decides which
// chord tones go above the key and which below.
constexpr Voicing kVoicings[] = {
    {-1, kEvery, 1, {0}},
    {0, kEvery, 2, {0, 12}},
    // Augment
    {1, kLowAndTop, 3, {0, 4, -4}},
    {1, kDtoE, 3, {0, -8, -4}},
    {1, classRange(5, 9), 3, {0, 4, 8}},
    // Aug 7th
    {2, kLowAndTop, 4, {0, 4, -4, -2}},
    {2, kDtoE, 4, {0, -8, -4, -2}},
    {2, classRange(5, 6), 4, {0, 4, 8, 10}},
    {2, classRange(7, 9), 4, {0, 4, 8, -2}},
    // Diminish
    {3, classes({0, 1, 11}), 4, {0, 3, -6, -3}},
    {3, kDtoE, 4, {0, -9, -6, -3}},
    {3, classRange(5, 8), 4, {0, 3, 6, 9}},
    {3, classRange(9, 10), 4, {0, 3, 6, -3}},
    // Major
    {4, kLowAndTop, 3, {0, 4, -5}},
    {4, kDtoE, 3, {0, -5, -8}},
    {4, classRange(5, 9), 3, {0, 4, 7}},
    // Major 6th
    {5, kLowAndTop, 4, {0, 4, -5, -3}},
    {5, kDtoE, 4, {0, -8, -5, -3}},
    {5, classRange(5, 7), 4, {0, 4, 7, 9}},
    {5, classRange(8, 9), 4, {0, 4, 7, -3}},
    // Major 7th
    {6, kLowAndTop, 4, {0, 4, -5, -1}},
    {6, kDtoE, 4, {0, -8, -5, -1}},
    {6, classRange(5, 7), 4, {0, 4, 7, 11}},
    {6, classRange(8, 9), 4, {0, 4, 7, -1}},
    // Major 9th (rootless)
    {7, kLowAndTop, 4, {2, 4, -5, -2}},
    {7, kDtoE, 4, {2, -8, -5, -2}},
    {7, classRange(5, 7), 4, {2, 4, 7, 10}},
    {7, classRange(8, 9), 4, {2, 4, 7, -2}},
    // Major -9 (rootless)
    {8, kLowAndTop, 4, {1, 4, -5, -2}},
    {8, kDtoE, 4, {1, -8, -5, -2}},
    {8, classRange(5, 7), 4, {1, 4, 7, 10}},
    {8, classRange(8, 9), 4, {1, 4, 7, -2}},
    // Mjr-9 Sus4th (rootless)
    {9, kLowAndTop, 4, {1, 5, -5, -2}},
    {9, kDtoE, 4, {1, -7, -5, -2}},
    {9, classRange(5, 7), 4, {1, 5, 7, 10}},
    {9, classRange(8, 9), 4, {1, 5, 7, -2}},
    // Dom7th
    {10, kLowAndTop, 4, {0, 4, -5, -2}},
    {10, kDtoE, 4, {0, -8, -5, -2}},
    {10, classRange(5, 7), 4, {0, 4, 7, 10}},
    {10, classRange(8, 9), 4, {0, 4, 7, -2}},
    // Dom7th -5: the second chord tone is 2 (or -10), not 4
    {11, classes({0, 1, 2, 3, 11}), 4, {0, 2, -6, -2}},
    {11, classes({4}), 4, {0, -10, -6, -2}},
    {11, classRange(5, 7), 4, {0, 2, 6, 10}},
    {11, classRange(8, 10), 4, {0, 2, 6, -2}},
    // Dom7th Sus4th
    {12, classes({0, 10, 11}), 4, {0, 5, -5, -2}},
    {12, classRange(1, 4), 4, {0, -7, -5, -2}},
    {12, classRange(5, 7), 4, {0, 5, 7, 10}},
    {12, classRange(8, 9), 4, {0, 5, 7, -2}},
    // Sus4th
    {13, classes({0, 10, 11}), 3, {0, 5, -5}},
    {13, classRange(1, 4), 3, {0, -7, -5}},
    {13, classRange(5, 9), 3, {0, 5, 7}},
    // Minor
    {14, kLowAndTop, 3, {0, 3, -5}},
    {14, kDtoE, 3, {0, -5, -9}},
    {14, classRange(5, 9), 3, {0, 3, 7}},
    // Minor 6th
    {15, kLowAndTop, 4, {0, 3, -5, -3}},
    {15, kDtoE, 4, {0, -9, -5, -3}},
    {15, classRange(5, 7), 4, {0, 3, 7, 9}},
    {15, classRange(8, 9), 4, {0, 3, 7, -3}},
    // Minor 7th
    {16, kLowAndTop, 4, {0, 3, -5, -2}},
    {16, kDtoE, 4, {0, -9, -5, -2}},
    {16, classRange(5, 7), 4, {0, 3, 7, 10}},
    {16, classRange(8, 9), 4, {0, 3, 7, -2}},
    // Minor 7th -5
    {17, classes({0, 1, 11}), 4, {0, 3, -6, -2}},
    {17, kDtoE, 4, {0, -9, -6, -2}},
    {17, classRange(5, 7), 4, {0, 3, 6, 10}},
    {17, classRange(8, 10), 4, {0, 3, 6, -2}},
    // Minor 7th -9 (rootless)
    {18, kLowAndTop, 4, {1, 3, -5, -2}},
    {18, kDtoE, 4, {1, -9, -5, -2}},
    {18, classRange(5, 7), 4, {1, 3, 7, 10}},
    {18, classRange(8, 9), 4, {1, 3, 7, -2}},
};

constexpr int kCodes = kHighestChordCode - kSingleNote + 1;

/// The voicings indexed by code and pitch class, built once from the list above.
struct VoicingIndex {
    std::array<std::array<const Voicing*, 12>, kCodes> entries{};
    bool overlapping = false;

    constexpr VoicingIndex() {
        for (const Voicing& v : kVoicings) {
            for (std::size_t p = 0; p < 12; ++p) {
                if ((v.pitchClasses & (1u << p)) == 0) continue;
                const Voicing*& entry = entries[static_cast<std::size_t>(v.code - kSingleNote)][p];
                if (entry != nullptr) overlapping = true;
                entry = &v;
            }
        }
    }

    /// Every code has exactly one voicing for every pitch class.
    constexpr bool complete() const {
        if (overlapping) return false;
        for (const auto& row : entries) {
            for (const Voicing* v : row) {
                if (v == nullptr) return false;
            }
        }
        return true;
    }
};

constexpr VoicingIndex kIndex{};
static_assert(kIndex.complete(), "every chord code needs exactly one voicing for every pitch class");

}  // namespace

std::span<const std::int8_t> chordOffsets(int code, int pitchClass) {
    if (code < kSingleNote || code > kHighestChordCode || pitchClass < 0 || pitchClass > 11) return {};
    const Voicing* v =
        kIndex.entries[static_cast<std::size_t>(code - kSingleNote)][static_cast<std::size_t>(pitchClass)];
    return {v->offsets.data(), static_cast<std::size_t>(v->count)};
}

}  // namespace keyvora
