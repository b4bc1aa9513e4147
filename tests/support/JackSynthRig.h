// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer playing into a JACK server of the test's own, and a recorder listening to its
// output ports.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/jack/JackProbe.h"
#include "backends/ports/BuiltInSynth.h"
#include "support/JackAudioRecorder.h"
#include "support/JackTestServer.h"
#include "support/SoundShape.h"
#include "synth/output/SynthOut.h"

namespace keyvora::test {

class JackSynthTest : public ::testing::Test {
  protected:
    /// rate: the JACK server's sample rate.
    explicit JackSynthTest(int rate = 48000) : server(rate) {}

    void SetUp() override {
        ASSERT_TRUE(server.start());
        SynthOut::Options options;
        options.audioDrivers = {"jack"};
        synth = std::make_unique<SynthOut>(options, synthJackLink(std::make_shared<JackProbe>()));
        ASSERT_EQ(synth->open(0, connection), midierr::kOk) << synth->failureDetail();
        recorder = std::make_unique<JackAudioRecorder>("keyvora-test-listener");
        ASSERT_TRUE(recorder->ok());
        ASSERT_TRUE(recorder->connect("Keyvora:left", "Keyvora:right"));
    }

    void send(const std::vector<std::uint8_t>& bytes) { ASSERT_EQ(connection->send(bytes), midierr::kOk); }

    /// What the synthesizer plays from now on: skip seconds, then record seconds.
    Sound listen(double skip, double seconds) {
        Sound sound;
        sound.rate = recorder->sampleRate();
        recorder->discard();
        std::vector<float> ignored;
        EXPECT_TRUE(recorder->record(static_cast<std::size_t>(skip * sound.rate), ignored, ignored));
        EXPECT_TRUE(
            recorder->record(static_cast<std::size_t>(seconds * sound.rate), sound.left, sound.right));
        return sound;
    }

    JackTestServer server;  // declared first: stopped after every client has gone
    std::unique_ptr<SynthOut> synth;
    std::unique_ptr<OutputConnection> connection;
    std::unique_ptr<JackAudioRecorder> recorder;
};

}  // namespace keyvora::test
