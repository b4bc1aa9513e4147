// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer playing into a JACK server that runs at 44.1 kHz: it is made at the server's
// rate, so a VL voice and a SoundFont voice play their keys in tune at Keyvora:left, and Delay LCR's left
// tap comes XG's 333.3 ms after the sound. A change of the server's rate while it is open closes its
// audio output.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/jack/JackProbe.h"
#include "support/AudioMeasure.h"
#include "support/JackAudioRecorder.h"
#include "support/JackSynthRig.h"
#include "support/JackTestServer.h"
#include "synth/output/SynthOut.h"

namespace keyvora::test {
namespace {

constexpr int kServerRate = 44100;

double keyHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

double centsFrom(const std::vector<float>& samples, double hz, double rate) {
    return 1200 * std::log2(dominantFrequency(samples, hz * 0.9, hz * 1.1, rate, hz / 5000) / hz);
}

class SynthRateJackTest : public JackSynthTest {
  protected:
    SynthRateJackTest() : JackSynthTest(kServerRate) {}

    /// Keyvora:left from now on: skip seconds, then record seconds.
    std::vector<float> listenLeft(double skip, double seconds) { return listen(skip, seconds).left; }
};

TEST_F(SynthRateJackTest, AVlViolinASoundFontFluteAndDelayLcrKeepTheirPitchAndTimeAt44100) {
    ASSERT_EQ(recorder->sampleRate(), kServerRate);
    EXPECT_EQ(synth->sampleRate(), kServerRate);

    // The VL violin (bank 81/112, program 40) on channel 1, middle C.
    for (const std::vector<std::uint8_t>& m : {std::vector<std::uint8_t>{0xB0, 91, 0},
                                               {0xB0, 93, 0},
                                               {0xB0, 0, 81},
                                               {0xB0, 32, 112},
                                               {0xC0, 40},
                                               {0x90, 60, 100}})
        send(m);
    const std::vector<float> violin = listenLeft(0.5, 1.0);
    send({0x80, 60, 0});
    ASSERT_GT(rms(violin), 1e-3) << "the violin sounds";
    EXPECT_LE(std::abs(centsFrom(violin, keyHz(60), kServerRate)), 15);

    // A SoundFont flute on channel 2.
    for (const std::vector<std::uint8_t>& m :
         {std::vector<std::uint8_t>{0xB1, 91, 0}, {0xB1, 93, 0}, {0xC1, 73}, {0x91, 72, 100}})
        send(m);
    const std::vector<float> flute = listenLeft(0.5, 1.0);
    send({0x81, 72, 0});
    ASSERT_GT(rms(flute), 1e-3) << "the flute sounds";
    EXPECT_LE(std::abs(centsFrom(flute, keyHz(72), kServerRate)), 15);

    // Delay LCR (the start type) as a system effect, fed by the drum part's side stick alone.
    send({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7});
    for (const std::vector<std::uint8_t>& m :
         {std::vector<std::uint8_t>{0xB9, 91, 0}, {0xB9, 93, 0}, {0xB9, 94, 127}})
        send(m);
    listenLeft(0.5, 0.1);  // the violin's and the flute's tails die away
    recorder->discard();
    send({0x99, 37, 127});
    std::vector<float> left, right;
    ASSERT_TRUE(recorder->record(static_cast<std::size_t>(1.0 * kServerRate), left, right));
    double top = 0;
    for (float s : left) top = std::max(top, double(std::abs(s)));
    ASSERT_GT(top, 1e-3) << "the side stick sounds";
    const auto crossing = [&](std::size_t from) {
        for (std::size_t i = from; i < left.size(); ++i)
            if (std::abs(left[i]) >= 0.3 * top) return static_cast<double>(i);
        return -1.0;
    };
    const double dry = crossing(0);
    ASSERT_GE(dry, 0);
    const double echo = crossing(static_cast<std::size_t>(dry + 0.25 * kServerRate));
    ASSERT_GE(echo, 0) << "the left tap repeats the side stick";
    EXPECT_NEAR(1000 * (echo - dry) / kServerRate, 333.3, 333.3 * 0.02);
}

/// The server's rate as the synthesizer's JACK link reports it, changed at will: jackd keeps the rate it
/// started with, a server such as PipeWire's may change it while clients run.
TEST(SynthRateChange, AJackRateChangeWhileOpenClosesTheOutputAndEveryMessageNamesTheCause) {
    JackTestServer server{kServerRate};
    ASSERT_TRUE(server.start());
    auto probe = std::make_shared<JackProbe>();
    std::atomic<double> reported{0};
    SynthOut::Options options;
    options.audioDrivers = {"jack"};
    SynthOut synth(options, SynthOut::JackLink{[probe] { return probe->connect(); },
                                               [probe, &reported] {
                                                   const double changed = reported.load();
                                                   return changed > 0 ? changed : probe->sampleRate();
                                               }});
    std::unique_ptr<OutputConnection> connection;
    ASSERT_EQ(synth.open(0, connection), midierr::kOk) << synth.failureDetail();
    const std::uint8_t noteOn[] = {0x90, 60, 100}, noteOff[] = {0x80, 60, 0};
    EXPECT_EQ(connection->send(noteOn), midierr::kOk);
    EXPECT_TRUE(probe->portExists("Keyvora:left"));

    reported = 48000;
    EXPECT_EQ(connection->send(noteOff), midierr::kNoDriver);
    EXPECT_NE(connection->failureDetail().find("sample rate changed from 44100 to 48000"), std::string::npos)
        << connection->failureDetail();
    EXPECT_FALSE(probe->portExists("Keyvora:left")) << "the audio output is closed";
    EXPECT_EQ(connection->send(noteOn), midierr::kNoDriver);
    connection.reset();

    // Opened again, the synthesizer is made at the server's rate as it now reports it.
    ASSERT_EQ(synth.open(0, connection), midierr::kOk) << synth.failureDetail();
    EXPECT_EQ(synth.sampleRate(), 48000);
}

}  // namespace
}  // namespace keyvora::test
