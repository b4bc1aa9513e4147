// SPDX-License-Identifier: GPL-3.0-or-later
// What the VL part does around its physical model, heard with a stand-in model that sounds a plain sine:
// a broken model is cleared and its block is silent, a voice change, XG System On and all sound off
// leave nothing behind, a new note's set-up is spread over the periods, a new note during a release
// does not click, controllers 123 and 120 release and cut, volume and expression glide, pan places the
// voice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/AudioMeasure.h"
#include "synth/vl/FakeVlModel.h"
#include "synth/vl/VlEngine.h"

namespace keyvora::test {
namespace {

constexpr double kRate = 48000;

/// Org-Squeeze (a free reed) and Gtr-JazzGtr (a plucked string, no breath noise of its own).
constexpr int kSqueezeProgram = 21, kJazzGuitarProgram = 26, kVlBank = 112;

/// A VL part on stand-in models, rendered period by period.
struct FakeVlPart {
    explicit FakeVlPart(bool blown = false, int setUpSteps = 0)
        : engine(kRate, fakeVlModels(log, blown, setUpSteps, &models)) {}

    /// The chosen voice without breath noise, scream or growl: nothing but the stand-in's sine sounds.
    void choose(int program) {
        engine.vlProgram(kVlBank, program);
        engine.vlParameter(0x0A, 0);  // Scream
        engine.vlParameter(0x0C, 0);  // Breath
    }
    void play(double seconds, int period = 256) {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        const std::size_t start = left.size();
        left.resize(start + frames);
        right.resize(start + frames);
        for (std::size_t done = 0; done < frames; done += static_cast<std::size_t>(period)) {
            const int count = static_cast<int>(std::min<std::size_t>(period, frames - done));
            engine.process(left.data() + start + done, right.data() + start + done, count);
        }
    }
    std::vector<float> slice(double from, double to) const {
        const auto first = std::min(left.size(), static_cast<std::size_t>(from * kRate));
        const auto last = std::min(left.size(), static_cast<std::size_t>(to * kRate));
        return {left.begin() + static_cast<std::ptrdiff_t>(first),
                left.begin() + static_cast<std::ptrdiff_t>(last)};
    }

    FakeVlLog log;
    std::array<FakeVlModel*, kVlFamilyCount> models{};
    VlEngine engine;
    std::vector<float> left, right;
};

/// The largest step from one sample to the next: a click is a step far beyond the sine's own.
double largestStep(const std::vector<float>& samples) {
    double most = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        most = std::max(most, double(std::abs(samples[i] - samples[i - 1])));
    return most;
}

struct Poison {
    const char* name;
    double value;
};

class VlGuard : public ::testing::TestWithParam<Poison> {};

// A model that gives a sample that is not finite, or far beyond full scale, is caught in the block it
// happens: the block is silent on both channels, the clearing is counted, and the next note sounds as
// from a part just made (nothing of the broken sound is left in the EQ, the DC blocker or the smoothers).
TEST_P(VlGuard, ABrokenModelIsClearedAndItsBlockIsSilent) {
    FakeVlPart broken, fresh;
    broken.choose(kSqueezeProgram);
    broken.engine.vlNoteOn(60, 100);
    broken.play(0.2, 128);
    ASSERT_GT(rms(broken.slice(0.1, 0.2)), 0.05);
    broken.models[static_cast<std::size_t>(VlFamily::FreeReed)]->breakIn(40, GetParam().value);
    std::vector<float> left(128, 0.0f), right(128, 0.0f);
    broken.engine.process(left.data(), right.data(), 128);
    EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 128) << "the broken block sounds";
    EXPECT_EQ(std::count(right.begin(), right.end(), 0.0f), 128) << "the broken block sounds";
    EXPECT_EQ(broken.engine.clearings(), 1u);
    EXPECT_FALSE(broken.engine.sounding());

    broken.left.clear();
    broken.engine.vlNoteOn(64, 100);
    broken.play(0.3, 128);
    fresh.choose(kSqueezeProgram);
    fresh.engine.vlNoteOn(64, 100);
    fresh.play(0.3, 128);
    EXPECT_TRUE(
        std::all_of(broken.left.begin(), broken.left.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_EQ(broken.left, fresh.left) << "the next note carries what the broken one left";
    EXPECT_EQ(fresh.engine.clearings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Samples, VlGuard,
                         ::testing::Values(Poison{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                           Poison{"Infinity", std::numeric_limits<double>::infinity()},
                                           Poison{"Runaway", 1e6}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Clearing {
    const char* name;
    void (*clear)(VlEngine&);
};

class VlClearing : public ::testing::TestWithParam<Clearing> {};

// After a voice change, XG System On, all sound off or the part's silence, the next note of the guitar
// sounds exactly as the first note of a part just made: no filter, smoother or note is left over.
TEST_P(VlClearing, NothingOfTheSoundBeforeIsLeft) {
    FakeVlPart used, fresh;
    used.choose(kSqueezeProgram);
    used.engine.vlEqDepth(127);
    used.engine.vlNoteOn(60, 127);
    used.engine.vlNoteOn(62, 127);  // a held key under the sounding one
    used.play(0.2, 128);
    ASSERT_GT(rms(used.slice(0.1, 0.2)), 0.05);
    GetParam().clear(used.engine);
    used.play(0.05, 128);
    EXPECT_LT(rms(used.slice(0.2 + 128 / kRate, 0.25)), 1e-6) << "still sounding";
    used.engine.vlEqDepth(64);
    used.choose(kJazzGuitarProgram);
    used.left.clear();
    used.engine.vlNoteOn(67, 100);
    used.play(0.3, 128);
    fresh.choose(kJazzGuitarProgram);
    fresh.engine.vlNoteOn(67, 100);
    fresh.play(0.3, 128);
    EXPECT_GT(rms(fresh.left), 0.05);
    EXPECT_EQ(used.left, fresh.left);
}

INSTANTIATE_TEST_SUITE_P(
    Events, VlClearing,
    ::testing::Values(Clearing{"VoiceChange", [](VlEngine& e) { e.vlProgram(kVlBank, kJazzGuitarProgram); }},
                      Clearing{"XgSystemOn", [](VlEngine& e) { e.vlReset(); }},
                      Clearing{"AllSoundOff", [](VlEngine& e) { e.vlController(120, 0); }},
                      Clearing{"BackToTheSoundFont", [](VlEngine& e) { e.vlSilence(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A note whose set-up needs 15,000 steps of its model, with a hard tongue besides (0.15 s of the model
// run silently), is spread over short periods: no 64-frame period (1.3 ms at 48 kHz) does more than
// 3,000 steps, a fifth of the set-up, and the note sounds within 15 periods (20 ms). A hundred note-ons
// queued in one period cost no more than one.
TEST(VlWork, ANoteOnsSetUpIsSpreadOverThePeriods) {
    constexpr long kMostPerPeriod = 3000;
    FakeVlPart part(/*blown=*/true, /*setUpSteps=*/15000);
    part.choose(kSqueezeProgram);
    part.engine.vlParameter(0x08, 127);  // Tonguing: the hardest tongue
    std::vector<float> left(64), right(64);
    const auto period = [&] {
        const long before = part.log.ticks + part.log.primed;
        std::fill(left.begin(), left.end(), 0.0f);
        part.engine.process(left.data(), right.data(), 64);
        return part.log.ticks + part.log.primed - before;
    };
    part.engine.vlNoteOn(60, 100);
    long most = 0;
    int sounding = -1;
    for (int i = 0; i < 40; ++i) {
        most = std::max(most, period());
        if (sounding < 0 && std::any_of(left.begin(), left.end(), [](float s) { return s != 0.0f; }))
            sounding = i;
    }
    EXPECT_LE(most, kMostPerPeriod);
    EXPECT_GE(part.log.primed, 15000) << "the set-up was skipped";
    EXPECT_GE(sounding, 0);
    EXPECT_LT(sounding, 15);

    part.engine.vlNoteOff(60);
    for (int key = 20; key < 120; ++key) {
        part.engine.vlNoteOn(key, 100);
        part.engine.vlNoteOff(key);
    }
    part.engine.vlNoteOn(60, 100);
    EXPECT_LE(period(), kMostPerPeriod);
}

// A note played while the last one is in its release starts without a step in the sound: the old note
// fades out in a few milliseconds instead of being cut.
TEST(VlPlaying, ANewNoteDuringAReleaseDoesNotClick) {
    FakeVlPart part;
    part.choose(kSqueezeProgram);
    part.engine.vlNoteOn(60, 127);
    part.play(0.3);
    part.engine.vlNoteOff(60);
    part.play(0.03);
    part.engine.vlNoteOn(67, 127);
    part.play(0.3);
    // A held sine's own steps are largest at its peaks; the two notes' are the measure of no click.
    const double held = std::max(largestStep(part.slice(0.2, 0.3)), largestStep(part.slice(0.5, 0.6)));
    const double around = largestStep(part.slice(0.3, 0.4));
    std::cout << "largest step: held " << held << ", around the new note " << around << "\n";
    EXPECT_GT(rms(part.slice(0.45, 0.6)), 0.5 * rms(part.slice(0.2, 0.3))) << "the new note sounds";
    EXPECT_LT(around, 1.2 * held);
}

// Controller 123 (all notes off) lets the note end as its key's release would; controller 120 (all sound
// off) silences it from the next period.
TEST(VlPlaying, Controller123ReleasesAndController120Cuts) {
    FakeVlPart released, cut;
    for (FakeVlPart* part : {&released, &cut}) {
        part->choose(kSqueezeProgram);
        part->engine.vlNoteOn(60, 100);
        part->play(0.3);
    }
    released.engine.vlController(123, 0);
    cut.engine.vlController(120, 0);
    released.play(0.5);
    cut.play(0.5);
    const double held = rms(released.slice(0.2, 0.3));
    EXPECT_GT(rms(released.slice(0.3, 0.31)), 0.5 * held) << "123 cut the sound";
    EXPECT_LT(rms(released.slice(0.6, 0.8)), 1e-4 * held) << "123 did not end the note";
    EXPECT_FALSE(released.engine.sounding());
    const std::vector<float> after = cut.slice(0.3, 0.8);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0.0f), static_cast<long>(after.size()))
        << "120 did not cut";
}

// Volume (7) and expression (11) dropped from 127 to 0 between two long periods glide down inside the
// next one instead of stepping at its start, and are all but silent by its end.
TEST(VlPlaying, VolumeAndExpressionGlidePerSample) {
    for (int controller : {7, 11}) {
        FakeVlPart part;
        part.choose(kSqueezeProgram);
        part.engine.vlController(7, 127);
        part.engine.vlNoteOn(60, 127);
        part.play(1024 * 20 / kRate, 1024);
        const double held = largestStep(part.slice(0.2, 20 * 1024 / kRate));
        part.engine.vlController(controller, 0);
        part.play(1024 * 2 / kRate, 1024);
        const std::vector<float> next = part.slice(19 * 1024 / kRate, 21 * 1024 / kRate);
        EXPECT_LT(largestStep(next), 1.2 * held) << controller << " steps";
        EXPECT_LT(rms(part.slice(20 * 1024 / kRate + 0.02, 21 * 1024 / kRate)),
                  0.05 * rms(part.slice(0.2, 0.4)))
            << controller;
    }
}

struct PanCase {
    int pan;
    double leftOverRightDb;  // +inf: the right channel silent; −inf: the left
};

class VlPan : public ::testing::TestWithParam<PanCase> {};

// Controller 10 places the voice: 0 hard left, 64 in the middle, 127 hard right.
TEST_P(VlPan, PanPlacesTheVoice) {
    FakeVlPart part;
    part.choose(kSqueezeProgram);
    part.engine.vlController(10, GetParam().pan);
    part.engine.vlNoteOn(60, 100);
    part.play(0.4);
    const std::vector<float> right(part.right.begin() + 9600, part.right.end());
    const double left = rms(part.slice(0.2, 0.4)), rightLevel = rms(right);
    const double expected = GetParam().leftOverRightDb;
    if (std::isinf(expected)) {
        const double loud = expected > 0 ? left : rightLevel, quiet = expected > 0 ? rightLevel : left;
        EXPECT_GT(loud, 0.05);
        EXPECT_LT(quiet, 1e-6 * loud);
    } else {
        EXPECT_NEAR(20 * std::log10(left / rightLevel), expected, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, VlPan,
                         ::testing::Values(PanCase{0, std::numeric_limits<double>::infinity()},
                                           PanCase{64, 0.0},
                                           PanCase{127, -std::numeric_limits<double>::infinity()}),
                         [](const auto& info) { return "Pan" + std::to_string(info.param.pan); });

}  // namespace
}  // namespace keyvora::test
