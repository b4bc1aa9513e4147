// SPDX-License-Identifier: GPL-3.0-or-later
// How a VL voice plays: one note at a time with legato, an end when the key is released, and the VL
// sliders and the breath controller heard on a held note.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "synth/vl/VlSoundRig.h"

namespace keyvora::test {
namespace {

const char* const kCategories[] = {"Org",  "Gtr",  "Bass", "Str",  "Bras", "Reed",
                                   "Pipe", "Lead", "Synt", "Ethn", "Perc", "Eff"};

/// A key in the middle of each category's range, and one a fourth above it.
int lowKey(const std::string& category) {
    if (category == "Bass") return 43;
    if (category == "Pipe") return 74;
    return 60;
}

class VlLegato : public ::testing::TestWithParam<const char*> {};

// A key pressed while another is held moves the note to it without a new attack; releasing it returns
// to the key still held.
TEST_P(VlLegato, ASlurStartsNoNewAttackAndReturnsToTheHeldKey) {
    const std::string category = GetParam();
    const int low = lowKey(category), high = low + 5;
    VlRig rig(firstOf(category));
    rig.send(noteOn(low, 100));
    rig.play(0.5);
    rig.send(noteOn(high, 100));
    rig.play(0.4);
    rig.send(noteOff(high));
    rig.play(0.4);
    const double before = rms(rig.slice(0.4, 0.5));
    const std::vector<double> after = levels(rig.slice(0.5, 0.6), 0.005);
    const double loudest = *std::max_element(after.begin(), after.end());
    std::cout << category << ": level before the slur " << before << ", loudest 5 ms after " << loudest
              << "\n";
    EXPECT_LT(loudest, 1.6 * before) << category << ": the slur sounds like a new attack";
    EXPECT_LE(std::abs(pitchCents(rig.slice(0.65, 0.9), keyHz(high))), 15) << category;
    EXPECT_LE(std::abs(pitchCents(rig.slice(1.05, 1.3), keyHz(low))), 15) << category << ": not back";
}

// The same two keys played one after the other start again: the detection above can see an attack.
TEST(VlLegato, ADetachedNoteStartsAgain) {
    VlRig rig(firstOf("Org"));
    rig.send(noteOn(60, 100));
    rig.play(0.5);
    rig.send(noteOff(60));
    rig.play(0.2);
    rig.send(noteOn(65, 100));
    rig.play(0.3);
    EXPECT_LT(rms(rig.slice(0.68, 0.7)), 0.05 * rms(rig.slice(0.4, 0.5)));
    EXPECT_GT(rms(rig.slice(0.85, 1.0)), 0.5 * rms(rig.slice(0.4, 0.5)));
}

// A note-off ends the sound within the family's release time (at most 0.25 s).
TEST_P(VlLegato, ANoteOffEndsTheSoundWithinTheReleaseTime) {
    const std::string category = GetParam();
    VlRig rig(firstOf(category));
    rig.send(noteOn(lowKey(category), 100));
    rig.play(0.5);
    rig.send(noteOff(lowKey(category)));
    rig.play(0.5);
    const double held = rms(rig.slice(0.3, 0.5));
    EXPECT_LT(rms(rig.slice(0.77, 1.0)), 1e-3 * held) << category;
}

INSTANTIATE_TEST_SUITE_P(Categories, VlLegato, ::testing::ValuesIn(kCategories),
                         [](const auto& info) { return std::string(info.param); });

struct ControlCase {
    const char* name;
    const char* voice;
    std::vector<Bytes> change;  // the control moved from its start
    std::function<double(const VlRig&)> measure;
    double least, most;  // measured(changed) / measured(start) lies between these
};

void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

double level(const VlRig& rig) { return rms(rig.slice(0.3, 1.0)); }
double brightness(const VlRig& rig) { return centroid(rig.slice(0.3, 1.0)); }

class VlControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(VlControlTest, TheChangeIsHeard) {
    const ControlCase& c = GetParam();
    const auto render = [&c](bool changed) {
        auto rig = std::make_unique<VlRig>(firstOf(c.voice));
        if (changed) {
            for (const Bytes& message : c.change) rig->send(message);
        }
        rig->send(noteOn(60, 100));
        rig->play(1.0);
        return rig;
    };
    const double before = c.measure(*render(false));
    const double after = c.measure(*render(true));
    std::cout << c.name << ": " << before << " -> " << after << " (" << after / before << ")\n";
    ASSERT_GT(before, 0);
    EXPECT_GE(after / before, c.least);
    EXPECT_LE(after / before, c.most);
}

const ControlCase kControls[] = {
    {"BreathAddsNoiseSqueeze",
     "Org",
     {vl(kBreath, 127)},
     [](const VlRig& r) { return flatness(r.slice(0.3, 1.0)); },
     2.0,
     1e9},
    {"BreathAddsNoiseSax",
     "Reed",
     {vl(kBreath, 127)},
     [](const VlRig& r) { return flatness(r.slice(0.3, 1.0)); },
     2.0,
     1e9},
    {"GrowlRoughensSqueeze",
     "Org",
     {vl(kGrowl, 127)},
     [](const VlRig& r) { return roughness(r.slice(0.3, 1.0)); },
     3.0,
     1e9},
    {"GrowlRoughensBrass",
     "Bras",
     {vl(kGrowl, 127)},
     [](const VlRig& r) { return roughness(r.slice(0.3, 1.0)); },
     3.0,
     1e9},
    {"PressureDownSofterSqueeze", "Org", {vl(kPressure, 0)}, level, 0.0, 0.75},
    {"PressureDownDarkerSqueeze", "Org", {vl(kPressure, 0)}, brightness, 0.0, 0.95},
    {"PressureDownSofterFlute", "Pipe", {vl(kPressure, 0)}, level, 0.0, 0.75},
    {"PressureDownSofterBrass", "Bras", {vl(kPressure, 0)}, level, 0.0, 0.75},
    {"PressureDownDarkerBrass", "Bras", {vl(kPressure, 0)}, brightness, 0.0, 0.95},
    {"PressureUpBrighterBrass", "Bras", {vl(kPressure, 127)}, brightness, 1.05, 1e9},
    {"BreathAddsNoiseBrass",
     "Bras",
     {vl(kBreath, 127)},
     [](const VlRig& r) { return flatness(r.slice(0.3, 1.0)); },
     2.0,
     1e9},
    {"ScreamAddsUpperHarmonicsSqueeze",
     "Org",
     {vl(kScream, 127)},
     [](const VlRig& r) { return shareAbove(r.slice(0.3, 1.0), 8 * keyHz(60)); },
     1.5,
     1e9},
    {"ScreamAddsUpperHarmonicsString",
     "Str",
     {vl(kScream, 127)},
     [](const VlRig& r) { return shareAbove(r.slice(0.3, 1.0), 8 * keyHz(60)); },
     1.5,
     1e9},
    {"ScreamAddsUpperHarmonicsBrass",
     "Bras",
     {vl(kScream, 127)},
     [](const VlRig& r) { return shareAbove(r.slice(0.3, 1.0), 8 * keyHz(60)); },
     1.5,
     1e9},
    {"TongingDownSlowsTheAttackSax",
     "Reed",
     {vl(kTonging, 0)},
     [](const VlRig& r) { return attackSeconds(r.slice(0, 1.0)); },
     1.4,
     1e9},
    {"TongingDownSlowsTheAttackBrass",
     "Bras",
     {vl(kTonging, 0)},
     [](const VlRig& r) { return attackSeconds(r.slice(0, 1.0)); },
     1.4,
     1e9},
    {"TongingUpQuickensTheAttackSax",
     "Reed",
     {vl(kTonging, 127)},
     [](const VlRig& r) { return attackSeconds(r.slice(0, 1.0)); },
     0.0,
     0.5},
    {"TongingUpQuickensTheAttackSqueeze",
     "Org",
     {vl(kTonging, 127)},
     [](const VlRig& r) { return attackSeconds(r.slice(0, 1.0)); },
     0.0,
     0.5},
    {"TongingDownSlowsTheAttackGuitar",
     "Gtr",
     {vl(kTonging, 0)},
     [](const VlRig& r) { return attackSeconds(r.slice(0, 1.0)); },
     3.0,
     1e9},
    // A stiffer reed closes sooner and sounds darker; less bow pressure darkens a string.
    {"EmbouchureChangesTheTimbreSax", "Reed", {vl(kEmbouchure, 127)}, brightness, 0.0, 0.95},
    {"EmbouchureChangesTheTimbreString", "Str", {vl(kEmbouchure, 0)}, brightness, 0.0, 0.95},
    // Tighter lips, short of the next register, buzz brighter.
    {"EmbouchureChangesTheTimbreBrass", "Bras", {vl(kEmbouchure, 90)}, brightness, 1.05, 1e9},
    // The trumpet's body resonance sits near 1.5 kHz, above most of its sound: deeper, it brightens.
    {"EqDepthDeepensTheBody", "Bras", {eqDepth(127)}, brightness, 1.05, 1e9},
    {"EqDepthFlattensTheBody", "Bras", {eqDepth(0)}, brightness, 0.0, 0.97},
    {"BreathControllerRaisesTheLevel", "Org", {cc(2, 127)}, level, 1.2, 1e9},
    {"ChannelPressureRaisesTheLevel", "Reed", {{0xD0, 127}}, level, 1.2, 1e9},
    // The set-up assigns controller 21 to Pressure: it moves the pressure as the slider does.
    {"AssignedControllerMovesPressure", "Org", {cc(21, 127)}, level, 1.2, 1e9},
};

INSTANTIATE_TEST_SUITE_P(Sliders, VlControlTest, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyvora::test
