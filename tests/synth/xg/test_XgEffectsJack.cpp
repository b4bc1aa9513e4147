// SPDX-License-Identifier: GPL-3.0-or-later
// The variation block of the built-in synthesizer heard through a JACK server of the test's own: with the
// panel's Variation switch on and its Level up, each type does to a held note what its name says, and
// with the switch off again the note is as dry as before.

#include <gtest/gtest.h>

#include "support/JackSynthRig.h"

namespace keyvora {
namespace {

using test::Sound;

constexpr double kTone =
    440;  // a sine wave, the SoundFont's program 80 in bank 8: what an effect adds stands out

class XgEffectsJackTest : public test::JackSynthTest {
  protected:
    void variation(int msb, int lsb) {
        send({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, Byte(msb), Byte(lsb), 0xF7});
    }
    void variationSwitch(bool on) {
        send({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, Byte(on ? 1 : 0), 0xF7});
    }

    /// A second of the note held (from 0.15 s after it starts), then released and left to die away.
    Sound heldNote() {
        send({0x90, 69, 127});
        Sound held = listen(0.15, 1.0);
        send({0x80, 69, 0});
        listen(1.5, 0.01);
        return held;
    }
    /// The 1.5 s after a short note's release.
    Sound afterRelease() {
        send({0x90, 69, 127});
        listen(0.3, 0.01);
        send({0x80, 69, 0});
        Sound after = listen(0.0, 1.5);
        listen(2.0, 0.01);
        return after;
    }
    static std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }
};

TEST_F(XgEffectsJackTest, EachTypeIsHeardWithTheSwitchOnAndTheLevelUpAndGoneWithTheSwitchOff) {
    send({0xB0, 91, 0});  // no reverb: what follows the note is the variation's
    send({0xB0, 32, 8});
    send({0xC0, 80});
    const Sound plain = heldNote();
    const double level = plain.level(0, 1.0);
    ASSERT_GT(level, 1e-3) << "the note should sound";
    const Sound plainAfter = afterRelease();
    EXPECT_TRUE(plainAfter.rises(0.05, 1.5, 0.05 * level).empty()) << "without the variation nothing returns";

    send({0xB0, 94, 127});  // Level
    variationSwitch(true);
    // "Delay LCR" (the type after XG System On): the released note comes back.
    const Sound delay = afterRelease();
    EXPECT_FALSE(delay.rises(0.05, 1.5, 0.05 * level).empty()) << "the note should repeat after its release";
    EXPECT_GT(delay.level(0.3, 1.5), 5 * plainAfter.level(0.3, 1.5));

    variation(0x46, 0x00);  // Tremolo
    EXPECT_GT(heldNote().levelModulation(0, 1.0), 3 * plain.levelModulation(0, 1.0) + 0.03);

    variation(0x47, 0x00);  // Auto Pan
    EXPECT_GT(heldNote().placeModulation(0, 1.0), 3 * plain.placeModulation(0, 1.0) + 0.03);

    variation(0x49, 0x00);  // Distortion
    EXPECT_GT(heldNote().upperHarmonics(kTone, 0, 1.0), 10 * plain.upperHarmonics(kTone, 0, 1.0) + 0.01);

    variationSwitch(false);
    const Sound dry = heldNote();
    EXPECT_NEAR(dry.level(0, 1.0), level, 0.05 * level);
    EXPECT_LT(dry.upperHarmonics(kTone, 0, 1.0), 2 * plain.upperHarmonics(kTone, 0, 1.0) + 0.005);
    EXPECT_LT(dry.levelModulation(0, 1.0), plain.levelModulation(0, 1.0) + 0.02);
    EXPECT_LT(dry.placeModulation(0, 1.0), plain.placeModulation(0, 1.0) + 0.01);
    EXPECT_TRUE(afterRelease().rises(0.05, 1.5, 0.05 * level).empty())
        << "nothing returns with the switch off";
}

}  // namespace
}  // namespace keyvora
