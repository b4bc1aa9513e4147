// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer rendering offline (no audio device): what comes out is what a listener hears.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <numbers>

#include "core/midi/SystemMidiOut.h"
#include "core/midi/modAPIMidi.h"
#include "core/state/SharedState.h"
#include "support/AudioMeasure.h"
#include "support/FakeBackend.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

// Drives the synthesizer through the MIDI port and judges it by measuring the samples it renders.
// In the SynthTest fixture, send passes messages to the port while render pulls sound straight
// from the synthesizer behind it, so a message is heard in the renders that follow it. The
// SynthOpen tests build their own ports instead and check how opening ends: the result code, the
// handle, the error text and which SoundFont is found.
constexpr double kRate = 48000;
constexpr int kRecorder = 74;  // a nearly pure tone: its fundamental is the strongest partial
// An RMS of -80 dBFS against -60 dBFS for kSound. The gap between them keeps a faint remainder
// from counting as either silence or a note.
constexpr float kSilence = 1e-4f;
constexpr float kSound = 1e-3f;

using Samples = std::vector<float>;

// The sum is kept in double so that thousands of small squares add up without loss. No samples
// count as silence instead of dividing by zero.
float rms(const Samples& samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
}

double powerAt(const Samples& samples, double frequency) { return test::powerAt(samples, frequency, kRate); }

double dominantFrequency(const Samples& samples, double low, double high) {
    return test::dominantFrequency(samples, low, high, kRate);
}

/// Frequency from the rising zero crossings.
double zeroCrossingFrequency(const Samples& samples) {
    // A nearly pure tone rises through zero once a period. Over a render of 0.25 s each crossing
    // is worth 4 Hz, which fits the 3 % allowed at 220 Hz (6.6 Hz).
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += samples[i - 1] < 0 && samples[i] >= 0;
    return crossings * kRate / samples.size();
}

class SynthTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a port that did
    // not open.
    void SetUp() override { ASSERT_EQ(port->open(state.MidiOutHandle, kMidiMapper), midierr::kOk); }

    /// Renders seconds of sound; returns the left channel.
    Samples render(double seconds) {
        const int frames = static_cast<int>(seconds * kRate);
        Samples left(frames), right(frames);
        EXPECT_TRUE(synth->render(left.data(), right.data(), frames));
        return left;
    }

    // Takes two data bytes whatever the message, then cuts it to the length its status calls for:
    // the 0 given after a program change is only a filler.
    void send(int status, int data1, int data2) {
        const std::uint8_t bytes[] = {std::uint8_t(status), std::uint8_t(data1), std::uint8_t(data2)};
        const MessageBytes message = MessageBytes(bytes).first(shortMessageLength(bytes[0]));
        ASSERT_EQ(port->send(state.MidiOutHandle, message), midierr::kOk);
    }

    // The rate must be kRate, because the render lengths and the frequency measurements are worked
    // out from it.
    std::unique_ptr<SynthOut> makeSynth() {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = kRate;
        return std::make_unique<SynthOut>(options);
    }

    // The order of these members matters: the plain pointer is taken before ownership moves into
    // the port. From then on the port keeps the synthesizer alive and ownedSynth is empty.
    std::unique_ptr<SynthOut> ownedSynth = makeSynth();
    SynthOut* synth = ownedSynth.get();
    std::unique_ptr<MidiOutPort> port =
        std::make_unique<SystemMidiOut>(std::move(ownedSynth), std::make_unique<test::FakeBackend>());
    SharedState state;
};

// Equal temperament from A = 440 Hz: note 57 is 12 semitones below 69, so half of it, 220.
struct PitchCase {
    int note;
    double hertz;
};

// GoogleTest finds this by its name and signature; without it a failing case would be shown as raw
// bytes.
void PrintTo(const PitchCase& c, std::ostream* out) { *out << "note " << c.note; }

class SynthPitchTest : public SynthTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SynthPitchTest, ANoteSoundsAtItsPitch) {
    send(0xC0, kRecorder, 0);
    send(0x90, GetParam().note, 100);
    render(0.25);  // past the attack
    const Samples tone = render(0.25);
    ASSERT_GT(rms(tone), kSound);
    const double hertz = GetParam().hertz;
    // The search reaches an octave to each side, 200 to 900 Hz for A 440, so a note sounding an
    // octave off is found and fails. The 1 % allowed is about 17 cents.
    EXPECT_NEAR(dominantFrequency(tone, hertz / 2 - 20, hertz * 2 + 20), hertz, hertz * 0.01);
    EXPECT_NEAR(zeroCrossingFrequency(tone), hertz, hertz * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Notes, SynthPitchTest,
                         ::testing::Values(PitchCase{57, 220}, PitchCase{69, 440}, PitchCase{81, 880}),
                         [](const auto& info) { return "note_" + std::to_string(info.param.note); });

// Two notes that last for different reasons: one has had its note-off but hangs on the pedal, the
// other never gets a note-off. The silence at the end can therefore only come from the reset.
TEST_F(SynthTest, ResetSilencesNotesHeldByThePedals) {
    send(0xC0, kRecorder, 0);
    send(0xC3, kRecorder, 0);
    send(0xB0, 64, 127);  // sustain on channel 1 ...
    send(0x90, 69, 100);
    send(0x80, 69, 0);    // ... keeps this note sounding
    send(0x93, 64, 100);  // held on channel 4
    render(1.0);
    ASSERT_GT(rms(render(0.25)), kSound) << "the notes should still sound before the reset";

    ASSERT_EQ(port->reset(state.MidiOutHandle), midierr::kOk);
    render(2.5);  // release and reverb tails
    EXPECT_LT(rms(render(0.5)), kSilence);
}

TEST_F(SynthTest, XgSystemOnResetsTheParts) {
    // Works on the fixture's own port and state, so its messages reach the synthesizer that render
    // listens to. An error text it reports fails the test.
    modAPIMidi midi(
        *port, state, [](int) {}, [](const std::string& text) { ADD_FAILURE() << text; });
    midi.SendControlChange(7, 0, 0);  // channel 1 muted
    send(0x90, 69, 100);
    render(0.25);
    ASSERT_LT(rms(render(0.25)), kSilence) << "volume 0 should mute the part";
    // Ends the muted note, so that the sound measured after the reset belongs to the new one.
    send(0x80, 69, 0);

    midi.SendSysEx({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    send(0x90, 69, 100);
    render(0.25);
    EXPECT_GT(rms(render(0.25)), kSound) << "XG System On should restore the volume";
}

TEST_F(SynthTest, BankSelectMsb127ChoosesADrumKit) {
    // The same key: a 440 Hz tone as a melodic voice, a cabasa (noise) in the drum kit.
    const auto toneShare = [this](int bankMsb) {
        // The bank is only selected by the program change that follows, so these two go in this
        // order.
        send(0xB1, 0, bankMsb);
        send(0xC1, bankMsb == 127 ? 0 : kRecorder, 0);
        send(0x91, 69, 100);
        const Samples sound = render(0.1);
        send(0x81, 69, 0);
        // Lets the note die away, or its tail would leak into the next call's measurement.
        render(2.0);
        double total = 0;
        // Steps of 10 Hz from 100 to 4000 make 391 bands, and 440 is one of them. Power spread
        // evenly gives a share of 1, a pure tone far more, which is why 20 and 5 tell the two
        // apart.
        for (double f = 100; f <= 4000; f += 10) total += powerAt(sound, f);
        return powerAt(sound, 440) * 391 / total;  // the tone's power against the average band
    };
    const double melodic = toneShare(0);
    const double drums = toneShare(127);
    EXPECT_GT(melodic, 20.0);
    EXPECT_LT(drums, 5.0);
}

TEST(SynthOpen, WithoutASoundFontItFailsAndSaysWhere) {
    QTemporaryDir empty;
    SynthOut::Options options;
    // Both places searched must come up empty: with the real fallback installed, the open could
    // succeed.
    options.soundFontFolder = empty.path().toStdString();
    options.fallbackSoundFont = empty.filePath("none.sf3").toStdString();
    options.offline = true;
    SystemMidiOut port(std::make_unique<SynthOut>(options), std::make_unique<test::FakeBackend>());
    DeviceHandle handle = 0;
    EXPECT_EQ(port.open(handle, kMidiMapper), midierr::kNoSoundFont);
    EXPECT_EQ(handle, 0u);
    EXPECT_NE(port.errorText(midierr::kNoSoundFont).find(options.soundFontFolder), std::string::npos);
}

// The folder's own SoundFonts first; when it has none, FluidSynth's default SoundFont (on Debian the .sf3
// file of its sf3 folder) when that file exists.
TEST(SynthOpen, TheSoundFontSearchFallsBackToFluidSynthsDefault) {
    QTemporaryDir withSf2, empty;
    // The later name is written first and the other has its extension in capitals, so the expected
    // a.SF2 shows a choice by name that ignores the extension's case. The one-letter contents show
    // that the search does not look inside.
    std::ofstream(withSf2.filePath("b.sf2").toStdString()) << "x";
    std::ofstream(withSf2.filePath("a.SF2").toStdString()) << "x";
    const std::string fallback = empty.filePath("default.sf3").toStdString();
    std::ofstream(fallback) << "x";
    EXPECT_EQ(findSoundFont(withSf2.path().toStdString(), fallback), withSf2.filePath("a.SF2").toStdString());
    EXPECT_EQ(findSoundFont(empty.path().toStdString(), fallback), fallback);
    EXPECT_EQ(findSoundFont(empty.path().toStdString(), empty.filePath("gone.sf3").toStdString()), "");
    // A folder that does not exist is treated like an empty one.
    EXPECT_EQ(findSoundFont(empty.filePath("no-folder").toStdString(), fallback), fallback);

    EXPECT_EQ(fluidDefaultSoundFont(), "/usr/share/sounds/sf3/default-GM.sf3");
}

// With no SoundFont in the folder the built-in synthesizer plays with FluidSynth's default one.
TEST(SynthOpen, WithAnEmptyFolderItOpensWithFluidSynthsDefaultSoundFont) {
    QTemporaryDir empty;
    SynthOut::Options options;
    // The fallback keeps its default value here, so this test needs that SoundFont installed.
    options.soundFontFolder = empty.path().toStdString();
    options.offline = true;
    SystemMidiOut port(std::make_unique<SynthOut>(options), std::make_unique<test::FakeBackend>());
    DeviceHandle handle = 0;
    EXPECT_EQ(port.open(handle, kMidiMapper), midierr::kOk) << port.errorText(midierr::kNoSoundFont);
}

// Opened at once or prepared ahead (as the start-up prepares it, audio output included), the open
// reports the missing output, and a second open tries afresh.
TEST(SynthOpen, WithoutAnAudioOutputItFailsAndLeavesTheHandle) {
    for (bool preparedAhead : {false, true}) {
        SCOPED_TRACE(preparedAhead ? "prepared ahead" : "opened at once");
        // Not set to offline, since it is the audio output that has to fail.
        SynthOut::Options options;
        options.audioDrivers = {"no-such-output"};
        SystemMidiOut port(std::make_unique<SynthOut>(options), std::make_unique<test::FakeBackend>());
        if (preparedAhead) port.prepareToOpen(kMidiMapper);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A value other than zero tells a handle left alone from one that was cleared.
            DeviceHandle handle = 0x55;
            const MidiResult result = port.open(handle, kMidiMapper);
            EXPECT_EQ(result, midierr::kNoAudioOutput);
            EXPECT_EQ(handle, 0x55u);
            // FluidSynth's own words name the output that failed.
            EXPECT_NE(port.errorText(result).find("'no-such-output'"), std::string::npos)
                << port.errorText(result);
        }
    }
}

TEST(SynthOpen, AFileThatIsNoSoundFontFailsQuietly) {
    QTemporaryDir dir;
    // The extension gets the file past the search, so it is the loading that fails, with the same
    // result code as finding no file.
    const std::string file = dir.filePath("broken.sf2").toStdString();
    std::ofstream(file) << "this is not a SoundFont";
    SynthOut::Options options;
    options.soundFontFolder = dir.path().toStdString();
    options.offline = true;
    SystemMidiOut port(std::make_unique<SynthOut>(options), std::make_unique<test::FakeBackend>());
    DeviceHandle handle = 0;
    ::testing::internal::CaptureStderr();
    const MidiResult result = port.open(handle, kMidiMapper);
    // FluidSynth logs to stderr by default; an empty capture shows that its messages went
    // elsewhere, and the longer error text below shows where.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, midierr::kNoSoundFont);
    EXPECT_GT(port.errorText(result).size(), describeMidiResult(result).size())
        << "FluidSynth's words are added";
}

}  // namespace
}  // namespace keyvora
