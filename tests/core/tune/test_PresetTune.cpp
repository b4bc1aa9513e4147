// SPDX-License-Identifier: GPL-3.0-or-later
// The preset tune: its table, its first ticks with the intervals Timer2 is given, the loop, release and
// press again, and the controls it locks and frees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tune/PresetTune.h"
#include "core/tune/TuneTable.h"
#include "support/EngineRig.h"

namespace keyvora::test {
namespace {

using Kind = TuneStep::Kind;

/// Timer2 and the locked controls, the chord list among them, with every change in one log.
class FakeTuneWindow : public PresetTuneWindow, public ChordListSwitch {
  public:
    void setTimerInterval(int ms) override {
        interval = ms;
        log.push_back("interval " + std::to_string(ms));
    }
    void setTimerEnabled(bool on) override {
        timerOn = on;
        log.push_back(on ? "timer on" : "timer off");
    }
    void setDeviceMenuEnabled(bool on) override { log.push_back(on ? "device menu on" : "device menu off"); }
    void setNoteMenusEnabled(bool on) override {
        log.push_back(on ? "base+channel menus on" : "base+channel menus off");
    }
    void selectSingleNote() override { log.push_back("single note"); }
    void setChordListEnabled(bool on) override { log.push_back(on ? "chord list on" : "chord list off"); }
    void focusChordList() override { log.push_back("focus chord list"); }
    void focusWindow() override { log.push_back("focus window"); }
    bool vlSelected() const override { return vl; }
    bool presetDown() const override { return false; }

    int interval = PresetTune::kFirstInterval;
    bool timerOn = false;
    bool vl = false;
    std::vector<std::string> log;
};

class PresetTuneTest : public ::testing::Test, public EngineRig {
  protected:
    /// One tick; returns the bytes it sent and the interval it left.
    struct Tick {
        std::vector<Bytes> sent;
        int interval;
    };
    Tick tick() {
        port.clear();
        tune.Timer2_Timer();
        return {sent(), window.interval};
    }

    FakeTuneWindow window;
    PresetTune tune{engine, window, window};
};

TEST(TuneTable, LayoutAndOpening) {
    int notes = 0;
    std::vector<int> rests;
    for (int i = 0; i < kTuneSteps; ++i) {
        const TuneStep& s = kPresetTune[static_cast<std::size_t>(i)];
        if (s.kind == Kind::Note) ++notes;
        if (s.kind == Kind::Rest) rests.push_back(i);
    }
    EXPECT_EQ(notes, 55);
    EXPECT_EQ(rests, (std::vector<int>{18, 41, 52}));
    EXPECT_EQ(kPresetTune[58].kind, Kind::Loop);
    EXPECT_EQ(kPresetTune[57].durationMs, 2100);

    const std::pair<int, int> opening[] = {{51, 1400}, {50, 350},  {51, 350},
                                           {53, 700},  {48, 1400}, {46, 1400}};
    for (std::size_t i = 0; i < std::size(opening); ++i) {
        EXPECT_EQ(kPresetTune[i].kind, Kind::Note) << i;
        EXPECT_EQ(kPresetTune[i].key, opening[i].first) << i;
        EXPECT_EQ(kPresetTune[i].durationMs, opening[i].second) << i;
    }
}

TEST(TuneTable, RuleCheckCatchesBrokenTables) {
    EXPECT_TRUE(keepsTuneRules(kPresetTune));
    auto broken = kPresetTune;
    broken[7].key = 57;  // above the range
    EXPECT_FALSE(keepsTuneRules(broken));
    broken = kPresetTune;
    broken[19].key = kPresetTune[17].key + 1;  // the rest no longer separates two strokes of one key
    EXPECT_FALSE(keepsTuneRules(broken));
    broken = kPresetTune;
    broken[10].durationMs = 2100;  // 2100 ms only on the last note
    EXPECT_FALSE(keepsTuneRules(broken));
    broken = kPresetTune;
    broken[16].durationMs = 1350;  // a 1350 ms note without its rest
    EXPECT_FALSE(keepsTuneRules(broken));
}

TEST_F(PresetTuneTest, StartLocksTheControlsAndSoundsNothing) {
    tune.Preset_Click(true);
    EXPECT_EQ(window.log, (std::vector<std::string>{"device menu off", "single note", "chord list off",
                                                    "base+channel menus off", "timer on", "focus window"}));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(window.interval, 700);  // the first step comes 700 ms after the toggle went down
    EXPECT_EQ(tune.step(), 0);
}

TEST_F(PresetTuneTest, FirstTicksPlayTheOpeningAtTheTablesIntervals) {
    tune.Preset_Click(true);
    // Step 0: the stop of the tune's key (key 0, never played) comes first, then key 51 at base note 12.
    Tick t = tick();
    EXPECT_EQ(t.sent, (std::vector<Bytes>{noteOff(12), noteOn(63)}));
    EXPECT_EQ(t.interval, 1400);
    t = tick();
    EXPECT_EQ(t.sent, (std::vector<Bytes>{noteOff(63), noteOn(62)}));
    EXPECT_EQ(t.interval, 350);
    t = tick();
    EXPECT_EQ(t.sent, (std::vector<Bytes>{noteOff(62), noteOn(63)}));
    EXPECT_EQ(t.interval, 350);
    t = tick();
    EXPECT_EQ(t.sent, (std::vector<Bytes>{noteOff(63), noteOn(65)}));
    EXPECT_EQ(t.interval, 700);
    EXPECT_EQ(tune.key(), 53);
    EXPECT_EQ(port.count(RecordingPort::Call::Pause), 0);
}

TEST_F(PresetTuneTest, EveryTickFollowsTheTableAndTheTuneLoops) {
    state.BaseNote = 24;  // the whole tune an octave higher
    tune.Preset_Click(true);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kTuneSteps; ++i) {
            const TuneStep& step = kPresetTune[static_cast<std::size_t>(i)];
            const int before = window.interval;
            const int sounding = tune.key();
            const Tick t = tick();
            std::vector<Bytes> expected{noteOff(24 + sounding)};
            if (step.kind == Kind::Note) expected.push_back(noteOn(24 + step.key));
            EXPECT_EQ(t.sent, expected) << "step " << i;
            // A rest keeps the note of the step before it; the loop leaves step 57's 2100 ms of silence.
            EXPECT_EQ(t.interval, step.kind == Kind::Loop ? before : step.durationMs) << "step " << i;
            EXPECT_EQ(tune.key(), step.kind == Kind::Note ? step.key : sounding) << "step " << i;
        }
        EXPECT_EQ(tune.step(), 0);
        EXPECT_EQ(window.interval, 2100);
    }
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(PresetTuneTest, StopFreesTheControlsAndReleaseAndPressAgainRestartsAtStepZero) {
    tune.Preset_Click(true);
    for (int i = 0; i < 19; ++i) tick();  // steps 0 to 18: the last one is the rest after key 53
    ASSERT_EQ(tune.step(), 19);
    window.log.clear();
    port.clear();

    tune.Preset_Click(false);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(12 + 53)}));
    EXPECT_EQ(window.log, (std::vector<std::string>{"timer off", "device menu on", "base+channel menus on",
                                                    "chord list on", "focus chord list"}));
    EXPECT_FALSE(window.timerOn);
    EXPECT_EQ(window.interval, 50);  // never reset: the next start waits the rest's 50 ms
    EXPECT_EQ(tune.key(), 53);

    tune.Preset_Click(true);
    EXPECT_EQ(window.interval, 50);
    EXPECT_EQ(tick().sent, (std::vector<Bytes>{noteOff(12 + 53), noteOn(12 + 51)}));
}

TEST_F(PresetTuneTest, ReleaseBeforeTheFirstTickStopsKeyZero) {
    tune.Preset_Click(true);
    port.clear();
    tune.Preset_Click(false);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(12)}));
}

TEST_F(PresetTuneTest, StopWithTheVlListLeavesTheChordListLocked) {
    tune.Preset_Click(true);
    window.vl = true;
    window.log.clear();
    tune.Preset_Click(false);
    EXPECT_EQ(window.log, (std::vector<std::string>{"timer off", "device menu on", "base+channel menus on",
                                                    "focus window"}));
}

TEST_F(PresetTuneTest, AStepOnAKeyTheUserHoldsCutsTheUsersNote) {
    engine.StartNote(51, -1);  // the user holds the tune's first key
    tune.Preset_Click(true);
    EXPECT_EQ(tick().sent, (std::vector<Bytes>{noteOff(12)}));  // nothing starts for key 51
    EXPECT_EQ(tune.key(), 51);
    EXPECT_EQ(tick().sent, (std::vector<Bytes>{noteOff(63), noteOn(62)}));
    EXPECT_EQ(keys.downKeys(), std::vector<int>{50});
}

}  // namespace
}  // namespace keyvora::test
