// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in tune behind "Preset Song": 59 steps of single notes, rests and the loop back.

#include <array>

namespace keyvora {

/// One step of the tune.
struct TuneStep {
    enum class Kind { Note, Rest, Loop };
    Kind kind;
    int key;         ///< key index of a note step (0 for rests and the loop)
    int durationMs;  ///< how long until the next step; 0 for the loop step
};

inline constexpr int kTuneSteps = 59;
/// Length of the rest that separates two strokes of one key.
inline constexpr int kTuneRestMs = 50;

namespace tune_detail {
constexpr TuneStep note(int key, int ms) { return {TuneStep::Kind::Note, key, ms}; }
constexpr TuneStep rest() { return {TuneStep::Kind::Rest, 0, kTuneRestMs}; }
constexpr TuneStep loop() { return {TuneStep::Kind::Loop, 0, 0}; }
// Note lengths on a beat of 700 ms; a stroke that the same key repeats after a rest is 50 ms short.
inline constexpr int kHalf = 350, kBeat = 700, kTwoLess = 1350, kTwo = 1400, kThree = 2100, kFour = 2800;
// Key indexes: at base note C1 (12) key 51 sounds E flat 4. The tune is in E flat major.
inline constexpr int Ab = 44, Bb = 46, C = 48, D = 50, Eb = 51, F2 = 53, G2 = 55, Ab2 = 56;
}  // namespace tune_detail

/// The tune, in step order: two four-bar phrases on the opening motif, a rising middle phrase, the
/// motif once more and a turn that closes on the keynote.
inline constexpr std::array<TuneStep, kTuneSteps> kPresetTune = [] {
    using namespace tune_detail;
    return std::array<TuneStep, kTuneSteps>{{
        note(Eb, kTwo),   note(D, kHalf),     note(Eb, kHalf), note(F2, kBeat),                      // 0-3
        note(C, kTwo),    note(Bb, kTwo),                                                            // 4-5
        note(Ab, kBeat),  note(Bb, kHalf),    note(C, kHalf),  note(Eb, kBeat),   note(D, kBeat),    // 6-10
        note(Bb, kFour),                                                                             // 11
        note(Eb, kTwo),   note(D, kHalf),     note(Eb, kHalf), note(F2, kBeat),                      // 12-15
        note(G2, kTwo),   note(F2, kTwoLess), rest(),                                                // 16-18
        note(F2, kBeat),  note(Eb, kBeat),    note(D, kBeat),  note(C, kBeat),                       // 19-22
        note(Eb, kFour),                                                                             // 23
        note(G2, kBeat),  note(Ab2, kBeat),   note(G2, kBeat), note(F2, kBeat),                      // 24-27
        note(Eb, kTwo),   note(C, kTwo),                                                             // 28-29
        note(Ab2, kBeat), note(G2, kHalf),    note(F2, kHalf), note(G2, kBeat),   note(Ab2, kBeat),  // 30-34
        note(G2, kTwo),   note(F2, kTwo),                                                            // 35-36
        note(Eb, kHalf),  note(F2, kHalf),    note(Eb, kBeat), note(D, kTwoLess), rest(),            // 37-41
        note(D, kBeat),   note(Bb, kBeat),    note(C, kBeat),  note(D, kBeat),                       // 42-45
        note(Eb, kTwo),   note(D, kHalf),     note(Eb, kHalf), note(F2, kBeat),                      // 46-49
        note(C, kTwo),    note(Bb, kTwoLess), rest(),                                                // 50-52
        note(Bb, kHalf),  note(D, kHalf),     note(C, kHalf),  note(D, kHalf),                       // 53-56
        note(Eb, kThree),                                                                            // 57
        loop(),                                                                                      // 58
    }};
}();

/// True when a table keeps the tune's rules: notes on keys 41 to 56 with lengths of 350, 700, 1350,
/// 1400, 2100 or 2800 ms; rests of 50 ms only right after a 1350 ms note and before the same key
/// again; 2100 ms only on the last note, which comes just before the one loop step at the end.
constexpr bool keepsTuneRules(const std::array<TuneStep, kTuneSteps>& t) {
    using K = TuneStep::Kind;
    for (int i = 0; i < kTuneSteps; ++i) {
        const TuneStep& s = t[static_cast<std::size_t>(i)];
        const bool last = i == kTuneSteps - 1;
        if ((s.kind == K::Loop) != last) return false;
        if (s.kind == K::Rest) {
            if (s.durationMs != kTuneRestMs || i == 0 || last) return false;
            const TuneStep& before = t[static_cast<std::size_t>(i - 1)];
            const TuneStep& after = t[static_cast<std::size_t>(i + 1)];
            if (before.kind != K::Note || before.durationMs != 1350) return false;
            if (after.kind != K::Note || after.key != before.key) return false;
        }
        if (s.kind != K::Note) continue;
        if (s.key < 41 || s.key > 56) return false;
        switch (s.durationMs) {
            case 350:
            case 700:
            case 1400:
            case 2800:
                break;
            case 1350:
                if (t[static_cast<std::size_t>(i + 1)].kind != K::Rest) return false;
                break;
            case 2100:
                if (i != kTuneSteps - 2) return false;
                break;
            default:
                return false;
        }
    }
    return t[kTuneSteps - 2].kind == K::Note && t[kTuneSteps - 2].durationMs == 2100;
}

static_assert(keepsTuneRules(kPresetTune), "the preset tune breaks one of its rules");

}  // namespace keyvora
