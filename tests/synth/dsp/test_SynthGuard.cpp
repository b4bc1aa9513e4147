// SPDX-License-Identifier: GPL-3.0-or-later
// A broken sample (not a finite number, or a runaway) never leaves a stage of the synthesizer after the
// parts: the limiter, the reverb and the effect blocks each give silence for that block, clear their state
// and play again afterwards, and the synthesizer's one counter counts each clearing. XG System On leaves
// no tail. Choosing an effect type faults no fresh page in on the thread that renders.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "synth/dsp/EffectBlocks.h"
#include "synth/dsp/EffectTypes.h"
#include "synth/dsp/OutputGuard.h"
#include "synth/dsp/PeakLimiter.h"
#include "synth/dsp/RoomReverb.h"
#include "synth/dsp/Signals.h"
#include "synth/dsp/XgMixer.h"

namespace keyvora::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kBlock = 64;

bool allFinite(const std::vector<float>& x) {
    for (float s : x)
        if (!std::isfinite(s)) return false;
    return true;
}

struct Poison {
    const char* name;
    float value;
};
constexpr Poison kPoisons[] = {{"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}, {"runaway", 1e30f}};

TEST(PeakLimiterGuard, ABrokenSampleGivesASilentBlockAndTheNextLoudBlockIsLimitedAgain) {
    for (const Poison& poison : kPoisons) {
        SCOPED_TRACE(poison.name);
        ClearCounter clears;
        PeakLimiter limiter(kRate, PeakLimiter::kCeiling, PeakLimiter::kReleaseSeconds, &clears);
        std::vector<float> left(kBlock), right(kBlock);
        const auto loud = sine(440, 2.0);  // +6 dBFS: the limiter has work to do
        for (int i = 0; i < kBlock; ++i) left[i] = right[i] = loud(i);
        left[10] = poison.value;
        limiter.process(left.data(), right.data(), kBlock);
        EXPECT_TRUE(allFinite(left) && allFinite(right));
        EXPECT_EQ(peak(left, 0, kBlock), 0.0) << "the broken block is silence";
        EXPECT_EQ(clears.count(), 1);

        for (int i = 0; i < kBlock; ++i) left[i] = right[i] = loud(kBlock + i);
        limiter.process(left.data(), right.data(), kBlock);
        EXPECT_TRUE(allFinite(left) && allFinite(right));
        EXPECT_LT(peak(left, 0, kBlock), 1.0) << "below 0 dBFS";
        EXPECT_GT(peak(left, 0, kBlock), 0.5) << "the next block sounds";
        EXPECT_EQ(clears.count(), 1);
    }
}

TEST(RoomReverbGuard, APoisonedInputNeitherStaysInTheRoomNorPassesAsSilence) {
    for (const Poison& poison : kPoisons) {
        SCOPED_TRACE(poison.name);
        ClearCounter clears;
        RoomReverb room(kRate, &clears);
        room.set({0.8, 0.3, 1.0, 0.5});
        std::vector<float> inL(kBlock, 0.0f), inR(kBlock, 0.0f), outL(kBlock), outR(kBlock);
        inL[3] = poison.value;
        room.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
        EXPECT_TRUE(allFinite(outL) && allFinite(outR));
        EXPECT_GE(clears.count(), 1);

        // Silence for a while, then a click: the room rings with it, finite.
        std::vector<float> heard;
        for (int block = 0; block < frames(0.5) / kBlock; ++block) {
            std::fill(inL.begin(), inL.end(), 0.0f);
            std::fill(inR.begin(), inR.end(), 0.0f);
            if (block == 40) inL[0] = inR[0] = 1.0f;
            room.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
            heard.insert(heard.end(), outL.begin(), outL.end());
        }
        EXPECT_TRUE(allFinite(heard));
        EXPECT_GT(peak(heard, 40 * kBlock, static_cast<int>(heard.size())), 1e-4) << "the room rings again";
    }
}

/// The block fed a poisoned sample within a sine, then the sine alone.
struct BlockCase {
    const char* name;
    bool variation;
    int msb, lsb;
    bool linear;  // a NaN in the input always reaches the output (no shaper that may bound it)
};
constexpr BlockCase kBlocks[] = {
    {"Delay LCR", true, 0x05, 0, true},   {"Cross Delay", true, 0x08, 0, true},
    {"Tremolo", true, 0x46, 0, true},     {"Phaser 1", true, 0x48, 0, true},
    {"Distortion", true, 0x49, 0, false}, {"Chorus 1", false, 0x41, 0, true},
    {"Flanger 3", false, 0x43, 8, true},  {"Celeste 2", false, 0x42, 1, true},
};

TEST(EffectBlockGuard, APoisonedSampleGivesSilenceForItsBlockAndTheBlockPlaysAgain) {
    for (const BlockCase& c : kBlocks) {
        for (const Poison& poison : kPoisons) {
            SCOPED_TRACE(std::string(c.name) + ", " + poison.name);
            ClearCounter clears;
            std::unique_ptr<EffectBlock> block;
            if (c.variation)
                block = std::make_unique<VariationBlock>(kRate, &clears);
            else
                block = std::make_unique<ChorusBlock>(kRate, &clears);
            const int type = c.variation ? variationType(c.msb, c.lsb) : chorusType(c.msb, c.lsb);
            block->prepareType(type);
            block->setType(type);
            const int poisonAt = frames(0.1);
            const auto tone = sine(330, 0.5);
            const Stereo out =
                render(*block, frames(1.2), [&](int i) { return i == poisonAt ? poison.value : tone(i); });
            EXPECT_TRUE(allFinite(out.left) && allFinite(out.right));
            if (c.linear && std::isnan(poison.value)) {
                EXPECT_GE(clears.count(), 1);
            }
            EXPECT_GT(peak(out.left, frames(1.0), frames(1.2)) + peak(out.right, frames(1.0), frames(1.2)),
                      0.01)
                << "the block sounds again";
        }
    }
}

/// A type chosen again after another played starts from silence: none of its old repeats comes back, and
/// it plays what it is fed from then on.
TEST(EffectBlockTypes, ATypeChosenAgainStartsSilent) {
    VariationBlock block(kRate);  // Delay LCR
    render(block, frames(0.3), sine(330, 0.5));
    block.prepareType(variationType(0x46, 0));  // Tremolo, while Delay LCR's repeats are still on their way
    block.setType(variationType(0x46, 0));
    render(block, frames(0.1), [](int) { return 0.0f; });
    block.prepareType(variationType(0x05, 0));
    block.setType(variationType(0x05, 0));
    const Stereo quiet = render(block, frames(1.0), [](int) { return 0.0f; });
    EXPECT_EQ(peak(quiet.left, 0, frames(1.0)) + peak(quiet.right, 0, frames(1.0)), 0.0);
    const Stereo again = render(block, frames(0.5), impulse());
    EXPECT_NEAR(peak(again.left, frames(0.32), frames(0.35)), 1.0, 0.05) << "the left tap at 333 ms";
}

/// Part 1 into the mixer, a block at a time, its left output kept.
struct Mixing {
    explicit Mixing(double rate = kRate) : mixer(rate, &clears) {}
    void play(int count, const std::function<float(int)>& input, int block = kBlock) {
        std::vector<float> left(static_cast<std::size_t>(block)), right(static_cast<std::size_t>(block));
        for (int done = 0; done < count; done += block) {
            const int n = std::min(block, count - done);
            for (int i = 0; i < n; ++i) mixer.partLeft(0)[i] = mixer.partRight(0)[i] = input(fed + i);
            fed += n;
            mixer.mix(left.data(), right.data(), n);
            out.insert(out.end(), left.begin(), left.begin() + n);
        }
    }
    ClearCounter clears;
    XgMixer mixer;
    std::vector<float> out;
    int fed = 0;
};

TEST(MixerGuard, APartsBrokenSoundReachesNeitherTheOutputNorTheBlocks) {
    for (const Poison& poison : kPoisons) {
        SCOPED_TRACE(poison.name);
        Mixing rig;
        rig.mixer.setEffectLevel(XgEffectLevel::VariationConnection, 1);
        for (XgPartLevel send : {XgPartLevel::Reverb, XgPartLevel::Chorus, XgPartLevel::Variation})
            rig.mixer.setPartLevel(0, send, 127);
        const auto tone = sine(220, 0.3);
        rig.play(frames(0.2), [&](int i) { return i == 1000 ? poison.value : tone(i); });
        rig.play(frames(0.3), [](int) { return 0.0f; });
        EXPECT_TRUE(allFinite(rig.out));
        EXPECT_GE(rig.clears.count(), 1);
        EXPECT_GT(peak(rig.out, frames(0.25), frames(0.5)), 1e-3)
            << "the effects ring with the sound after it";
    }
}

TEST(MixerGuard, XgSystemOnLeavesNoTailOfTheBlocks) {
    Mixing rig;
    rig.mixer.setEffectLevel(XgEffectLevel::VariationConnection, 1);
    rig.mixer.setPartLevel(0, XgPartLevel::Dry, 0);
    for (XgPartLevel send : {XgPartLevel::Reverb, XgPartLevel::Chorus, XgPartLevel::Variation})
        rig.mixer.setPartLevel(0, send, 127);
    rig.play(frames(0.3), sine(220, 0.3));
    rig.play(kBlock, [](int) { return 0.0f; });
    ASSERT_GT(peak(rig.out, frames(0.3), frames(0.3) + kBlock), 1e-3) << "the blocks ring";
    rig.mixer.clear();
    const std::size_t cleared = rig.out.size();
    rig.play(frames(0.1), [](int) { return 0.0f; });
    EXPECT_EQ(peak(rig.out, static_cast<int>(cleared), static_cast<int>(rig.out.size())), 0.0);
    EXPECT_TRUE(rig.mixer.silent());
}

/// A level change glides over about 10 ms of sound, whatever the rate and however long the blocks are.
TEST(MixerGlide, ADryLevelChangeTakesTenMillisecondsAtAnyRateAndPeriod) {
    struct Case {
        double rate;
        int period;
    };
    for (const Case c : {Case{44100, 32}, Case{48000, 64}, Case{48000, 256}, Case{96000, 128}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.period) + " frames");
        Mixing rig(c.rate);
        rig.play(
            c.period * 8, [](int) { return 1.0f; }, c.period);
        ASSERT_FLOAT_EQ(rig.out.back(), 1.0f);
        rig.mixer.setPartLevel(0, XgPartLevel::Dry, 0);
        const std::size_t from = rig.out.size();
        rig.play(
            static_cast<int>(c.rate * 0.03), [](int) { return 1.0f; }, c.period);
        std::size_t silentAt = rig.out.size();
        for (std::size_t i = from; i < rig.out.size(); ++i) {
            if (rig.out[i] == 0.0f) {
                silentAt = i;
                break;
            }
        }
        const double glideMs = 1000.0 * static_cast<double>(silentAt - from) / c.rate;
        EXPECT_GE(glideMs, 8.0);
        EXPECT_LE(glideMs, 12.0);
        float largestStep = 0;
        for (std::size_t i = from; i < silentAt; ++i)
            largestStep = std::max(largestStep, std::abs(rig.out[i] - rig.out[i - 1]));
        EXPECT_LT(largestStep, 0.01f) << "no step: the gain moves a little every frame";
    }
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

/// Every variation and chorus type in turn is chosen while the blocks play, with XG System On now and then;
/// the thread that mixes meets no fresh page (a type's memory comes into use when it is chosen, on the
/// choosing thread). Types that took their memory on the mixing thread met about 660 fresh pages in this
/// run; the kernel's own memory management (reclaim of idle pages) may still give the odd minor fault to any
/// thread, so a handful is allowed.
TEST(MixerTypes, ChoosingATypeFaultsNoFreshPageInWhileMixing) {
    XgMixer mixer(kRate);
    mixer.setEffectLevel(XgEffectLevel::VariationConnection, 1);
    for (XgPartLevel send : {XgPartLevel::Reverb, XgPartLevel::Chorus, XgPartLevel::Variation})
        mixer.setPartLevel(0, send, 127);
    const auto tone = sine(220, 0.3);
    std::vector<float> left(kBlock), right(kBlock);
    int fed = 0;
    const auto play = [&](int count) {
        long faults = 0;
        for (int done = 0; done < count; done += kBlock) {
            for (int i = 0; i < kBlock; ++i) mixer.partLeft(0)[i] = mixer.partRight(0)[i] = tone(fed + i);
            fed += kBlock;
            const long before = minorFaults();
            mixer.mix(left.data(), right.data(), kBlock);
            faults += minorFaults() - before;
        }
        return faults;
    };
    play(frames(0.2));
    long faults = 0;
    const auto variations = variationTypes();
    const auto choruses = chorusTypes();
    for (std::size_t i = 0; i < std::max(variations.size(), choruses.size()); ++i) {
        mixer.setVariationType(static_cast<int>(i % variations.size()));
        mixer.setChorusType(static_cast<int>(i % choruses.size()));
        if (i % 7 == 6) mixer.clear();
        faults += play(frames(0.1));
    }
    EXPECT_LE(faults, 4);
}

}  // namespace
}  // namespace keyvora::test
