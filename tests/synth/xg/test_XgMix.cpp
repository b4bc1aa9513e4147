// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer's mixer heard offline through the real FluidSynth: the variation is fed only
// while its switch is on and a part sends to it, a part's dry level scales its dry sound alone, the
// variation's and the chorus's outputs reach the reverb and the chorus at their sends, and XG System On
// returns the effect section to its start.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/OfflineSynth.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Sound;

constexpr double kRate = 48000;
constexpr int kPiano = 0;
constexpr double kMinus90Db = 3.1623e-5;
constexpr float kSilent = 1e-7f;

Bytes xg(int high, int mid, int low, int data) {
    return {
        0xF0, 0x43, 0x10, 0x4C, std::uint8_t(high), std::uint8_t(mid), std::uint8_t(low), std::uint8_t(data),
        0xF7};
}
Bytes effect(int low, int data) { return xg(0x02, 0x01, low, data); }
Bytes variationType(int msb, int lsb) {
    return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, std::uint8_t(msb), std::uint8_t(lsb), 0xF7};
}
Bytes cc(int controller, int value, int channel = 0) {
    return {std::uint8_t(0xB0 + channel), std::uint8_t(controller), std::uint8_t(value)};
}
const Bytes kSystemOn = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
const Bytes kSwitchOn = effect(0x5A, 1);
const Bytes kLevelUp = cc(94, 127);

/// Two piano notes, one after the other, and the sound that follows them: 1.8 s in all. The settings are
/// sent first and take effect before the first note.
Sound phrase(const std::vector<Bytes>& settings) {
    test::OfflineSynth synth(kRate);
    for (const Bytes& message : settings) synth.send(message);
    synth.send(Bytes{0xC0, kPiano});
    synth.play(0.02);
    synth.send(Bytes{0x90, 60, 100});
    synth.play(0.3);
    synth.send(Bytes{0x80, 60, 0});
    synth.send(Bytes{0x90, 67, 100});
    synth.play(0.3);
    synth.send(Bytes{0x80, 67, 0});
    synth.play(1.2);
    return synth.sound();
}

float peak(const Sound& sound) {
    float top = 0;
    for (std::size_t i = 0; i < sound.left.size(); ++i)
        top = std::max({top, std::abs(sound.left[i]), std::abs(sound.right[i])});
    return top;
}

/// The largest difference between two renders, frame by frame, of a - b * scale against c.
float largestDifference(const Sound& a, const Sound& b, const Sound* c = nullptr, float scale = 1) {
    float largest = 0;
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        const float cl = c != nullptr ? c->left[i] : 0, cr = c != nullptr ? c->right[i] : 0;
        largest = std::max({largest, std::abs(a.left[i] - b.left[i] * scale - cl),
                            std::abs(a.right[i] - b.right[i] * scale - cr)});
    }
    return largest;
}

// ---- the variation's connection and sends --------------------------------------------------------------

struct DryCase {
    const char* name;
    std::vector<Bytes> settings;
};

void PrintTo(const DryCase& c, std::ostream* out) { *out << c.name; }

class DryRenderTest : public ::testing::TestWithParam<DryCase> {};

// With the switch off (connection 00) or with no part sending, the variation adds nothing: the sound is the
// dry render's to within -90 dB, whatever the variation type.
TEST_P(DryRenderTest, TheOutputIsTheDryRender) {
    const Sound dry = phrase({});
    const Sound sound = phrase(GetParam().settings);
    ASSERT_GT(peak(dry), 0.05f);
    EXPECT_LE(largestDifference(sound, dry), kMinus90Db * peak(dry));
}

const DryCase kDryCases[] = {
    {"SwitchOffLevelUp", {kLevelUp}},
    {"SwitchOffLevelUpEcho", {variationType(0x07, 0x00), kLevelUp}},
    {"SwitchOnLevelZero", {kSwitchOn}},
    {"SwitchOnLevelZeroDistortion", {variationType(0x49, 0x00), kSwitchOn}},
    {"SwitchOnOnlyASilentPartSends", {kSwitchOn, cc(94, 127, 1)}},
    {"SwitchOnThenOffAgain", {kSwitchOn, kLevelUp, effect(0x5A, 0)}},
    // The dry level acts only with the system connection: with the insertion connection the part stays full.
    {"DryLevelZeroSwitchOff", {xg(8, 0, 0x11, 0)}},
    {"DryLevelLowThenSwitchOnAndOff", {xg(8, 0, 0x11, 20), kSwitchOn, effect(0x5A, 0)}},
};

INSTANTIATE_TEST_SUITE_P(Variation, DryRenderTest, ::testing::ValuesIn(kDryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other side of the cases above: with the switch on and the level up, the variation is heard.
TEST(VariationSend, WithTheSwitchOnAndTheLevelUpTheVariationIsHeard) {
    const Sound dry = phrase({});
    const Sound sound = phrase({kSwitchOn, kLevelUp});
    EXPECT_GT(largestDifference(sound, dry), 0.01f * peak(dry));
}

// Thru (40 00) passes what the variation is sent on as it is: with the part's dry path off and its reverb
// and chorus sends at 0, the variation's return at unity gives the dry render back.
TEST(VariationThru, PassesTheSoundOnAsItIs) {
    const Sound dry = phrase({cc(91, 0)});
    const std::vector<Bytes> quiet = {cc(91, 0), kSwitchOn, xg(8, 0, 0x11, 0)};
    std::vector<Bytes> thru = quiet;
    thru.insert(thru.end(), {variationType(0x40, 0x00), kLevelUp, effect(0x56, 64)});
    ASSERT_GT(peak(dry), 0.05f);
    EXPECT_LE(largestDifference(phrase(thru), dry), kMinus90Db * peak(dry));
    std::vector<Bytes> none = quiet;
    none.insert(none.end(), {variationType(0x00, 0x00), kLevelUp, effect(0x56, 64)});
    EXPECT_LE(peak(phrase(none)), kSilent) << "no effect (00) gives nothing back";
}

// ---- the dry level -------------------------------------------------------------------------------------

// With the system connection (the variation itself fed by no part), the mixer is linear (the limiter does
// not act at this level): a render with a part's dry level at 0 is its effects alone, and what a dry level
// adds to it is the dry render scaled, with its effect sends as they were.
TEST(DryLevel, ScalesTheDryPathAloneAndTheSendsStay) {
    const Bytes noReverb = cc(91, 0), fullReverb = cc(91, 127), fullChorus = cc(93, 127);
    const Sound dryOnly = phrase({noReverb});
    ASSERT_GT(peak(dryOnly), 0.05f);
    EXPECT_LE(peak(phrase({kSwitchOn, noReverb, xg(8, 0, 0x11, 0)})), kSilent)
        << "no dry and no send is silence";

    for (const Bytes& send : {fullReverb, fullChorus}) {
        const std::vector<Bytes> sends = send == fullReverb
                                             ? std::vector<Bytes>{kSwitchOn, fullReverb}
                                             : std::vector<Bytes>{kSwitchOn, noReverb, fullChorus};
        std::vector<Bytes> muted = sends;
        muted.push_back(xg(8, 0, 0x11, 0));
        const Sound effectsOnly = phrase(muted);
        EXPECT_GT(effectsOnly.level(0.1, 1.5), 0.002) << "the send stays with the dry level at 0";
        EXPECT_LE(largestDifference(phrase(sends), dryOnly, &effectsOnly), kMinus90Db * peak(dryOnly))
            << "dry 127: the dry render plus the effects";

        std::vector<Bytes> lower = sends;
        lower.push_back(xg(8, 0, 0x11, 64));
        const Sound half = phrase(lower);
        // What dry 64 adds is the dry render at one gain, below unity.
        double along = 0, power = 0;
        for (std::size_t i = 0; i < half.left.size(); ++i) {
            along += double(half.left[i] - effectsOnly.left[i]) * dryOnly.left[i];
            power += double(dryOnly.left[i]) * dryOnly.left[i];
        }
        const auto gain = static_cast<float>(along / power);
        EXPECT_GT(gain, 0.1f);
        EXPECT_LT(gain, 0.7f);
        EXPECT_LE(largestDifference(half, dryOnly, &effectsOnly, gain), kMinus90Db * peak(dryOnly));
    }
}

// ---- where the effect blocks' outputs go ---------------------------------------------------------------

struct RouteCase {
    const char* name;
    std::vector<Bytes> settings;
    bool heard;
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

// Only a block's output reaches the output here: the part's dry level and its reverb and chorus sends are 0
// and the variation's return is 0, so the variation is heard only through its sends into the reverb and
// the chorus; a return at 0 shows which way the sound went. The chorus sends into the reverb as XG's
// 02 01 2E says.
TEST_P(RouteTest, TheBlockOutputsGoWhereTheirSendsSay) {
    std::vector<Bytes> settings = {xg(8, 0, 0x11, 0), cc(91, 0), kSwitchOn, kLevelUp, effect(0x56, 0)};
    settings.insert(settings.end(), GetParam().settings.begin(), GetParam().settings.end());
    const double level = phrase(settings).level(0.02, 1.8);
    if (GetParam().heard) {
        EXPECT_GT(level, 0.002);
    } else {
        EXPECT_LE(level, kSilent);
    }
}

const RouteCase kRouteCases[] = {
    {"NoSends", {}, false},
    {"VariationToReverb", {effect(0x58, 127)}, true},
    {"VariationToReverbWithoutReverbReturn", {effect(0x58, 127), effect(0x0C, 0)}, false},
    {"VariationToReverbWithoutChorusReturn", {effect(0x58, 127), effect(0x2C, 0)}, true},
    {"VariationToChorus", {effect(0x59, 127)}, true},
    {"VariationToChorusWithoutChorusReturn", {effect(0x59, 127), effect(0x2C, 0)}, false},
    {"VariationToChorusToReverb", {effect(0x59, 127), effect(0x2C, 0), effect(0x2E, 64)}, true},
    {"VariationReturn", {effect(0x56, 64)}, true},
    // With the switch off the part's dry level no longer acts: its dry path is back at full.
    {"SwitchOffDryAtFull", {effect(0x56, 64), effect(0x5A, 0)}, true},
};

INSTANTIATE_TEST_SUITE_P(Sends, RouteTest, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- XG System On --------------------------------------------------------------------------------------

// XG System On returns the variation to Delay LCR, switched off, with no sends: a part that was sending to
// a Tremolo is dry again, and once switched on and sent to it sounds as a fresh synthesizer's Delay LCR.
TEST(SystemOn, ReturnsTheVariationToDelayLcrSwitchedOffWithoutSends) {
    const std::vector<Bytes> tremolo = {variationType(0x46, 0x00), kSwitchOn, kLevelUp, effect(0x58, 100),
                                        effect(0x59, 100)};
    std::vector<Bytes> reset = tremolo;
    reset.push_back(kSystemOn);
    const Sound dry = phrase({});
    EXPECT_LE(largestDifference(phrase(reset), dry), kMinus90Db * peak(dry));

    reset.insert(reset.end(), {kSwitchOn, kLevelUp});
    const Sound delay = phrase({variationType(0x05, 0x00), kSwitchOn, kLevelUp});
    EXPECT_GT(largestDifference(delay, dry), 0.01f * peak(dry));
    EXPECT_LE(largestDifference(phrase(reset), delay), kMinus90Db * peak(dry));
}

}  // namespace
}  // namespace keyvora
