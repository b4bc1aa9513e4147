// SPDX-License-Identifier: GPL-3.0-or-later
// The effect blocks keep their times in seconds and their rates in hertz at every rate the audio output
// may run at: Delay LCR's taps and repeat, and Tremolo's rate, within 2 % of XG's figures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/xg/XgEffectTypes.h"
#include "support/AudioMeasure.h"
#include "synth/dsp/EffectBlocks.h"

namespace keyvora::test {
namespace {

constexpr double kRates[] = {44100, 48000, 96000};
constexpr int kBlock = 128;

struct Out {
    std::vector<float> left, right;
};

/// Renders seconds of input(frame) on both sides through the block, kBlock frames at a time.
Out renderAt(EffectBlock& block, double rate, double seconds, float (*input)(int, double)) {
    const int count = static_cast<int>(seconds * rate);
    Out out{std::vector<float>(static_cast<std::size_t>(count)),
            std::vector<float>(static_cast<std::size_t>(count))};
    std::vector<float> in(kBlock);
    for (int done = 0; done < count; done += kBlock) {
        const int n = std::min(kBlock, count - done);
        for (int i = 0; i < n; ++i) in[static_cast<std::size_t>(i)] = input(done + i, rate);
        block.process(in.data(), in.data(), out.left.data() + done, out.right.data() + done, n);
    }
    return out;
}

/// Milliseconds from the start to the first sample at or above threshold from `fromMs` on; -1 when none.
double firstMs(const std::vector<float>& x, double rate, double fromMs, float threshold) {
    for (auto i = static_cast<std::size_t>(fromMs * rate / 1000); i < x.size(); ++i)
        if (std::abs(x[i]) >= threshold) return 1000.0 * static_cast<double>(i) / rate;
    return -1;
}

// XG's Delay L,C,R at its defaults: Lch 333.3 ms, Rch 166.7 ms, feedback delay 500.0 ms (feedback +10).
TEST(EffectRate, DelayLcrTapsAndRepeatKeepTheirTimesAtEveryRate) {
    for (double rate : kRates) {
        SCOPED_TRACE(std::to_string(rate));
        VariationBlock block(rate);  // starts as Delay LCR
        const Out out = renderAt(block, rate, 1.0, [](int i, double) { return i == 0 ? 1.0f : 0.0f; });
        EXPECT_NEAR(firstMs(out.left, rate, 1, 0.5f), 333.3, 333.3 * 0.02);
        const double right = firstMs(out.right, rate, 1, 0.5f);
        EXPECT_NEAR(right, 166.7, 166.7 * 0.02);
        // The repeat of the right tap, a feedback delay later (quieter than the centre tap at 500 ms,
        // which the search starts after).
        const double repeat = firstMs(out.right, rate, 520, 0.05f);
        EXPECT_NEAR(repeat - right, 500.0, 500.0 * 0.02);
    }
}

// XG's Tremolo at its defaults: LFO frequency 4.88 Hz.
TEST(EffectRate, TremoloKeepsItsRateAtEveryRate) {
    for (double rate : kRates) {
        SCOPED_TRACE(std::to_string(rate));
        VariationBlock block(rate);
        block.prepareType(xgTypeIndex(XgBlock::Variation, 0x46, 0));
        block.setType(xgTypeIndex(XgBlock::Variation, 0x46, 0));
        Out out = renderAt(block, rate, 4.5, [](int, double) { return 0.5f; });
        // The level's swing after the change of type has settled, its mean taken away.
        std::vector<float> swing(out.left.begin() + static_cast<std::ptrdiff_t>(0.5 * rate), out.left.end());
        double mean = 0;
        for (float s : swing) mean += s;
        mean /= static_cast<double>(swing.size());
        for (float& s : swing) s -= static_cast<float>(mean);
        EXPECT_NEAR(dominantFrequency(swing, 3.5, 6.5, rate, 0.02), 4.88, 4.88 * 0.02);
    }
}

}  // namespace
}  // namespace keyvora::test
