// SPDX-License-Identifier: GPL-3.0-or-later
// The front panel's messages heard on the built-in synthesizer: each case renders a short phrase offline
// with one control at its default and changed, and measures the difference a listener would hear.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <vector>

#include "core/voices/VoiceList.h"
#include "support/AudioMeasure.h"
#include "support/OfflineSynth.h"

namespace keyvora {
namespace {

constexpr double kRate = 48000;
constexpr int kRecorder = 74;  // a nearly pure tone
constexpr int kPiano = 0;
constexpr int kVibraphone = 11;
constexpr int kTrumpet = 56;      // one mono sample a note, no pan of its own
constexpr int kTinkerBell = 112;  // its zones sweep the filter with their own modulation envelope
constexpr int kOcarina = 79;      // its zones set their own modulation release and send it nowhere

using Bytes = std::vector<std::uint8_t>;

using Stereo = test::Sound;

using test::rms;

double peak(const Stereo& sound) {
    float top = 0;
    for (std::size_t i = 0; i < sound.left.size(); ++i) {
        top = std::max({top, std::abs(sound.left[i]), std::abs(sound.right[i])});
    }
    return top;
}

double dbfs(double amplitude) { return 20 * std::log10(amplitude); }

/// Frequency from the rising zero crossings, interpolated between samples.
double frequency(const std::vector<float>& samples) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * kRate / (last - first);
}

/// The strongest frequency between 100 and 1000 Hz, to 2 Hz.
double pitch(const std::vector<float>& samples) {
    return test::dominantFrequency(samples, 100, 1000, kRate, 2);
}

/// The spread (standard deviation) of the pitch measured in 25 ms windows, in cents.
double pitchSpread(const std::vector<float>& samples) {
    const std::size_t window = static_cast<std::size_t>(0.025 * kRate);
    std::vector<double> cents;
    for (std::size_t at = 0; at + window <= samples.size(); at += window / 2) {
        const double hz = frequency(std::vector<float>(samples.begin() + at, samples.begin() + at + window));
        if (hz > 0) cents.push_back(1200 * std::log2(hz / 440));
    }
    double mean = 0, square = 0;
    for (double c : cents) mean += c / cents.size();
    for (double c : cents) square += (c - mean) * (c - mean) / cents.size();
    return std::sqrt(square);
}

/// How much the level moves: the spread of 10 ms levels against their mean.
double levelModulation(const std::vector<float>& samples) {
    const std::size_t window = static_cast<std::size_t>(0.010 * kRate);
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        levels.push_back(rms(std::vector<float>(samples.begin() + at, samples.begin() + at + window)));
    }
    double mean = 0, square = 0;
    for (double l : levels) mean += l / levels.size();
    for (double l : levels) square += (l - mean) * (l - mean) / levels.size();
    return std::sqrt(square) / mean;
}

/// The sound's brightness: its RMS frequency, from the energy of its slope against its own energy.
double brightness(const std::vector<float>& samples) {
    std::vector<float> slope;
    for (std::size_t i = 1; i < samples.size(); ++i) slope.push_back(samples[i] - samples[i - 1]);
    return rms(slope) / rms(samples) * kRate / (2 * std::numbers::pi);
}

using Synth = test::OfflineSynth;

Bytes xg(int high, int mid, int low, int data) {
    return {
        0xF0, 0x43, 0x10, 0x4C, std::uint8_t(high), std::uint8_t(mid), std::uint8_t(low), std::uint8_t(data),
        0xF7};
}
Bytes effectType(int low, int msb, int lsb) {
    return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, std::uint8_t(low), std::uint8_t(msb), std::uint8_t(lsb),
            0xF7};
}
Bytes cc(int controller, int value) { return {0xB0, std::uint8_t(controller), std::uint8_t(value)}; }
Bytes on(int key, int velocity = 127) { return {0x90, std::uint8_t(key), std::uint8_t(velocity)}; }
Bytes off(int key) { return {0x80, std::uint8_t(key), 0}; }
Bytes program(int number) { return {0xC0, std::uint8_t(number)}; }

/// A held note of a program: on for seconds, then released and followed for tail seconds.
std::function<void(Synth&)> heldNote(int programNumber, int key, double seconds, double tail = 0) {
    return [=](Synth& synth) {
        synth.send(program(programNumber));
        synth.send(on(key));
        synth.play(seconds);
        synth.send(off(key));
        if (tail > 0) synth.play(tail);
    };
}

/// A steady sine wave (the SoundFont's variation bank 8, program 80).
std::function<void(Synth&)> sine(double seconds) {
    return [=](Synth& synth) {
        synth.send(cc(32, 8));
        heldNote(80, 69, seconds)(synth);
    };
}

struct SoundCase {
    const char* name;
    std::vector<Bytes> change;           // the messages of the control moved from its default
    std::function<void(Synth&)> phrase;  // what is played after them
    std::function<double(const Stereo&)> measure;
    double least;  // measured(changed) / measured(default) is at least this ...
    double most;   // ... and at most this
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class XgSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(XgSoundTest, TheChangeIsHeard) {
    const SoundCase& c = GetParam();
    Synth plain, changed;
    for (const Bytes& message : c.change) changed.send(message);
    c.phrase(plain);
    c.phrase(changed);
    const double before = c.measure(plain.sound());
    const double after = c.measure(changed.sound());
    ASSERT_GT(before, 0);
    EXPECT_GE(after / before, c.least) << "default " << before << ", changed " << after;
    EXPECT_LE(after / before, c.most) << "default " << before << ", changed " << after;
}

// The share of the sound on the right.
double rightShare(const Stereo& s) {
    const double l = rms(s.slice(0.05, 0.5, 0)), r = rms(s.slice(0.05, 0.5, 1));
    return r / (l + r);
}

const SoundCase kSoundCases[] = {
    {"PanpotRight", {xg(8, 0, 0x0E, 127)}, heldNote(kRecorder, 69, 0.5), rightShare, 1.25, 2.0},
    {"PanpotLeft", {xg(8, 0, 0x0E, 1)}, heldNote(kRecorder, 69, 0.5), rightShare, 0.0, 0.75},
    {"TransposeOctaveUp",
     {xg(0, 0, 0x06, 64 + 12)},
     heldNote(kRecorder, 69, 0.5),
     [](const Stereo& s) { return frequency(s.slice(0.2, 0.5)); },
     1.98,
     2.02},
    {"TransposeFifthDown",
     {xg(0, 0, 0x06, 64 - 7)},
     heldNote(kRecorder, 69, 0.5),
     [](const Stereo& s) { return frequency(s.slice(0.2, 0.5)); },
     0.66,
     0.675},
    // The piano dies away faster with a short decay: its level late in the note against its start.
    {"DecayShort",
     {xg(8, 0, 0x1B, 0)},
     heldNote(kVibraphone, 60, 1.0),
     [](const Stereo& s) { return rms(s.slice(0.7, 1.0)) / rms(s.slice(0.02, 0.2)); },
     0.0,
     0.5},
    {"DecayLong",
     {xg(8, 0, 0x1B, 127)},
     heldNote(kVibraphone, 60, 1.0),
     [](const Stereo& s) { return rms(s.slice(0.7, 1.0)) / rms(s.slice(0.02, 0.2)); },
     1.3,
     100},
    // What is left of the note 0.2 to 0.5 s after its release.
    {"ReleaseLong",
     {cc(72, 127), cc(91, 0)},
     heldNote(kRecorder, 69, 0.3, 0.5),
     [](const Stereo& s) { return rms(s.slice(0.5, 0.8)) / rms(s.slice(0.1, 0.3)); },
     2.5,
     1e9},
    {"BrightnessDown",
     {cc(74, 10)},
     heldNote(kPiano, 60, 0.5),
     [](const Stereo& s) { return brightness(s.slice(0.05, 0.5)); },
     0.0,
     0.7},
    {"HarmonicContentUp",
     {cc(71, 127)},
     heldNote(kPiano, 60, 0.5),
     [](const Stereo& s) { return brightness(s.slice(0.05, 0.5)); },
     1.1,
     1e9},
    {"VibratoDepth",
     {cc(99, 1), cc(98, 9), cc(6, 127), cc(101, 127), cc(100, 127)},
     heldNote(kRecorder, 69, 1.0),
     [](const Stereo& s) { return pitchSpread(s.slice(0.5, 1.0)) + 1; },
     5.0,
     1e9},
    {"VibratoRate",
     {cc(99, 1), cc(98, 9), cc(6, 127), cc(99, 1), cc(98, 8), cc(6, 127), cc(101, 127), cc(100, 127)},
     heldNote(kRecorder, 69, 1.0),
     [](const Stereo& s) { return pitchSpread(s.slice(0.5, 1.0)) + 1; },
     5.0,
     1e9},
    // Portamento: 20 to 70 ms after the second note the pitch is still on its way up from 220 Hz.
    {"Portamento",
     {cc(5, 64), cc(65, 127)},
     [](Synth& synth) {
         synth.send(program(kRecorder));
         synth.send(on(57));
         synth.play(0.3);
         synth.send(on(69));
         synth.send(off(57));
         synth.play(0.3);
     },
     [](const Stereo& s) { return pitch(s.slice(0.36, 0.41)); },
     0.55,
     0.9},
    // Portamento control: the first note glides up from the key it names.
    {"PortamentoControl",
     {cc(5, 80), cc(65, 127), cc(84, 57)},
     heldNote(kRecorder, 69, 0.3),
     [](const Stereo& s) { return test::dominantFrequency(s.slice(0.08, 0.13), 150, 500, kRate, 2); },
     0.55,
     0.9},
    // Reverb types: a short piano note, the tail 0.5 to 1 s after it against the note itself.
    {"ReverbRoom1AgainstHall1",
     {effectType(0x00, 0x02, 0x00), cc(91, 127)},
     heldNote(kPiano, 60, 0.15, 1.0),
     [](const Stereo& s) { return rms(s.slice(0.65, 1.15)) / rms(s.slice(0.0, 0.15)); },
     0.0,
     0.6},
    {"ReverbSend",
     {cc(91, 127)},
     heldNote(kPiano, 60, 0.15, 1.0),
     [](const Stereo& s) { return rms(s.slice(0.65, 1.15)) / rms(s.slice(0.0, 0.15)); },
     2.0,
     1e9},
    // Chorus and flanger on a steady sine: the delayed copies beat against it.
    {"Flanger",
     {effectType(0x20, 0x43, 0x00), cc(93, 127)},
     sine(1.0),
     [](const Stereo& s) { return levelModulation(s.slice(0.3, 1.0)) + 0.01; },
     3.0,
     1e9},
    {"ChorusSend",
     {cc(93, 127)},
     sine(1.0),
     [](const Stereo& s) { return levelModulation(s.slice(0.3, 1.0)) + 0.01; },
     3.0,
     1e9},
    // Velocity sense: with more depth a soft note comes nearer a hard one (the hard one cannot rise).
    {"VelocityDepthUp",
     {xg(8, 0, 0x0C, 127)},
     [](Synth& synth) {
         synth.send(program(kRecorder));
         synth.send(on(69, 30));
         synth.play(0.4);
         synth.send(off(69));
         synth.send(on(72, 127));
         synth.play(0.4);
     },
     [](const Stereo& s) { return rms(s.slice(0.1, 0.4)) / rms(s.slice(0.5, 0.8)); },
     1.5,
     1e9},
    {"VelocityDepthDown",
     {xg(8, 0, 0x0C, 32)},
     heldNote(kRecorder, 69, 0.4),
     [](const Stereo& s) { return rms(s.slice(0.1, 0.4)); },
     0.1,
     0.7},
    {"VelocityOffsetUp",
     {xg(8, 0, 0x0D, 100)},
     [](Synth& synth) {
         synth.send(program(kRecorder));
         synth.send(on(69, 30));
         synth.play(0.4);
     },
     [](const Stereo& s) { return rms(s.slice(0.1, 0.4)); },
     1.5,
     1e9},
    {"DryLevelDown",  // with the variation's system connection, where the dry level acts
     {xg(2, 1, 0x5A, 1), xg(8, 0, 0x11, 32)},
     heldNote(kRecorder, 69, 0.4),
     [](const Stereo& s) { return rms(s.slice(0.1, 0.4)); },
     0.0,
     0.3},
    {"Volume",
     {cc(7, 40)},
     heldNote(kRecorder, 69, 0.4),
     [](const Stereo& s) { return rms(s.slice(0.1, 0.4)); },
     0.0,
     0.3},
    {"ModulationWheel",
     {cc(1, 127)},
     heldNote(kRecorder, 69, 1.0),
     [](const Stereo& s) { return pitchSpread(s.slice(0.5, 1.0)) + 1; },
     3.0,
     1e9},
    {"ModulationWheelPitchDepth",
     {xg(8, 0, 0x20, 60), cc(1, 127)},
     heldNote(kRecorder, 69, 1.0),
     [](const Stereo& s) { return pitchSpread(s.slice(0.5, 1.0)) + 1; },
     10.0,
     1e9},
    // With the part's pitch depth at 0 the wheel brings no vibrato of the SoundFont's own.
    {"ModulationWheelWithoutPitchDepth",
     {xg(8, 0, 0x20, 0), cc(1, 127)},
     heldNote(kRecorder, 69, 1.0),
     [](const Stereo& s) { return pitchSpread(s.slice(0.5, 1.0)) + 1; },
     0.5,
     1.5},
    {"ModulationWheelAmpDepth",
     {xg(8, 0, 0x22, 127), cc(1, 127)},
     heldNote(kRecorder, 69, 1.0),
     [](const Stereo& s) { return levelModulation(s.slice(0.3, 1.0)); },
     3.0,
     1e9},
    {"Sustain",
     {cc(64, 127), cc(91, 0)},
     heldNote(kRecorder, 69, 0.3, 0.5),
     [](const Stereo& s) { return rms(s.slice(0.5, 0.8)) / rms(s.slice(0.1, 0.3)); },
     5.0,
     1e9},
    {"AttackSlow",
     {cc(73, 127)},
     heldNote(kRecorder, 69, 0.5),
     [](const Stereo& s) { return rms(s.slice(0.0, 0.05)) / rms(s.slice(0.4, 0.5)); },
     0.0,
     0.5},
    // The pitch envelope's initial level: the note starts below its pitch and rises to it.
    {"PitchEnvelopeStartsLow",
     {xg(8, 0, 0x69, 0)},
     heldNote(kRecorder, 69, 0.5),
     [](const Stereo& s) { return pitch(s.slice(0.01, 0.06)); },
     0.6,
     0.95},
    {"PitchEnvelopeReturns",
     {xg(8, 0, 0x69, 0)},
     heldNote(kRecorder, 69, 0.5),
     [](const Stereo& s) { return pitch(s.slice(0.3, 0.5)); },
     0.99,
     1.01},
    {"SoftPedalQuieter",
     {cc(67, 127)},
     heldNote(kPiano, 60, 0.5),
     [](const Stereo& s) { return rms(s.slice(0.05, 0.5)); },
     0.0,
     0.8},
    {"SoftPedalDarker",
     {cc(67, 127)},
     heldNote(kPiano, 60, 0.5),
     [](const Stereo& s) { return brightness(s.slice(0.05, 0.5)); },
     0.0,
     0.9},
    {"PitchBendWithSensitivity",
     {cc(101, 0), cc(100, 0), cc(6, 6), cc(101, 127), cc(100, 127), {0xE0, 0, 96}},
     heldNote(kRecorder, 69, 0.5),
     [](const Stereo& s) { return frequency(s.slice(0.2, 0.5)); },
     1.18,
     1.20},
};

INSTANTIATE_TEST_SUITE_P(Controls, XgSoundTest, ::testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A transpose changed while a note is held: its note-off still ends it.
TEST(XgTranspose, ANoteTransposedWhileHeldIsStillReleased) {
    Synth synth;
    synth.send(cc(91, 0));
    synth.send(program(kRecorder));
    synth.send(xg(0, 0, 0x06, 64 + 12));
    synth.send(on(69));
    synth.play(0.3);
    synth.send(xg(0, 0, 0x06, 64));
    synth.send(off(69));
    synth.play(0.6);
    const double held = rms(synth.sound().slice(0.1, 0.3));
    EXPECT_NEAR(pitch(synth.sound().slice(0.1, 0.3)) / 880, 1.0, 0.01);
    EXPECT_LT(rms(synth.sound().slice(0.7, 0.9)), held * 0.1) << "the note played an octave up must stop";
}

// Panpot "Rnd": each note is placed somewhere else; at the centre every note stays there.
TEST(XgPan, RandomPanPlacesEachNoteElsewhere) {
    const auto spread = [](int pan) {
        Synth synth;
        synth.send(cc(91, 0));
        synth.send(program(kRecorder));
        synth.send(xg(8, 0, 0x0E, pan));
        std::vector<double> shares;
        for (int i = 0; i < 6; ++i) {
            const double from = synth.sound().left.size() / kRate;
            synth.send(on(69));
            synth.play(0.1);
            synth.send(off(69));
            synth.play(0.05);
            const double l = rms(synth.sound().slice(from + 0.02, from + 0.1, 0));
            const double r = rms(synth.sound().slice(from + 0.02, from + 0.1, 1));
            shares.push_back(r / (l + r));
        }
        return *std::max_element(shares.begin(), shares.end()) -
               *std::min_element(shares.begin(), shares.end());
    };
    EXPECT_LT(spread(64), 0.05);
    EXPECT_GT(spread(0), 0.25);
}

struct PanCase {
    const char* name;
    Bytes pan;
    double rightOverLeftDb;  // the right side against the left, in dB
    double tolerance;        // dB; for a hard side: at least this far (the other side is silent)
};

void PrintTo(const PanCase& c, std::ostream* out) { *out << c.name; }

class MonoPanTest : public ::testing::TestWithParam<PanCase> {};

// A mono voice is placed by the part's pan alone: hard left, centred, hard right.
TEST_P(MonoPanTest, AMonoVoiceSitsWhereThePanSays) {
    const PanCase& c = GetParam();
    Synth synth;
    synth.send(cc(91, 0));
    synth.send(c.pan);
    heldNote(kTrumpet, 60, 0.5)(synth);
    const double l = rms(synth.sound().slice(0.1, 0.5, 0)), r = rms(synth.sound().slice(0.1, 0.5, 1));
    ASSERT_GT(l + r, 1e-3);
    if (c.rightOverLeftDb > 0) {
        EXPECT_LT(l, r * std::pow(10, -c.tolerance / 20)) << "left " << l << ", right " << r;
    } else if (c.rightOverLeftDb < 0) {
        EXPECT_LT(r, l * std::pow(10, -c.tolerance / 20)) << "left " << l << ", right " << r;
    } else {
        EXPECT_NEAR(dbfs(r) - dbfs(l), 0, c.tolerance);
    }
}

const PanCase kPanCases[] = {
    {"Controller0", cc(10, 0), -1, 60},
    {"Controller64", cc(10, 64), 0, 0.5},
    {"Controller127", cc(10, 127), 1, 60},
    {"PanpotL63", xg(8, 0, 0x0E, 1), -1, 60},
    {"PanpotCentre", xg(8, 0, 0x0E, 64), 0, 0.5},
    {"PanpotR63", xg(8, 0, 0x0E, 127), 1, 60},
    {"NoPanSent", cc(7, 100), 0, 0.5},
};

INSTANTIATE_TEST_SUITE_P(Part, MonoPanTest, ::testing::ValuesIn(kPanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Panpot R63 moves a centred piano note (a stereo pair of samples, its right one the louder) to the right:
// twice as loud on the right as on the left, at least.
TEST(XgPan, PanpotRightMovesAPianoNoteRightByAtLeastTwice) {
    const auto rightOverLeft = [](int pan) {
        Synth synth;
        synth.send(cc(91, 0));
        synth.send(xg(8, 0, 0x0E, pan));
        heldNote(kPiano, 60, 0.5)(synth);
        return rms(synth.sound().slice(0.05, 0.5, 1)) / rms(synth.sound().slice(0.05, 0.5, 0));
    };
    const double centre = rightOverLeft(64), right = rightOverLeft(127);
    EXPECT_GE(right, 2.0) << "right against left";
    EXPECT_GT(right, centre * 1.4) << centre << " -> " << right;
}

// A key struck again while its first note still rings out (a long release, Panpot "Rnd" placing each note
// elsewhere, Release Level moving the released pitch) leaves that note as it was: its place and its pitch
// are the same whether or not the key is struck again, by the difference of the two renders.
TEST(XgPan, AKeyStruckAgainLeavesTheReleasingNoteWhereItWas) {
    const auto render = [](bool again) {
        Synth synth;
        synth.send(cc(91, 0));
        synth.send(cc(72, 127));  // a long release
        synth.send(xg(8, 0, 0x0E, 0));
        synth.send(xg(8, 0, 0x6B, 127));  // and the pitch rising after the release
        synth.send(program(kTrumpet));
        synth.send(on(60));
        synth.play(0.3);
        synth.send(off(60));
        synth.play(0.1);
        if (again) synth.send(on(60, 1));  // the quietest note: the first one's release dominates
        synth.play(0.3);
        return synth.sound();
    };
    const Stereo once = render(false), twice = render(true);
    // Where the first note sits once the key is struck again, against where it sat alone.
    const double l = rms(once.slice(0.45, 0.7, 0)), r = rms(once.slice(0.45, 0.7, 1));
    ASSERT_GT(l + r, 1e-3) << "the first note still sounds";
    std::vector<float> dl = twice.slice(0.45, 0.7, 0), dr = twice.slice(0.45, 0.7, 1);
    const std::vector<float> ol = once.slice(0.45, 0.7, 0), orr = once.slice(0.45, 0.7, 1);
    for (std::size_t i = 0; i < dl.size(); ++i) {
        dl[i] -= ol[i];
        dr[i] -= orr[i];
    }
    // What the second note adds is small against the first note: its velocity is 1.
    EXPECT_LT(rms(dl) + rms(dr), 0.25 * (l + r)) << "the first note moved";
}

// Panpot moves a note that is already sounding.
TEST(XgPan, PanpotMovesAHeldNote) {
    for (int programNumber : {kRecorder, kTrumpet}) {
        Synth synth;
        synth.send(cc(91, 0));
        synth.send(program(programNumber));
        synth.send(on(57));
        synth.play(0.3);
        synth.send(xg(8, 0, 0x0E, 127));
        synth.play(0.3);
        const double before = rms(synth.sound().slice(0.1, 0.3, 1)) /
                              (rms(synth.sound().slice(0.1, 0.3, 0)) + rms(synth.sound().slice(0.1, 0.3, 1)));
        const double after = rms(synth.sound().slice(0.4, 0.6, 1)) /
                             (rms(synth.sound().slice(0.4, 0.6, 0)) + rms(synth.sound().slice(0.4, 0.6, 1)));
        EXPECT_GT(after, before + 0.15) << "program " << programNumber << ": " << before << " -> " << after;
    }
}

// The pitch envelope plays on the modulation envelope of a zone that leaves it free, even one with its own
// release time (the Ocarina's); a zone that sweeps its filter with its own envelope (the Tinker Bell's)
// keeps that sweep as it is, whatever the pitch envelope's levels.
TEST(XgPitchEnvelope, LeavesTheZonesOwnEnvelopesAlone) {
    const auto render = [](int programNumber, const std::vector<Bytes>& settings) {
        Synth synth;
        synth.send(cc(91, 0));
        for (const Bytes& m : settings) synth.send(m);
        heldNote(programNumber, 69, 0.6, 0.2)(synth);
        return synth.sound();
    };
    const std::vector<Bytes> levels = {xg(8, 0, 0x69, 0), xg(8, 0, 0x6B, 127)};
    const Stereo plain = render(kTinkerBell, {}), moved = render(kTinkerBell, levels);
    for (double t = 0.0; t < 0.6; t += 0.1) {
        EXPECT_NEAR(moved.brightness(t, t + 0.1) / plain.brightness(t, t + 0.1), 1.0, 0.05) << "at " << t;
        EXPECT_NEAR(moved.level(t, t + 0.1) / plain.level(t, t + 0.1), 1.0, 0.05) << "at " << t;
    }
    // The Ocarina's glides last about the pitch envelope's 0.1 s, not the hundredfold of it that an offset
    // of the zone's own times would give: up from the initial level, and after the release up to the
    // release level.
    const Stereo ocarina = render(kOcarina, {cc(72, 127), xg(8, 0, 0x69, 0), xg(8, 0, 0x6B, 127)});
    EXPECT_LT(pitch(ocarina.slice(0.0, 0.03)), 0.9 * 440) << "starts low";
    EXPECT_NEAR(pitch(ocarina.slice(0.1, 0.13)) / 440, 1.0, 0.01) << "and is at its pitch after 0.1 s";
    EXPECT_NEAR(pitch(ocarina.slice(0.3, 0.6)) / 440, 1.0, 0.01);
    ASSERT_GT(ocarina.level(0.7, 0.8), 1e-3) << "still sounding after the release";
    EXPECT_GT(pitch(ocarina.slice(0.7, 0.8)), 440 * std::exp2(300.0 / 1200)) << "then rises";
}

// The sostenuto pedal holds the notes sounding when it goes down, not the ones played after.
TEST(XgPedals, SostenutoHoldsOnlyTheNotesItCaught) {
    Synth synth;
    synth.send(cc(91, 0));
    synth.send(program(kRecorder));
    synth.send(on(57));  // 220 Hz
    synth.play(0.1);
    synth.send(cc(66, 127));
    synth.send(on(69));  // 440 Hz
    synth.play(0.2);
    synth.send(off(57));
    synth.send(off(69));
    synth.play(0.5);
    const std::vector<float> after = synth.sound().slice(0.5, 0.8);
    ASSERT_GT(rms(after), 1e-3);
    // What is left at 440 Hz is the held note's own second partial.
    EXPECT_GT(test::powerAt(after, 220, kRate), 20 * test::powerAt(after, 440, kRate));
}

// One forte note stands clearly out of the noise floor without crowding the top; a loud chord still fits.
TEST(XgLevel, AForteNotePeaksBetweenMinus12AndMinus6DbfsAndAFullChordDoesNotClip) {
    Synth note;
    note.send(cc(7, 100));  // the volume after Reset Options
    note.send(on(60));
    note.play(1.0);
    const double notePeak = dbfs(peak(note.sound()));
    EXPECT_GE(notePeak, -12.0);
    EXPECT_LE(notePeak, -6.0);

    Synth chord;
    chord.send(cc(7, 127));
    for (int key : {60, 64, 67, 72}) chord.send(on(key));
    chord.play(1.0);
    const double chordPeak = dbfs(peak(chord.sound()));
    EXPECT_LT(chordPeak, -0.5);
    std::cout << "forte note " << notePeak << " dBFS, full chord " << chordPeak << " dBFS\n";
}

// Every entry of the four voice lists sounds when chosen from its list.
TEST(XgVoices, EveryVoiceOfEveryListSounds) {
    struct List {
        const char* file;
        int bankMsb;
        int key;
    };
    for (const List& list : {List{"INS.TXT", 0, 60}, List{"SFX.TXT", 64, 60}, List{"DRUM.TXT", 127, 38},
                             List{"VL.TXT", 81, 60}}) {
        const QList<VoiceRow> rows = readVoiceList(QString(":/data/") + list.file);
        ASSERT_FALSE(rows.isEmpty()) << list.file;
        Synth synth;
        synth.send(cc(91, 0));
        synth.send(cc(0, list.bankMsb));
        for (const VoiceRow& row : rows) {
            synth.send(cc(32, row.bank));
            synth.send(program(row.program));
            synth.send(on(list.key));
            const std::size_t from = synth.sound().left.size();
            synth.play(0.04);
            synth.send(cc(120, 0));  // all sound off before the next voice
            const std::vector<float> played(synth.sound().left.begin() + from, synth.sound().left.end());
            EXPECT_GT(rms(played), 1e-5) << list.file << ": " << row.name.toStdString();
        }
    }
}

}  // namespace
}  // namespace keyvora
