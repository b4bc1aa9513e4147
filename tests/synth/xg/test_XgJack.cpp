// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer playing into a JACK server of the test's own: a held note recorded from its
// output ports changes as the panel's messages say (panpot, brightness, reverb type, transpose); prepared
// ahead, its output runs before the open.

#include <gtest/gtest.h>

#include <cmath>

#include "support/AudioMeasure.h"
#include "support/JackSynthRig.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::rms;

using test::Sound;

double rightShare(const Sound& s) { return rms(s.right) / (rms(s.left) + rms(s.right)); }
double pitch(const Sound& s) { return test::dominantFrequency(s.mono(0, 1e9), 100, 1000, s.rate, 2); }
/// The RMS frequency: how bright the sound is.
double brightness(const Sound& s) { return s.brightness(0, 1e9); }

class XgJackTest : public test::JackSynthTest {};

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
    const Sound plain = listen(0.15, 0.3);
    ASSERT_GT(rms(plain.left), 1e-3) << "the note should sound";
    EXPECT_NEAR(pitch(plain), 440, 4);
    EXPECT_NEAR(rightShare(plain), 0.5, 0.05);

    send(xg(8, 0, 0x0E, 127));  // Panpot hard right, while the note sounds
    EXPECT_GT(rightShare(listen(0.1, 0.3)), 0.6);
    send(xg(8, 0, 0x0E, 64));
    send({0x80, 69, 0});

    // Brightness: the same piano note struck with the control at its centre and turned down.
    send({0xC0, kPiano});
    const auto strike = [this] {
        send({0x90, 60, 127});
        const Sound take = listen(0.05, 0.3);
        send({0x80, 60, 0});
        listen(0.5, 0.01);
        return take;
    };
    const double bright = brightness(strike());
    send({0xB0, 74, 10});
    EXPECT_LT(brightness(strike()), 0.7 * bright);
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
    EXPECT_NEAR(pitch(listen(0.15, 0.3)), 880, 6);
}

// Prepared ahead, as the program's start-up prepares it, the synthesizer's output already runs before the
// open, which only hands it over; the first note after the open sounds.
TEST(SynthPreparedJack, ItsOutputRunsBeforeTheOpenAndTheFirstNoteSounds) {
    test::JackTestServer server;  // declared first: stopped after every client has gone
    ASSERT_TRUE(server.start());
    SynthOut::Options options;
    options.audioDrivers = {"jack"};
    SynthOut synth(options, synthJackLink(std::make_shared<JackProbe>()));
    synth.prepareToOpen(0);
    test::JackAudioRecorder recorder("keyvora-test-listener");
    ASSERT_TRUE(recorder.ok());
    ASSERT_TRUE(recorder.connect("Keyvora:left", "Keyvora:right")) << "no output before the open";

    std::unique_ptr<OutputConnection> connection;
    ASSERT_EQ(synth.open(0, connection), midierr::kOk) << synth.failureDetail();
    const Bytes noteOn{0x90, 69, 127};
    ASSERT_EQ(connection->send(noteOn), midierr::kOk);
    Sound sound;
    sound.rate = recorder.sampleRate();
    recorder.discard();
    std::vector<float> ignored;
    ASSERT_TRUE(recorder.record(static_cast<std::size_t>(0.05 * sound.rate), ignored, ignored));
    ASSERT_TRUE(recorder.record(static_cast<std::size_t>(0.3 * sound.rate), sound.left, sound.right));
    EXPECT_GT(rms(sound.left), 1e-3);
    connection.reset();
}

}  // namespace
}  // namespace keyvora
