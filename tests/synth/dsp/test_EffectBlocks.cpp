// SPDX-License-Identifier: GPL-3.0-or-later
// The variation and chorus blocks rendered offline: each type's signature at XG's default parameters
// (the expected figures are XG's published defaults), the type rules, and the change of type.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "synth/dsp/EffectBlocks.h"
#include "synth/dsp/Signals.h"

namespace keyvora::test {
namespace {

double db(double ratio) { return 20 * std::log10(ratio); }

// A delay type: the first repeat on each side at XG's default time, and the next repeat (one feedback loop
// later) quieter but there.
struct Repeats {
    double firstMs, loopMs;
};
void expectDelay(EffectBlock& block, Repeats left, Repeats right) {
    const Stereo out = render(block, frames(2.5), impulse());
    for (auto [side, repeats] : {std::pair{&out.left, left}, std::pair{&out.right, right}}) {
        const auto [expected, loopMs] = repeats;
        const int first = firstAbove(*side, 0.05f);
        ASSERT_GE(first, 0);
        EXPECT_NEAR(ms(first), expected, 2.0);
        const double p1 = peak(*side, first, first + frames(0.004));
        const int next = first + frames(loopMs / 1000);
        const double p2 = peak(*side, next - frames(0.002), next + frames(0.004));
        EXPECT_GT(p2, 0.02 * p1) << "a repeat after " << loopMs << " ms";
        EXPECT_LT(p2, p1) << "the repeats decay";
    }
}

// An LFO that moves the level: its rate measured from the output's envelope; Auto Pan also moves it
// between the sides (the sides' envelopes run against each other).
void expectLevelLfo(EffectBlock& block, double hz, bool pans) {
    const Stereo out = render(block, frames(4.0), sine(1000, 0.5));
    const int window = frames(0.005);
    const auto left = envelope(out.left, window);
    const auto right = envelope(out.right, window);
    const std::vector<double> settled(left.begin() + 20, left.end());
    EXPECT_NEAR(strongest(settled, 200.0, 1.0, 12.0, 0.02), hz, hz * 0.1);
    const auto [lo, hi] = std::minmax_element(settled.begin(), settled.end());
    EXPECT_GT(db(*hi / *lo), 3.0) << "the level moves";
    double meanL = 0, meanR = 0;
    for (std::size_t i = 20; i < left.size(); ++i) meanL += left[i], meanR += right[i];
    meanL /= left.size() - 20;
    meanR /= right.size() - 20;
    double correlation = 0;
    for (std::size_t i = 20; i < left.size(); ++i) correlation += (left[i] - meanL) * (right[i] - meanR);
    if (pans)
        EXPECT_LT(correlation, 0) << "the sides move against each other";
    else
        EXPECT_GT(correlation, 0) << "the sides move together";
}

// Drive: a clean 500 Hz sine comes out with its harmonics at least -20 dB under the fundamental.
void expectHarmonics(EffectBlock& block) {
    const Stereo out = render(block, frames(1.0), sine(500, 0.5));
    const int from = frames(0.5), count = frames(0.4);
    const double fundamental = magnitude(out.left, from, count, 500);
    double harmonics = 0;
    for (int h = 2; h <= 10; ++h) harmonics += std::pow(magnitude(out.left, from, count, 500.0 * h), 2);
    EXPECT_GT(db(std::sqrt(harmonics) / fundamental), -20.0);
}

// An EQ: the gain at each probe frequency.
void expectGains(std::function<std::unique_ptr<EffectBlock>()> make,
                 std::vector<std::pair<double, double>> bands) {
    for (auto [hz, gainDb] : bands) {
        auto block = make();
        const Stereo out = render(*block, frames(0.6), sine(hz, 0.1));
        const double got = db(magnitude(out.left, frames(0.3), frames(0.2), hz) / 0.1);
        EXPECT_NEAR(got, gainDb, 1.0) << hz << " Hz";
    }
}

// A phaser: the deepest notch of its response to noise, at two moments half an LFO period apart.
void expectMovingNotches(EffectBlock& block) {
    auto source = noise(0.3);
    std::vector<float> in(frames(2.0));
    for (float& s : in) s = source(0);
    const Stereo out = render(block, in.size(), [&](int i) { return in[i]; });
    const int n = 2048;
    auto notch = [&](double at) {
        const auto x = spectrum(in, frames(at), n), y = spectrum(out.left, frames(at), n);
        double deepest = 1e9, hz = 0;
        for (int k = 6; k < n / 2 - 4; ++k) {  // above 140 Hz, smoothed over 5 bins
            double ratio = 0;
            for (int j = -2; j <= 2; ++j) ratio += y[k + j] / (x[k + j] + 1e-9);
            if (ratio < deepest) deepest = ratio, hz = k * kRate / n;
        }
        return hz;
    };
    const double a = notch(0.1), b = notch(1.55);
    EXPECT_GT(std::max(a, b) / std::min(a, b), 1.25) << a << " Hz, then " << b << " Hz";
}

// Auto Wah: the spectral centroid of its output rises with the input's level.
void expectCentroidFollowsLevel(std::function<std::unique_ptr<EffectBlock>()> make) {
    auto centroid = [&](double level) {
        auto block = make();
        const Stereo out = render(*block, frames(2.0), noise(level));
        double weighted = 0, total = 0;
        for (int at = frames(0.3); at + 4096 < frames(2.0); at += 4096) {
            const auto m = spectrum(out.left, at, 4096);
            for (std::size_t k = 1; k < m.size(); ++k) weighted += k * m[k] * m[k], total += m[k] * m[k];
        }
        return weighted / total * kRate / 4096;
    };
    EXPECT_GT(centroid(0.5), 1.3 * centroid(0.02));
}

// Gate Reverb: its sound stops after the gate; Reverse Gate: its sound rises through the gate.
void expectGate(EffectBlock& block, double gateMs, bool rises) {
    const Stereo out = render(block, frames(1.0), impulse());
    const int end = frames(gateMs / 1000);
    const double inside = energy(out.left, 0, end);
    EXPECT_LT(energy(out.left, end + frames(0.06), frames(1.0)), inside * 1e-3) << "the gate stops";
    const double first = energy(out.left, 0, end / 2), second = energy(out.left, end / 2, end);
    if (rises)
        EXPECT_GT(second, 2 * first);
    else
        EXPECT_GT(inside, 0.1);
}

// Rotary: a 2 kHz tone comes out with its pitch (zero-crossing intervals) and its level both moving.
void expectRotary(EffectBlock& block) {
    const Stereo out = render(block, frames(2.0), sine(2000, 0.5));
    std::vector<double> periods;
    double last = -1;
    for (int i = frames(0.5); i < frames(2.0); ++i) {
        if (out.left[i - 1] < 0 && out.left[i] >= 0) {
            const double at = i - 1 + out.left[i - 1] / (out.left[i - 1] - out.left[i]);
            if (last >= 0) periods.push_back(at - last);
            last = at;
        }
    }
    ASSERT_GT(periods.size(), 100u);
    const auto [shortest, longest] = std::minmax_element(periods.begin(), periods.end());
    EXPECT_GT(*longest / *shortest, 1.01) << "the pitch moves (Doppler)";
    const auto level =
        envelope(std::vector<float>(out.left.begin() + frames(0.5), out.left.end()), frames(0.005));
    const auto [lo, hi] = std::minmax_element(level.begin(), level.end());
    EXPECT_GT(db(*hi / *lo), 2.0) << "the level moves";
}

// The reflections: something arrives after XG's initial delay, and nothing before it.
void expectReflections(EffectBlock& block, double initialMs) {
    const Stereo out = render(block, frames(0.5), impulse());
    const int first = firstAbove(out.left, 0.01f);
    ASSERT_GE(first, 0);
    EXPECT_GE(ms(first), initialMs - 0.5);
    EXPECT_LT(ms(first), initialMs + 30);
}

std::unique_ptr<EffectBlock> variation(int msb, int lsb) {
    auto block = std::make_unique<VariationBlock>(kRate);
    block->setType(variationType(msb, lsb));
    return block;
}

struct Case {
    std::string name;
    int msb, lsb;
    std::function<void(EffectBlock&)> check;
};

// XG's defaults: Delay LCR L 333.3 / R 166.7 / feedback delay 500 ms; Delay LR L 250 / R 375, feedback
// delay 1 375.2 ms; Echo L 170 / R 178 ms; Cross Delay R->L 175, L->R 170 ms (input R); Karaoke 198.5,
// 173.3, 135.5 ms; Tremolo LFO 4.88 Hz, Auto Pan 3.70 Hz; ER initial delay 25.3 ms; Gate Reverb and
// Reverse Gate room sizes 2.5 and 3.1.
const std::vector<Case> kVariationCases{
    {"DelayLcr", 0x05, 0,
     [](EffectBlock& b) {
         expectDelay(b, {333.3, 500}, {166.7, 500});
     }},
    {"DelayLr", 0x06, 0,
     [](EffectBlock& b) {
         expectDelay(b, {250, 375.2}, {375, 375});
     }},
    {"Echo", 0x07, 0,
     [](EffectBlock& b) {
         expectDelay(b, {170, 170}, {178, 178});
     }},
    {"CrossDelay", 0x08, 0,
     [](EffectBlock& b) {
         expectDelay(b, {175, 345}, {345, 345});
     }},
    {"Er1", 0x09, 0, [](EffectBlock& b) { expectReflections(b, 25.3); }},
    {"Er2", 0x09, 1, [](EffectBlock& b) { expectReflections(b, 25.3); }},
    {"GateReverb", 0x0A, 0, [](EffectBlock& b) { expectGate(b, 3.2 + 250, false); }},
    {"ReverseGate", 0x0B, 0, [](EffectBlock& b) { expectGate(b, 4.8 + 310, true); }},
    {"Karaoke1", 0x14, 0,
     [](EffectBlock& b) {
         expectDelay(b, {198.5, 198.5}, {198.5, 198.5});
     }},
    {"Karaoke2", 0x14, 1,
     [](EffectBlock& b) {
         expectDelay(b, {173.3, 173.3}, {173.3, 173.3});
     }},
    {"Karaoke3", 0x14, 2,
     [](EffectBlock& b) {
         expectDelay(b, {135.5, 135.5}, {135.5, 135.5});
     }},
    {"RotarySpk", 0x45, 0, expectRotary},
    {"Tremolo", 0x46, 0, [](EffectBlock& b) { expectLevelLfo(b, 4.88, false); }},
    {"AutoPan", 0x47, 0, [](EffectBlock& b) { expectLevelLfo(b, 3.70, true); }},
    {"Phaser1", 0x48, 0, expectMovingNotches},
    {"Phaser2", 0x48, 8, expectMovingNotches},
    {"Distortion", 0x49, 0, expectHarmonics},
    {"Overdrive", 0x4A, 0, expectHarmonics},
    {"AmpSim", 0x4B, 0, expectHarmonics},
    // 3 Band EQ: low +6 dB (below 500 Hz), mid -4 dB at 1 kHz, high +6 dB (above 4 kHz).
    {"Eq3Band", 0x4C, 0,
     [](EffectBlock&) {
         expectGains([] { return variation(0x4C, 0); }, {{60, 6}, {1000, -4}, {15000, 6}});
     }},
    // 2 Band EQ: low +6 dB (below 500 Hz), high +6 dB (above 4 kHz).
    {"Eq2Band", 0x4D, 0,
     [](EffectBlock&) {
         expectGains([] { return variation(0x4D, 0); }, {{60, 6}, {15000, 6}});
     }},
    {"AutoWah", 0x4E, 0, [](EffectBlock&) { expectCentroidFollowsLevel([] { return variation(0x4E, 0); }); }},
};

class VariationType : public testing::TestWithParam<Case> {};

TEST_P(VariationType, PlaysItsKind) {
    auto block = variation(GetParam().msb, GetParam().lsb);
    render(*block, frames(0.05), [](int) { return 0.0f; });  // past the crossfade from the start type
    GetParam().check(*block);
}

INSTANTIATE_TEST_SUITE_P(Xg, VariationType, testing::ValuesIn(kVariationCases),
                         [](const auto& info) { return info.param.name; });

TEST(VariationBlock, SymphonicSpreadsAChorusOverBothSides) {
    auto block = variation(0x44, 0);
    render(*block, frames(0.05), [](int) { return 0.0f; });
    const Stereo out = render(*block, frames(1.0), sine(440, 0.5));
    double difference = 0;
    for (int i = frames(0.3); i < frames(1.0); ++i) difference += std::abs(out.left[i] - out.right[i]);
    EXPECT_GT(difference / frames(0.7), 0.01) << "the sides differ";
    EXPECT_GT(peak(out.left, frames(0.3), frames(1.0)), 0.2);
}

TEST(VariationBlock, UnknownTypeNumberAndNoEffectAreSilent) {
    for (auto [msb, lsb] : {std::pair{0x00, 0x00}, std::pair{0x30, 0x00}, std::pair{0x7F, 0x7F}}) {
        auto block = variation(msb, lsb);
        render(*block, frames(0.05), [](int) { return 0.0f; });
        const Stereo out = render(*block, frames(0.5), noise(0.5));
        EXPECT_EQ(peak(out.left, 0, frames(0.5)), 0.0) << msb;
        EXPECT_EQ(peak(out.right, 0, frames(0.5)), 0.0) << msb;
        EXPECT_TRUE(block->silent());
    }
}

TEST(VariationBlock, UnknownSubTypePlaysTheFirstOfItsType) {
    for (auto [msb, lsb] : {std::pair{0x48, 0x03}, std::pair{0x14, 0x7F}, std::pair{0x09, 0x05}}) {
        auto unknown = variation(msb, lsb);
        auto first = variation(msb, 0);
        const Stereo a = render(*unknown, frames(0.5), noise(0.3));
        const Stereo b = render(*first, frames(0.5), noise(0.3));
        EXPECT_EQ(a.left, b.left) << msb;
        EXPECT_GT(peak(a.left, 0, frames(0.5)), 0.01) << msb;
    }
}

TEST(VariationBlock, TypeChangeMakesNoClick) {
    VariationBlock block(kRate);
    block.setType(variationType(0x46, 0));
    const auto tone = sine(220, 0.5);
    render(block, frames(0.1), tone);
    const Stereo before = render(block, frames(0.2), [&](int i) { return tone(i + frames(0.1)); });
    block.setType(variationType(0x49, 0));
    const Stereo after = render(block, frames(0.2), [&](int i) { return tone(i + frames(0.3)); });
    auto steepest = [](const std::vector<float>& x, int from, int to) {
        double s = 0;
        for (int i = from + 1; i < to; ++i) s = std::max(s, double(std::abs(x[i] - x[i - 1])));
        return s;
    };
    const double steady =
        std::max(steepest(before.left, 0, frames(0.2)), steepest(after.left, frames(0.05), frames(0.2)));
    double across = steepest(after.left, 0, frames(0.05));
    across = std::max(across, double(std::abs(after.left[0] - before.left.back())));
    EXPECT_LE(across, steady * 1.1);
}

TEST(VariationBlock, ChangesDuringAFadeFollowInTurnWithoutAClick) {
    VariationBlock block(kRate);
    block.setType(variationType(0x46, 0));
    const auto tone = sine(220, 0.5);
    render(block, frames(0.3), tone);
    std::vector<float> left;
    int at = frames(0.3);
    auto play = [&](double seconds) {
        const Stereo out = render(block, frames(seconds), [&, from = at](int i) { return tone(i + from); });
        left.insert(left.end(), out.left.begin(), out.left.end());
        at += frames(seconds);
    };
    play(0.1);
    block.setType(variationType(0x49, 0));  // Distortion, then 5 ms later 3 Band EQ while the first fade runs
    play(0.005);
    block.setType(variationType(0x4C, 0));
    play(0.3);
    double steepest = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
        steepest = std::max(steepest, double(std::abs(left[i] - left[i - 1])));
    double tremolo = 0;
    for (int i = 1; i < frames(0.1); ++i)
        tremolo = std::max(tremolo, double(std::abs(left[i] - left[i - 1])));
    // No step steeper than the steepest of the three types' own (Distortion's clipped edges).
    VariationBlock distortion(kRate);
    distortion.setType(variationType(0x49, 0));
    render(distortion, frames(0.05), [](int) { return 0.0f; });
    const Stereo clipped = render(distortion, frames(0.1), tone);
    double own = tremolo;
    for (int i = 1; i < frames(0.1); ++i)
        own = std::max(own, double(std::abs(clipped.left[i] - clipped.left[i - 1])));
    EXPECT_LE(steepest, own * 1.1);
    // It ends on the last choice: the 3 Band EQ's steady output.
    VariationBlock eq(kRate);
    eq.setType(variationType(0x4C, 0));
    render(eq, frames(0.05), [](int) { return 0.0f; });
    const Stereo reference = render(eq, at, tone);
    for (int i = at - frames(0.01); i < at; ++i)
        ASSERT_NEAR(left[i - frames(0.3)], reference.left[i], 1e-3) << i;
}

TEST(VariationBlock, ResetReturnsToASilentDelayLcr) {
    VariationBlock block(kRate);
    block.setType(variationType(0x07, 0));
    render(block, frames(0.2), noise(0.5));
    EXPECT_FALSE(block.silent());
    block.reset();
    EXPECT_TRUE(block.silent());
    const Stereo quiet = render(block, frames(1.0), [](int) { return 0.0f; });
    EXPECT_EQ(peak(quiet.left, 0, frames(1.0)), 0.0);
    const Stereo out = render(block, frames(0.5), impulse());
    EXPECT_NEAR(ms(firstAbove(out.right, 0.05f)), 166.7, 2.0);  // Delay LCR's right tap
}

TEST(VariationBlock, SilentOnceTheTailHasRungOut) {
    VariationBlock block(kRate);
    render(block, frames(0.1), noise(0.5));
    EXPECT_FALSE(block.silent());
    const Stereo tail = render(block, frames(6.0), [](int) { return 0.0f; });
    EXPECT_TRUE(block.silent());
    EXPECT_LT(peak(tail.left, frames(5.0), frames(6.0)), 1e-5);
}

// A recursive type's dying tail ends in exact zeros, never in denormal numbers (each of which costs a
// processor a hundred times a normal one), and the block leaves its caller's arithmetic as it found it.
TEST(VariationBlock, TailsEndInZerosNotDenormalsAndTheCallersArithmeticStays) {
    volatile float tiny = 1e-30f;  // volatile: computed at run time, in the caller's floating-point mode
    for (auto [msb, lsb] : {std::pair{0x48, 0}, std::pair{0x48, 8}, std::pair{0x08, 0}, std::pair{0x44, 0}}) {
        VariationBlock block(kRate);
        block.setType(variationType(msb, lsb));
        render(block, frames(0.2), noise(0.5));
        const Stereo tail = render(block, frames(8.0), [](int) { return 0.0f; });
        int denormals = 0;
        for (const auto* side : {&tail.left, &tail.right}) {
            denormals += static_cast<int>(std::count_if(
                side->begin(), side->end(), [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; }));
        }
        EXPECT_EQ(denormals, 0) << std::hex << msb << " " << lsb;
        EXPECT_EQ(std::fpclassify(tiny * 1e-10f), FP_SUBNORMAL) << "the caller's mode changed";
    }
}

// The chorus block: every type plays a wet signal of its own kind; the flangers ring on (feedback).
struct ChorusCase {
    std::string name;
    int msb, lsb;
    bool flanger;
};

class ChorusType : public testing::TestWithParam<ChorusCase> {};

TEST_P(ChorusType, PlaysAModulatedCopy) {
    ChorusBlock block(kRate);
    block.setType(chorusType(GetParam().msb, GetParam().lsb));
    render(block, frames(0.05), [](int) { return 0.0f; });
    const Stereo out = render(block, frames(1.0), sine(440, 0.5));
    EXPECT_GT(peak(out.left, frames(0.2), frames(1.0)), 0.1);
    if (GetParam().flanger) {
        ChorusBlock fresh(kRate);
        fresh.setType(chorusType(GetParam().msb, GetParam().lsb));
        render(fresh, frames(0.05), [](int) { return 0.0f; });
        const Stereo ring = render(fresh, frames(0.1), impulse());
        // Flanger 1 and 2 sweep the delay over less than 1.1 ms: what comes after 3 ms is fed back.
        EXPECT_GT(energy(ring.left, frames(0.003), frames(0.1)), 1e-3 * energy(ring.left, 0, frames(0.1)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Xg, ChorusType,
    testing::Values(ChorusCase{"Chorus1", 0x41, 0, false}, ChorusCase{"Chorus2", 0x41, 1, false},
                    ChorusCase{"Chorus3", 0x41, 2, false}, ChorusCase{"Chorus4", 0x41, 8, false},
                    ChorusCase{"Celeste1", 0x42, 0, false}, ChorusCase{"Celeste2", 0x42, 1, false},
                    ChorusCase{"Celeste3", 0x42, 2, false}, ChorusCase{"Celeste4", 0x42, 8, false},
                    ChorusCase{"Flanger1", 0x43, 0, true}, ChorusCase{"Flanger2", 0x43, 1, true},
                    ChorusCase{"Flanger3", 0x43, 8, true}),
    [](const auto& info) { return info.param.name; });

TEST(ChorusBlock, NoEffectTypesAreSilent) {
    for (int msb : {0x00, 0x40, 0x05}) {
        ChorusBlock block(kRate);
        block.setType(chorusType(msb, 0));
        render(block, frames(0.05), [](int) { return 0.0f; });
        const Stereo out = render(block, frames(0.3), noise(0.5));
        EXPECT_EQ(peak(out.left, 0, frames(0.3)), 0.0) << msb;
    }
}

}  // namespace
}  // namespace keyvora::test
