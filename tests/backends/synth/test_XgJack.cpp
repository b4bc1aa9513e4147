// The built-in synthesizer playing into a JACK server of the test's own: a held note recorded from its
// output ports changes as the panel's messages say (panpot, brightness, reverb type, transpose).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AudioMeasure.h"
#include "backends/synth/SynthOut.h"
#include "support/JackAudioRecorder.h"
#include "support/JackTestServer.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::rms;

struct Take {
    std::vector<float> left, right;
    double rate = 0;

    std::vector<float> mono() const {
        std::vector<float> out(left.size());
        for (std::size_t i = 0; i < left.size(); ++i) out[i] = 0.5f * (left[i] + right[i]);
        return out;
    }
    double rightShare() const { return rms(right) / (rms(left) + rms(right)); }
    double pitch() const { return test::dominantFrequency(mono(), 100, 1000, rate, 2); }
    /// The RMS frequency: how bright the sound is.
    double brightness() const {
        const std::vector<float> m = mono();
        std::vector<float> slope;
        for (std::size_t i = 1; i < m.size(); ++i) slope.push_back(m[i] - m[i - 1]);
        return rms(slope) / rms(m) * rate / (2 * std::numbers::pi);
    }
};

class XgJackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        SynthOut::Options options;
        options.audioDrivers = {"jack"};
        synth = std::make_unique<SynthOut>(options);
        ASSERT_EQ(synth->open(0, connection), midierr::kOk) << synth->failureDetail();
        recorder = std::make_unique<test::JackAudioRecorder>("keyvora-test-listener");
        ASSERT_TRUE(recorder->ok());
        ASSERT_TRUE(recorder->connect("Keyvora:left", "Keyvora:right"));
    }

    void send(const Bytes& bytes) { ASSERT_EQ(connection->send(bytes.data(), bytes.size()), midierr::kOk); }

    /// What the synthesizer plays from now on: skip seconds, then record seconds.
    Take listen(double skip, double seconds) {
        Take take;
        take.rate = recorder->sampleRate();
        recorder->discard();
        std::vector<float> ignored;
        EXPECT_TRUE(recorder->record(static_cast<std::size_t>(skip * take.rate), ignored, ignored));
        EXPECT_TRUE(recorder->record(static_cast<std::size_t>(seconds * take.rate), take.left, take.right));
        return take;
    }

    test::JackTestServer server;  // declared first: stopped after every client has gone
    std::unique_ptr<SynthOut> synth;
    std::unique_ptr<OutputConnection> connection;
    std::unique_ptr<test::JackAudioRecorder> recorder;
};

Bytes xg(int high, int mid, int low, int data) {
    return {
        0xF0, 0x43, 0x10, 0x4C, std::uint8_t(high), std::uint8_t(mid), std::uint8_t(low), std::uint8_t(data),
        0xF7};
}

TEST_F(XgJackTest, AHeldNoteFollowsPanpotBrightnessReverbTypeAndTranspose) {
    constexpr int kRecorder = 74, kPiano = 0;
    send({0xB0, 91, 0});
    send({0xC0, kRecorder});
    send({0x90, 69, 127});
    const Take plain = listen(0.15, 0.3);
    ASSERT_GT(rms(plain.left), 1e-3) << "the note should sound";
    EXPECT_NEAR(plain.pitch(), 440, 4);
    EXPECT_NEAR(plain.rightShare(), 0.5, 0.05);

    send(xg(8, 0, 0x0E, 127));  // Panpot hard right, while the note sounds
    EXPECT_GT(listen(0.1, 0.3).rightShare(), 0.6);
    send(xg(8, 0, 0x0E, 64));
    send({0x80, 69, 0});

    // Brightness: the same piano note struck with the control at its centre and turned down.
    send({0xC0, kPiano});
    const auto strike = [this] {
        send({0x90, 60, 127});
        const Take take = listen(0.05, 0.3);
        send({0x80, 60, 0});
        listen(0.5, 0.01);
        return take;
    };
    const double bright = strike().brightness();
    send({0xB0, 74, 10});
    EXPECT_LT(strike().brightness(), 0.7 * bright);
    send({0xB0, 74, 64});

    // Reverb type: what is left 0.4 to 0.8 s after a short note, in "Hall 1" and then in "Room 1".
    send({0xB0, 91, 127});
    const auto tail = [this] {
        send({0x90, 60, 127});
        const double held = rms(listen(0.05, 0.1).left);
        send({0x80, 60, 0});
        return rms(listen(0.4, 0.4).left) / held;
    };
    const double hall = tail();
    listen(2.5, 0.01);                                                   // the hall dies away
    send({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x02, 0x00, 0xF7});  // Room 1
    const double room = tail();
    EXPECT_LT(room, 0.6 * hall);

    send(xg(0, 0, 0x06, 64 + 12));  // Transpose +12
    send({0xC0, kRecorder});
    send({0x90, 69, 127});
    EXPECT_NEAR(listen(0.15, 0.3).pitch(), 880, 6);
}

}  // namespace
}  // namespace keyvora
