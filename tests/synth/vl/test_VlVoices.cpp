// SPDX-License-Identifier: GPL-3.0-or-later
// The VL voices' table, the VL controls and the held keys of a VL part, and the XG layer's routing of a
// VL part to the physical models.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/voices/VoiceList.h"
#include "synth/vl/VlVoices.h"
#include "synth/xg/XgLayer.h"

namespace keyvora {
namespace {

using F = VlFamily;

// The models each category of the VL list may be played by (the category is the name before "-").
const std::map<std::string, std::set<F>> kAllowed = {
    {"Reed", {F::Saxophone, F::Clarinet}},
    {"Pipe", {F::Flute, F::Bottle}},
    {"Bras", {F::Brass}},
    {"Str", {F::Bowed}},
    {"Gtr", {F::Plucked}},
    {"Bass", {F::Plucked}},
    {"Org", {F::FreeReed}},
    {"Ethn", {F::Sitar, F::Plucked, F::Saxophone, F::Clarinet, F::Flute, F::Bowed, F::FreeReed}},
    {"Perc", {F::ModalBar}},
    {"Lead", {F::Saxophone, F::Clarinet, F::Brass, F::Plucked}},
    {"Synt", {F::Saxophone, F::Clarinet, F::Brass, F::Plucked}},
    {"Eff", {F::Saxophone, F::Clarinet, F::Brass, F::Plucked}},
};

std::string category(const VoiceRow& row) { return row.name.toStdString().substr(0, row.name.indexOf('-')); }

TEST(VlVoiceTable, EveryVoiceOfTheListHasItsOwnRowWithAModelOfItsCategory) {
    const QList<VoiceRow> list = readVoiceList(":/data/VL.TXT");
    ASSERT_EQ(list.size(), 136);
    EXPECT_EQ(vlVoices().size(), 136u);
    for (const VoiceRow& row : list) {
        const VlVoiceSpec& voice = vlVoice(row.bank, row.program);
        EXPECT_EQ(voice.program, row.program) << row.name.toStdString();
        EXPECT_EQ(voice.bank, row.bank) << row.name.toStdString();
        ASSERT_TRUE(kAllowed.count(category(row))) << row.name.toStdString();
        EXPECT_TRUE(kAllowed.at(category(row)).count(voice.family)) << row.name.toStdString();
        EXPECT_TRUE(voice.tone >= -1 && voice.tone <= 1 && voice.breath >= 0 && voice.breath <= 1 &&
                    voice.scream >= 0 && voice.scream <= 1 && voice.vibrato >= 0 && voice.vibrato <= 1)
            << row.name.toStdString();
    }
}

TEST(VlVoiceTable, VoicesOfOneCategoryAreSetDifferently) {
    std::map<std::string, std::set<std::tuple<F, float, float, float, float, float, float>>> seen;
    for (const VoiceRow& row : readVoiceList(":/data/VL.TXT")) {
        const VlVoiceSpec& v = vlVoice(row.bank, row.program);
        const auto setting = std::make_tuple(v.family, v.tone, v.breath, v.scream, v.eqHz, v.eqDb, v.vibrato);
        EXPECT_TRUE(seen[category(row)].insert(setting).second)
            << row.name.toStdString() << " sounds like another";
    }
}

// Lead, synth and effect voices on a reed or lips are driven into their screaming range.
TEST(VlVoiceTable, LeadVoicesOnReedsOrLipsScream) {
    for (const VoiceRow& row : readVoiceList(":/data/VL.TXT")) {
        const std::string c = category(row);
        const VlVoiceSpec& v = vlVoice(row.bank, row.program);
        if ((c == "Lead" || c == "Synt" || c == "Eff") && v.family != F::Plucked) {
            EXPECT_GE(v.scream, 0.4f) << row.name.toStdString();
        }
    }
}

TEST(VlVoiceTable, AVoiceOutsideTheListPlaysItsProgramOrTheNearestBelow) {
    EXPECT_EQ(vlVoice(119, 56).bank, 112);    // Bras-Trumpet for an unknown variation of program 56
    EXPECT_EQ(vlVoice(112, 63).program, 62);  // Bras-Brassyn for program 63
    EXPECT_EQ(vlVoice(112, 0).program, 65);   // nothing below program 21: the alto saxophone
}

// The VL list's set-up (09 00 03 15 ... 09 00 0D 1A) gives each control a controller, 21 to 26; the
// sliders (09 00 04 ... 0E) set each control's own depth around 64.
TEST(VlControlsTest, SetUpAssignsControllersAndSlidersSetTheDepth) {
    VlControls controls;
    const VlControl order[] = {VlControl::Pressure, VlControl::Embouchure, VlControl::Tonguing,
                               VlControl::Scream,   VlControl::Breath,     VlControl::Growl};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(controls.controller(21 + i, 127)) << "nothing is assigned before the set-up";
        controls.parameter(0x03 + 2 * i, 0x15 + i);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(controls.amount(order[i]), 0.0);
        EXPECT_TRUE(controls.controller(21 + i, 64));
        EXPECT_NEAR(controls.amount(order[i]), 64 / 127.0, 1e-9);
        controls.controller(21 + i, 0);
        controls.parameter(0x04 + 2 * i, 0);
        EXPECT_DOUBLE_EQ(controls.amount(order[i]), -1.0);
        controls.parameter(0x04 + 2 * i, 127);
        controls.controller(21 + i, 127);
        EXPECT_DOUBLE_EQ(controls.amount(order[i]), 1.0) << "slider and controller together stop at the top";
    }
    controls.setEqDepth(0);
    EXPECT_DOUBLE_EQ(controls.eqDepth(), 0.0);
    controls.setEqDepth(64);
    EXPECT_DOUBLE_EQ(controls.eqDepth(), 1.0);
}

TEST(VlControlsTest, BreathControllerPressureAndWheelDriveTheBreathTheStrongestWins) {
    VlControls controls;
    EXPECT_DOUBLE_EQ(controls.breathDrive(), 0.0);
    controls.controller(2, 127);
    controls.controller(1, 30);
    controls.channelPressure(64);
    EXPECT_DOUBLE_EQ(controls.breathDrive(), 1.0);
    controls.controller(2, 0);
    EXPECT_NEAR(controls.breathDrive(), 64 / 127.0, 1e-9);
    controls.reset();
    EXPECT_DOUBLE_EQ(controls.breathDrive(), 0.0);
}

// Last-note priority: each step is a key pressed (+) or released (−) and what the sounding note does.
TEST(VlNoteStackTest, TheNewestHeldKeySounds) {
    using C = VlNoteStack::Change;
    struct Step {
        int key;
        bool press;
        C change;
        int sounding;
    };
    const Step steps[] = {
        {60, true, C::Start, 60}, {64, true, C::Slur, 64},  {67, true, C::Slur, 67},
        {64, false, C::None, 67}, {67, false, C::Slur, 60}, {72, true, C::Slur, 72},
        {60, true, C::Slur, 60},  {60, false, C::Slur, 72}, {72, false, C::Release, -1},
        {72, false, C::None, -1}, {55, true, C::Start, 55},
    };
    VlNoteStack stack;
    for (const Step& step : steps) {
        const C change = step.press ? stack.press(step.key) : stack.release(step.key);
        EXPECT_EQ(change, step.change) << (step.press ? "press " : "release ") << step.key;
        EXPECT_EQ(stack.current(), step.sounding) << (step.press ? "press " : "release ") << step.key;
    }
}

TEST(VlNoteStackTest, SeventeenHeldKeysForgetTheOldest) {
    VlNoteStack stack;
    for (int key = 40; key < 57; ++key) stack.press(key);
    for (int key = 56; key > 41; --key) EXPECT_EQ(stack.release(key), VlNoteStack::Change::Slur);
    EXPECT_EQ(stack.release(41), VlNoteStack::Change::Release) << "key 40 was forgotten";
}

/// A synthesizer (voices and mixer) and a VL part that write down what they are asked, one line each.
struct Log : XgSynth, XgEffectTarget, VlSynth {
    void noteOn(int c, int k, int, int) override { add("fluid on", c, k); }
    void noteOff(int c, int k) override { add("fluid off", c, k); }
    void controlChange(int, int, int) override {}
    void selectProgram(int, int, int) override {}
    bool hasPreset(int, int) const override { return true; }
    void channelPressure(int, int) override {}
    void pitchBend(int, int) override {}
    void setOffset(int, XgGen, double) override {}
    void setReverb(const ReverbSetting&) override {}
    void setPartLevel(int, XgPartLevel, int) override {}
    void setEffectLevel(XgEffectLevel, int) override {}
    void setChorusType(int) override {}
    void setVariationType(int) override {}
    void clear() override {}
    void reset() override {}
    bool otherSysEx(const std::uint8_t*, std::size_t) override { return true; }

    void vlProgram(int bank, int program) override { add("vl program", bank, program); }
    void vlNoteOn(int key, int velocity) override { add("vl on", key, velocity); }
    void vlNoteOff(int key) override { add("vl off", key, 0); }
    void vlController(int controller, int value) override { add("vl cc", controller, value); }
    void vlChannelPressure(int value) override { add("vl pressure", value, 0); }
    void vlPitchBend(int value) override { add("vl bend", value, 0); }
    void vlParameter(int low, int value) override { add("vl parameter", low, value); }
    void vlEqDepth(int value) override { add("vl eq", value, 0); }
    void vlSilence() override { add("vl silence", 0, 0); }
    void vlReset() override { add("vl reset", 0, 0); }

    void add(const std::string& what, int a, int b) {
        lines.push_back(what + " " + std::to_string(a) + " " + std::to_string(b));
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

/// An XG layer with a VL part attached, both writing to one log.
class XgLayerVl : public ::testing::Test {
  protected:
    XgLayerVl() { layer.attachVl(&log); }
    void send(const std::vector<std::uint8_t>& bytes) { layer.receive(bytes.data(), bytes.size()); }

    Log log;
    XgLayer layer{log, log};
};

TEST_F(XgLayerVl, APartWithBankMsb81PlaysTheModelsAndTakesTheVlParameters) {
    layer.reset();
    EXPECT_EQ(log.take(), std::vector<std::string>{"vl reset 0 0"});

    send({0xB0, 0x00, 81});
    send({0xB0, 0x20, 113});
    send({0xC0, 56});
    send({0x90, 60, 100});
    send({0x91, 60, 100});  // another part still plays the SoundFont
    send({0xB0, 0x02, 90});
    send({0xD0, 70});
    send({0xE0, 0x00, 0x50});
    send({0xF0, 0x43, 0x10, 0x4C, 0x09, 0x00, 0x03, 0x15, 0xF7});
    send({0xF0, 0x43, 0x10, 0x4C, 0x09, 0x00, 0x0C, 0x7F, 0xF7});
    send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x71, 0x20, 0xF7});
    send({0x80, 60, 0});
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"vl program 113 56", "vl on 60 100", "fluid on 1 60", "vl cc 2 90",
                                        "vl pressure 70 0", "vl bend 10240 0", "vl parameter 3 21",
                                        "vl parameter 12 127", "vl eq 32 0", "vl off 60 0"}));

    // Transpose and the velocity curve act on the VL part as on any part.
    send({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x06, 64 + 2, 0xF7});
    send({0x90, 60, 100});
    send({0x80, 60, 0});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"vl on 62 100", "vl off 62 0"}));

    // Another bank MSB: the part goes back to the SoundFont and the model falls silent.
    send({0xB0, 0x00, 0});
    send({0xC0, 56});
    send({0x90, 60, 100});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"vl cc 0 0", "vl silence 0 0", "fluid on 0 62"}));
}

// The part's Pan and Pitch Bend Control reach a VL part as its pan controller and its bend range (RPN 0).
TEST_F(XgLayerVl, APartsPanAndBendRangeReachTheModels) {
    layer.reset();
    send({0xB0, 0x00, 81});
    send({0xC0, 56});
    log.take();
    send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0E, 0x20, 0xF7});  // Pan L32
    send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x23, 0x4C, 0xF7});  // Pitch Bend Control +12
    send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x23, 0x28, 0xF7});  // -24, as wide
    send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x01, 0x0E, 0x7F, 0xF7});  // another part: not the models'
    EXPECT_EQ(log.take(), (std::vector<std::string>{"vl cc 10 32", "vl cc 101 0", "vl cc 100 0", "vl cc 6 12",
                                                    "vl cc 38 0", "vl cc 101 127", "vl cc 100 127",
                                                    "vl cc 101 0", "vl cc 100 0", "vl cc 6 24", "vl cc 38 0",
                                                    "vl cc 101 127", "vl cc 100 127"}));
}

TEST(XgLayerWithoutVl, AVlVoicePlaysTheSoundFont) {
    Log log;
    XgLayer layer(log, log);
    layer.reset();
    for (std::vector<std::uint8_t> bytes :
         {std::vector<std::uint8_t>{0xB0, 0x00, 81}, {0xC0, 56}, {0x90, 60, 100}})
        layer.receive(bytes.data(), bytes.size());
    EXPECT_EQ(log.take(), std::vector<std::string>{"fluid on 0 60"});
}

}  // namespace
}  // namespace keyvora
