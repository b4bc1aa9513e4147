// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer leaves out an effect block whose input and tail are silent: the tail rings out first (a
// delay's repeats, the room), the mixer then reports silence and writes exact zeros, and a block that
// starts again plays its input from the first frame, without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "synth/dsp/EffectBlocks.h"
#include "synth/dsp/Signals.h"
#include "synth/dsp/XgMixer.h"

namespace keyvora::test {
namespace {

constexpr int kBlock = 256;
constexpr float kMinus120Db = 1e-6f;

/// Part 1 alone into the mixer, a block at a time; the output's left side is kept.
struct MixerRig {
    XgMixer mixer{kRate};
    std::vector<float> out;
    std::vector<bool> silentAfter;  // silent() after each block
    int fed = 0;                    // frames of part 1's input so far

    void play(int count, const std::function<float(int)>& input) {
        std::vector<float> left(kBlock), right(kBlock);
        for (int done = 0; done < count; done += kBlock) {
            const int n = std::min(kBlock, count - done);
            for (int i = 0; i < n; ++i) mixer.partLeft(0)[i] = mixer.partRight(0)[i] = input(fed + i);
            fed += n;
            mixer.mix(left.data(), right.data(), n);
            out.insert(out.end(), left.begin(), left.begin() + n);
            silentAfter.push_back(mixer.silent());
        }
    }
    /// Plays silence until the mixer reports silence, at most `seconds`; the frames it took, or -1.
    int playUntilSilent(double seconds) {
        const int from = static_cast<int>(out.size());
        while (static_cast<int>(out.size()) - from < frames(seconds)) {
            play(kBlock, [](int) { return 0.0f; });
            if (silentAfter.back()) return static_cast<int>(out.size()) - from;
        }
        return -1;
    }
};

double steepest(const std::vector<float>& x, int from, int to) {
    double s = 0;
    for (int i = std::max(1, from); i < std::min<int>(to, x.size()); ++i)
        s = std::max(s, double(std::abs(x[i] - x[i - 1])));
    return s;
}

/// Delay LCR on the variation, fed by part 1 alone and heard alone (no dry sound, no other send).
void delayOnly(XgMixer& mixer) {
    mixer.setPartLevel(0, XgPartLevel::Dry, 0);
    mixer.setPartLevel(0, XgPartLevel::Variation, 127);
    mixer.setEffectLevel(XgEffectLevel::VariationConnection, 1);
    mixer.setVariationType(variationType(0x05, 0x00));
}

TEST(MixerRest, ADelaysRepeatsRingOutBeforeItIsLeftOut) {
    MixerRig rig;
    delayOnly(rig.mixer);
    rig.play(frames(0.02), noise(0.5));
    EXPECT_FALSE(rig.silentAfter.back());
    const int took = rig.playUntilSilent(20.0);
    ASSERT_GT(took, 0);
    // Delay LCR's centre repeat comes 500 ms after the burst, though nothing came in after 20 ms; the
    // feedback repeats it again 500 ms later.
    EXPECT_GT(peak(rig.out, frames(0.5), frames(0.53)), 0.05);
    EXPECT_GT(peak(rig.out, frames(1.0), frames(1.03)), 1e-3);
    EXPECT_GT(took, frames(1.5));
    EXPECT_LT(peak(rig.out, static_cast<int>(rig.out.size()) - frames(0.5), rig.out.size()), kMinus120Db);
    // Left out, it writes exact zeros.
    const int restAt = static_cast<int>(rig.out.size());
    rig.play(frames(1.0), [](int) { return 0.0f; });
    EXPECT_EQ(peak(rig.out, restAt, rig.out.size()), 0.0);
    EXPECT_TRUE(rig.silentAfter.back());
}

TEST(MixerRest, ABlockStartingAgainPlaysFromItsFirstFrameWithoutAClick) {
    MixerRig rested;
    delayOnly(rested.mixer);
    rested.play(frames(0.3), sine(330, 0.5));
    ASSERT_GT(rested.playUntilSilent(20.0), 0);
    rested.play(frames(0.5), [](int) { return 0.0f; });
    const int again = static_cast<int>(rested.out.size());
    const auto tone = sine(440, 0.5);
    const int toneAt = rested.fed;
    rested.play(frames(1.2), [&](int i) { return tone(i - toneAt); });
    const std::vector<float> restarted(rested.out.begin() + again, rested.out.end());

    MixerRig fresh;  // the same tone into a delay that never rested, once the levels have settled
    delayOnly(fresh.mixer);
    const int settle = frames(XgMixer::kGlideSeconds) + kBlock;  // the levels' glide from the start values
    fresh.play(settle, [](int) { return 0.0f; });
    const int freshAt = fresh.fed;
    fresh.play(frames(1.2), [&](int i) { return tone(i - freshAt); });

    float largest = 0;
    for (int i = 0; i < frames(1.2); ++i)
        largest =
            std::max(largest, std::abs(restarted[i] - fresh.out[static_cast<std::size_t>(freshAt + i)]));
    EXPECT_LT(largest, 1e-5f) << "every repeat comes, from the first one on";
    // Delay LCR's right repeat (166.7 ms) starts the wet sound: no step at its start steeper than the
    // tone's own.
    const double own = steepest(restarted, frames(0.7), frames(1.2));
    EXPECT_GT(own, 0.01);
    EXPECT_LE(steepest(restarted, 0, frames(0.2)), own * 1.1);
}

TEST(MixerRest, TheRoomRingsOutBeforeItIsLeftOut) {
    MixerRig rig;
    rig.mixer.setReverb({0.7, 0.3, 1.0, 0.5});
    rig.mixer.setPartLevel(0, XgPartLevel::Dry, 0);
    rig.mixer.setPartLevel(0, XgPartLevel::Reverb, 127);
    rig.play(frames(0.05), noise(0.5));
    const int took = rig.playUntilSilent(30.0);
    ASSERT_GT(took, 0);
    EXPECT_GT(peak(rig.out, frames(0.5), frames(0.6)), 1e-3) << "the tail half a second on";
    EXPECT_LT(peak(rig.out, static_cast<int>(rig.out.size()) - frames(0.1), rig.out.size()), kMinus120Db);
    const int restAt = static_cast<int>(rig.out.size());
    rig.play(frames(0.5), [](int) { return 0.0f; });
    EXPECT_EQ(peak(rig.out, restAt, rig.out.size()), 0.0);
    // Fed again, it sounds at once.
    rig.play(frames(0.05), noise(0.5));
    EXPECT_FALSE(rig.silentAfter.back());
    EXPECT_GT(peak(rig.out, rig.out.size() - frames(0.05), rig.out.size()), 1e-3);
}

// Every type of both blocks dies away once its input stops, and then reports silence: none hums on or
// keeps a state that would hold the synthesizer awake.
TEST(MixerRest, EveryTypeFallsSilentAfterItsInputStops) {
    struct Type {
        bool chorus;
        int msb, lsb;
    };
    std::vector<Type> types;
    for (int msb :
         {0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x44, 0x45, 0x46, 0x47, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E})
        types.push_back({false, msb, 0});
    for (auto [msb, lsb] :
         {std::pair{0x09, 0}, {0x09, 1}, {0x14, 0}, {0x14, 1}, {0x14, 2}, {0x48, 0}, {0x48, 8}})
        types.push_back({false, msb, lsb});
    for (int msb : {0x41, 0x42, 0x43})
        for (int lsb : {0, 1, 2, 8})
            if (msb != 0x43 || lsb != 2) types.push_back({true, msb, lsb});
    for (const Type& type : types) {
        std::unique_ptr<EffectBlock> block;
        if (type.chorus)
            block = std::make_unique<ChorusBlock>(kRate);
        else
            block = std::make_unique<VariationBlock>(kRate);
        block->setType(type.chorus ? chorusType(type.msb, type.lsb) : variationType(type.msb, type.lsb));
        render(*block, frames(0.2), noise(0.5));
        ASSERT_FALSE(block->silent()) << type.msb << "/" << type.lsb;
        int quiet = 0;
        std::vector<float> last;
        while (!block->silent() && quiet < frames(30.0)) {
            last = render(*block, frames(0.1), [](int) { return 0.0f; }).left;
            quiet += frames(0.1);
        }
        EXPECT_TRUE(block->silent()) << type.msb << "/" << type.lsb;
        EXPECT_LT(peak(last, 0, frames(0.1)), kMinus120Db) << type.msb << "/" << type.lsb;
    }
}

}  // namespace
}  // namespace keyvora::test
