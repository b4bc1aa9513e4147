// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer playing into a JACK server of the test's own, with the VL list chosen on
// channel 1 and its first voice (Org-Squeeze) held: the VL sliders, moved while the note sounds, change
// what comes out of its ports.

#include <gtest/gtest.h>

#include "support/JackSynthRig.h"
#include "synth/vl/VlSoundRig.h"

namespace keyvora::test {
namespace {

class VlJackTest : public JackSynthTest {
  protected:
    /// The left channel of what the synthesizer plays from now on: skip seconds, then record seconds.
    std::vector<float> listenLeft(double skip, double seconds) { return listen(skip, seconds).left; }
};

TEST_F(VlJackTest, TheFirstVlVoiceHeldAnswersBreathGrowlPressureAndScream) {
    ASSERT_EQ(recorder->sampleRate(), kVlRate);
    // The voice browser's VL choice on channel 1: bank MSB 81, the first voice, the set-up, the sliders.
    const VoiceRow first = vlList().front();
    for (const Bytes& m :
         {cc(91, 0), cc(0, 81), cc(32, first.bank), Bytes{0xC0, std::uint8_t(first.program)}})
        send(m);
    for (int low = 0x03; low <= 0x0D; low += 2) send(vl(low, 0x15 + (low - 3) / 2));
    send(noteOn(60, 127));
    const std::vector<float> plain = listenLeft(0.4, 0.4);
    ASSERT_GT(rms(plain), 0.01) << "the note should sound";

    send(vl(kBreath, 127));
    EXPECT_GT(flatness(listenLeft(0.1, 0.4)), 2 * flatness(plain)) << "Breath at its top adds breath noise";
    send(vl(kBreath, 64));

    send(vl(kGrowl, 127));
    EXPECT_GT(roughness(listenLeft(0.1, 0.4)), 3 * roughness(plain)) << "Growl at its top adds roughness";
    send(vl(kGrowl, 64));

    send(vl(kPressure, 0));
    const std::vector<float> soft = listenLeft(0.1, 0.4);
    EXPECT_TRUE(rms(soft) < 0.75 * rms(plain) || centroid(soft) < 0.9 * centroid(plain))
        << "Pressure at its bottom makes the note softer or darker";
    send(vl(kPressure, 64));

    send(vl(kScream, 127));
    EXPECT_GT(shareAbove(listenLeft(0.1, 0.4), 8 * keyHz(60)), 1.5 * shareAbove(plain, 8 * keyHz(60)))
        << "Scream at its top adds upper harmonics";
    send(noteOff(60));
}

}  // namespace
}  // namespace keyvora::test
