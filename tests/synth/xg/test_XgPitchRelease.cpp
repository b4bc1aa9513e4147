// SPDX-License-Identifier: GPL-3.0-or-later
// The pitch envelope's release level on the built-in synthesizer, rendered offline: after the key is
// released the pitch moves to the release level over the release time, from where the held note stood,
// and the initial level still starts the note away from its pitch.

#include <gtest/gtest.h>

#include <memory>

#include "support/OfflineSynth.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double kRate = 48000;
constexpr double kRelease = 0.5;  // when the key is released

Bytes part(int parameter, int value) {
    return {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, std::uint8_t(parameter), std::uint8_t(value), 0xF7};
}

/// A recorder's nearly pure tone at 440 Hz held for kRelease seconds with a long release, then 0.6 s after
/// it.
test::Sound releasedNote(const std::vector<Bytes>& settings) {
    test::OfflineSynth synth(kRate);
    for (const Bytes& m : {Bytes{0xB0, 91, 0}, Bytes{0xB0, 72, 127}, Bytes{0xC0, 74}}) synth.send(m);
    for (const Bytes& m : settings) synth.send(m);
    synth.send({0x90, 69, 127});
    synth.play(kRelease);
    synth.send({0x80, 69, 0});
    synth.play(0.6);
    return synth.sound();
}

/// The pitch, in Hz, between two times: the strongest frequency below the note's second partial.
double pitch(const test::Sound& sound, double from, double to) {
    return test::dominantFrequency(sound.mono(from, to), 150, 750, kRate, 1);
}

double cents(double hz) { return 1200 * std::log2(hz / 440); }

// Release Level up: the held note stays at its pitch to the release, then rises; at its centre the pitch
// stays where it was.
TEST(PitchRelease, AfterTheReleaseThePitchMovesToTheReleaseLevel) {
    const test::Sound centre = releasedNote({});
    const test::Sound up = releasedNote({part(0x6B, 127)});
    const test::Sound down = releasedNote({part(0x6B, 16)});
    ASSERT_GT(centre.level(kRelease + 0.3, kRelease + 0.5), 1e-3) << "the note should still sound";
    for (const test::Sound* sound : {&centre, &up, &down})
        EXPECT_NEAR(pitch(*sound, 0.2, kRelease), 440, 2) << "held: the note's own pitch";
    EXPECT_NEAR(pitch(centre, kRelease + 0.3, kRelease + 0.5), 440, 2);
    EXPECT_GT(cents(pitch(up, kRelease + 0.3, kRelease + 0.5)), 300);
    EXPECT_LT(cents(pitch(down, kRelease + 0.3, kRelease + 0.5)), -300);
    // No jump at the release: just after it the pitch is still near the note's.
    EXPECT_LT(std::abs(cents(pitch(up, kRelease, kRelease + 0.02))), 100);
}

// Initial Level keeps starting the note low and gliding up; with Release Level at its centre the released
// note then stays at its pitch instead of falling back to where it began.
TEST(PitchRelease, InitialLevelStillStartsTheNoteAwayAndTheReleaseLevelDecidesWhereItEnds) {
    const test::Sound low = releasedNote({part(0x69, 0)});
    // Below the note's pitch, where only a lower start has its fundamental.
    EXPECT_LT(test::dominantFrequency(low.mono(0.01, 0.05), 150, 420, kRate, 1), 400) << "starts low";
    EXPECT_NEAR(pitch(low, 0.3, kRelease), 440, 2) << "glides to its pitch";
    EXPECT_NEAR(pitch(low, kRelease + 0.3, kRelease + 0.5), 440, 2) << "and stays there once released";

    const test::Sound lowThenUp = releasedNote({part(0x69, 0), part(0x6B, 127)});
    EXPECT_NEAR(pitch(lowThenUp, 0.3, kRelease), 440, 2);
    EXPECT_GT(cents(pitch(lowThenUp, kRelease + 0.3, kRelease + 0.5)), 300);
}

// Release Time sets how fast the released pitch gets there: slower with a longer time.
TEST(PitchRelease, ReleaseTimeSetsHowFastThePitchMoves) {
    const double fast =
        cents(pitch(releasedNote({part(0x6B, 127), part(0x6C, 40)}), kRelease + 0.05, kRelease + 0.1));
    const double slow =
        cents(pitch(releasedNote({part(0x6B, 127), part(0x6C, 127)}), kRelease + 0.05, kRelease + 0.1));
    EXPECT_GT(fast, slow + 100);
}

}  // namespace
}  // namespace keyvora
