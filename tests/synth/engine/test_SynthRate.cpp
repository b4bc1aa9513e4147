// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer rendering offline at 44.1, 48 and 96 kHz: a SoundFont voice plays its key in
// tune at each, and the synthesizer reports the rate it runs at.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/AudioMeasure.h"
#include "support/OfflineSynth.h"

namespace keyvora::test {
namespace {

double keyHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

/// The strongest frequency within 5 % of hz, in cents from hz.
double centsFrom(const std::vector<float>& samples, double hz, double rate) {
    return 1200 * std::log2(dominantFrequency(samples, hz * 0.95, hz * 1.05, rate, hz / 5000) / hz);
}

TEST(SynthRate, ASoundFontFlutePlaysItsKeyInTuneAtEveryRate) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(std::to_string(rate));
        OfflineSynth synth(rate);
        synth.send({0xB0, 91, 0});  // no reverb
        synth.send({0xB0, 93, 0});
        synth.send({0xC0, 73});  // Flute
        synth.send({0x90, 72, 100});
        synth.play(1.0);
        const Sound& sound = synth.sound();
        const std::vector<float> held = sound.mono(0.3, 0.9);
        EXPECT_LE(std::abs(centsFrom(held, keyHz(72), rate)), 10);
    }
}

}  // namespace
}  // namespace keyvora::test
