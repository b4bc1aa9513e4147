// SPDX-License-Identifier: GPL-3.0-or-later
// Reset Options without a window: the order of its steps over the port, the sound controls, the voice
// browser and the window, its stop on a failed device reset; and the channel and base-note menus.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/options/ChannelSelection.h"
#include "core/options/ResetOptions.h"
#include "core/sound/SoundModel.h"
#include "core/state/SharedState.h"
#include "support/RecordingPort.h"
#include "support/Transcript.h"

namespace keyvora {
namespace {

using Call = test::RecordingPort::Call;
using Log = std::vector<std::string>;

// The controls' names on the window, by id, as the log below writes them.
constexpr std::array<const char*, kSliderCount> kSliderNames{
    "VelSenseDepth",  "VelSenseOffset", "Panpot",          "VariationDry",    "Decay",
    "ModulationAmp",  "ModulationPMod", "ModulationFMod",  "ModulationAMod",  "PitchInitLev",
    "PitchAttTime",   "PitchRelLev",    "PitchRelTime",    "VariationReverb", "VariationChorus",
    "Transpose",      "VLPressure",     "VLEmbrouchure",   "VLTonging",       "VLScream",
    "VLBreath",       "VLGrowl",        "VLFilterEqDepth", "Modulation",      "PortamentoTime",
    "Velocity",       "Harmonic",       "Release",         "Attack",          "Bright",
    "PortamentoCtrl", "Reverb",         "Chorus",          "VibRate",         "VibDepth",
    "VibDelay",       "Pitch",          "VariationTime",
};
constexpr std::array<const char*, kSwitchCount> kSwitchNames{"Portamento", "Sustain", "Sostenuto",
                                                             "SoftPedal", "Variation"};
constexpr std::array<const char*, kEffectListCount> kListNames{"RevType", "ChoType", "VarType"};

/// Port, sound model, voice browser and window writing into one log, so the order across them shows. The
/// sound controls are first moved away from what the reset sets, so that every step of the reset changes
/// its control and shows in the log; the port's messages are logged up to XG System On.
class ResetRig : public ::testing::Test, SoundModel::Listener, VoiceListChoice, ResetWindow {
  protected:
    ResetRig() {
        state.SysExHeader = {0xF0, 0x43, 0x10, 0x4C};
        port.open(state.MidiOutHandle, kMidiMapper);
        for (const SliderRow& row : kSliderRows) sound.setValue(row.id, row.defaultValue == 0 ? 1 : 0);
        // The reset leaves the portamento sliders to the portamento switch, which brings them to 0.
        sound.setValue(SoundSlider::PortamentoTime, 0);
        sound.setValue(SoundSlider::PortamentoCtrl, 0);
        for (const SwitchRow& row : kSwitchRows) sound.setOn(row.id, true);
        for (const EffectListRow& row : kEffectListRows) sound.showEntry(row.id, 1);
        for (const SliderRow& row : kSliderRows) shown[at(row.id)] = sound.value(row.id);
        port.clear();
        sound.setListener(this);
    }

    /// The port's events since the last call, as log lines.
    void takePort() {
        for (const auto& e : port.events()) {
            if (!logPort) break;
            switch (e.call) {
                case Call::Reset:
                    log.push_back("device reset");
                    break;
                case Call::Pause:
                    log.push_back("pause " + std::to_string(e.milliseconds));
                    break;
                case Call::Long:
                    log.push_back("send " + test::hexBytes(e.bytes));
                    break;
                default:
                    break;
            }
        }
        port.clear();
    }
    void note(const std::string& line) {
        takePort();
        log.push_back(line);
    }

    // What the model changes: a slider's value, a switch going off, a list showing its first entry.
    void sliderChanged(SoundSlider id) override {
        if (shown[at(id)] == sound.value(id)) return;  // its caption or enabled state
        shown[at(id)] = sound.value(id);
        note(std::string(kSliderNames[at(id)]) + " " + std::to_string(sound.value(id)));
    }
    void switchChanged(SoundSwitch id) override {
        if (!sound.isOn(id) && switchesOn[at(id)]) note(std::string(kSwitchNames[at(id)]) + " off");
        switchesOn[at(id)] = sound.isOn(id);
    }
    void listChanged(EffectList id) override {
        if (sound.entry(id) == 0) note(std::string(kListNames[at(id)]) + " first");
    }
    void VoiceOption_Click(VoiceListIndex list) override {
        note("voice list " + std::to_string(optionIndex(list)));
    }
    void setOtherListsEnabled(bool on) override { note(on ? "other lists enabled" : "other lists disabled"); }
    void setBusyPointer(bool busy) override { note(busy ? "hourglass" : "normal pointer"); }
    void handBackFocus() override { note("focus back"); }
    void focusWindow() override { note("focus window"); }
    void setBaseNote(int n) override {
        note("base note " + std::to_string(n));
        logPort = false;  // from here on the controls' own messages, tested with the sound model
    }

    Log run() {
        reset.run();
        takePort();
        return log;
    }

    template <typename Id>
    static std::size_t at(Id id) {
        return static_cast<std::size_t>(id);
    }

    test::RecordingPort port;
    SharedState state;
    std::vector<std::string> boxes;
    modAPIMidi midi{port, state, [this](int ms) { port.notePause(ms); },
                    [this](const std::string& text) { boxes.push_back(text); }};
    /// The switches' own focus hand-backs, apart from the reset's.
    struct : FocusHandBack {
        void handBackFocus() override {}
        void focusWindow() override {}
    } controlsFocus;
    SoundModel sound{midi, state, controlsFocus};
    std::array<int, kSliderCount> shown{};
    std::array<bool, kSwitchCount> switchesOn = [] {
        std::array<bool, kSwitchCount> all{};
        all.fill(true);
        return all;
    }();
    bool logPort = true;
    ResetOptions reset{state, state, midi, sound, *this, *this};
    Log log;
};

const Log kControlSteps{
    "base note 12",      "Pitch 64",         "RevType first",     "ChoType first",     "Variation off",
    "VarType first",     "VariationDry 127", "VariationReverb 0", "VariationChorus 0", "PitchAttTime 64",
    "PitchInitLev 64",   "PitchRelLev 64",   "PitchRelTime 64",   "ModulationAmp 64",  "ModulationPMod 10",
    "ModulationFMod 0",  "ModulationAMod 0", "Decay 64",          "Transpose 24",      "VelSenseDepth 64",
    "VelSenseOffset 64", "Panpot 64",        "Modulation 0",      "Velocity 100",      "Reverb 40",
    "Chorus 0",          "VariationTime 0",  "Portamento off",    "Sustain off",       "Sostenuto off",
    "SoftPedal off",     "Attack 64",        "Release 64",        "Bright 64",         "Harmonic 64",
    "VibRate 64",        "VibDepth 64",      "VibDelay 64",
};

Log expectedReset(const Log& voiceSteps) {
    Log out{"device reset", "hourglass", "pause 50", "send F0 43 10 4C 00 00 7E 00 F7", "pause 50"};
    out.insert(out.end(), kControlSteps.begin(), kControlSteps.end());
    out.insert(out.end(), voiceSteps.begin(), voiceSteps.end());
    out.insert(out.end(), {"normal pointer", "focus back"});
    return out;
}

TEST_F(ResetRig, StepsInOrderOnANormalChannel) {
    state.CurrentChannel = 2;
    EXPECT_EQ(run(), expectedReset({"other lists enabled", "voice list 0"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ResetRig, DrumChannelChoosesTheDrumListAndLocksTheOthers) {
    state.CurrentChannel = 9;
    EXPECT_EQ(run(), expectedReset({"voice list 2", "other lists disabled"}));
}

TEST_F(ResetRig, FailedDeviceResetShowsOnlyTheErrorBox) {
    port.failOn(Call::Reset, midierr::kInvalidHandle);
    EXPECT_EQ(run(), Log{"device reset"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in resetting midi device\r\n" + port.errorText(midierr::kInvalidHandle));
    EXPECT_EQ(state.LastResult, midierr::kInvalidHandle);
}

TEST_F(ResetRig, AFailedXgSystemOnIsReportedAndTheResetGoesOn) {
    port.failOnce(Call::Long, midierr::kError);
    const Log steps = run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Error in sending long message", 0), 0u);
    EXPECT_EQ(steps.back(), "focus back");
    EXPECT_EQ(steps.size(), expectedReset({"other lists enabled", "voice list 0"}).size());
}

/// The two menus with their check marks.
class ChannelMenuTest : public ::testing::Test, ChannelMenuWindow {
  protected:
    ChannelMenuTest() {
        state.CurrentChannel = 0;
        state.BaseNote = 12;
        channelChecks[0] = baseChecks[12] = true;
    }

    std::vector<int> checkedChannels() const {
        std::vector<int> out;
        for (const auto& [channel, on] : channelChecks)
            if (on) out.push_back(channel);
        return out;
    }

    SharedState state;
    std::map<int, bool> channelChecks, baseChecks;
    bool vl = false;
    int resets = 0;
    std::vector<std::string> boxes;
    void checkChannel(int c, bool on) override { channelChecks[c] = on; }
    void checkBase(int n, bool on) override { baseChecks[n] = on; }
    bool vlSelected() const override { return vl; }
    void runResetOptions() override { ++resets; }
    void showMessageBox(const std::string& text) override { boxes.push_back(text); }

    ChannelSelection menus{state, *this};
};

TEST_F(ChannelMenuTest, EveryChannelChoiceMovesTheMarkAndResets) {
    menus.Chn_Click(9);
    EXPECT_EQ(state.CurrentChannel, 9);
    EXPECT_EQ(checkedChannels(), std::vector<int>{9});
    menus.Chn_Click(9);  // the item already checked resets all the same
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(checkedChannels(), std::vector<int>{9});
}

TEST_F(ChannelMenuTest, TheVlListAllowsOnlyChannelOne) {
    vl = true;
    menus.Chn_Click(2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Sorry, VL Plug-in is only for channel 1."});
    EXPECT_EQ(state.CurrentChannel, 0);
    EXPECT_EQ(checkedChannels(), std::vector<int>{0});
    EXPECT_EQ(resets, 0);
    menus.Chn_Click(0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ChannelMenuTest, BaseNoteMovesTheMarkAndNothingElse) {
    menus.Base_Click(36);
    EXPECT_EQ(state.BaseNote, 36);
    EXPECT_TRUE(baseChecks[36]);
    EXPECT_FALSE(baseChecks[12]);
    EXPECT_EQ(resets, 0);
    menus.Base_Click(12);
    EXPECT_TRUE(baseChecks[12]);
    EXPECT_FALSE(baseChecks[36]);
}

}  // namespace
}  // namespace keyvora
