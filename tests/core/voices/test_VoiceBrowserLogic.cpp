// SPDX-License-Identifier: GPL-3.0-or-later
// The voice browser without widgets: what choosing a list and clicking a voice send, in which order with
// the boxes, the chord list and the focus, and what the browser tells its view to show.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/performance/ChordListSwitch.h"
#include "core/sound/SoundModel.h"
#include "core/state/SharedState.h"
#include "core/voices/VoiceBrowser.h"
#include "core/voices/modResFile.h"
#include "support/RecordingPort.h"
#include "support/Transcript.h"

namespace keyvora {
namespace {

using Log = std::vector<std::string>;
using test::paced;

Log concat(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// The six XG parameter changes that set up the VL plug-in's part.
const Log kVlSetUp{"F0 43 10 4C 09 00 03 15 F7", "F0 43 10 4C 09 00 05 16 F7", "F0 43 10 4C 09 00 07 17 F7",
                   "F0 43 10 4C 09 00 09 18 F7", "F0 43 10 4C 09 00 0B 19 F7", "F0 43 10 4C 09 00 0D 1A F7"};

/// A browser over the written voice lists, the recording port and a real sound model. The chord list, the
/// focus and the boxes write into one log with the port's messages, so that the order across them shows;
/// the view is a copy of what the browser told it, so a change it was not told of shows as a stale copy.
class VoiceBrowserRig : public ::testing::Test, VoiceBrowser::Listener, ChordListSwitch, FocusHandBack {
  protected:
    VoiceBrowserRig() {
        EXPECT_TRUE(modResFile::ExtractDataFiles(folder.path()));
        state.SysExHeader = {0xF0, 0x43, 0x10, 0x4C};
        port.open(state.MidiOutHandle, kMidiMapper);
        port.clear();
        browser.setListener(this);
    }

    /// The log of one action: the port's messages and pauses, the boxes, the chord list and the focus.
    template <typename Action>
    Log run(Action action) {
        port.clear();
        log.clear();
        action();
        takePort();
        return log;
    }
    Log choose(VoiceListIndex list) {
        return run([&] { browser.VoiceOption_Click(list); });
    }
    /// A user's click on an option: the option shows itself selected, then the browser chooses.
    Log userChooses(VoiceListIndex list) {
        view.list = list;
        return choose(list);
    }
    Log click(int row) {
        return run([&] { browser.ListView1_Click(row); });
    }
    int rowOf(const QString& name) const {
        for (int i = 0; i < browser.rows().size(); ++i)
            if (browser.rows()[i].name == name) return i;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    void useChannel(int channel) { state.CurrentChannel = static_cast<std::int16_t>(channel); }
    QString listPath(const char* name) const { return QDir(folder.path()).filePath(name); }

    void takePort() {
        for (const std::string& line : test::transcript(port)) log.push_back(line);
        port.clear();
    }
    void note(const std::string& line) {
        takePort();
        log.push_back(line);
    }

    // The view: a copy of the browser's state, taken when told.
    struct View {
        VoiceListIndex list = VoiceListIndex::Ins;
        QList<VoiceRow> rows;
        int selected = -1;
        std::array<bool, 4> enabled{true, true, true, true};
    };
    void listChosen() override { view.list = browser.chosenList(); }
    void rowsChanged() override {
        view.rows = browser.rows();
        view.selected = browser.selectedRow();
    }
    void selectedRowChanged() override { view.selected = browser.selectedRow(); }
    void optionsEnabledChanged() override {
        for (VoiceListIndex list : kVoiceLists) view.enabled[optionIndex(list)] = browser.isEnabled(list);
    }
    /// The view shows what the browser holds.
    void expectViewUpToDate() const {
        EXPECT_EQ(view.list, browser.chosenList());
        EXPECT_EQ(view.rows, browser.rows());
        EXPECT_EQ(view.selected, browser.selectedRow());
        for (VoiceListIndex list : kVoiceLists)
            EXPECT_EQ(view.enabled[optionIndex(list)], browser.isEnabled(list)) << optionIndex(list);
    }

    // ChordListSwitch and the focus hand-back
    void selectSingleNote() override { note("single note"); }
    void setChordListEnabled(bool enabled) override { note(enabled ? "chord list on" : "chord list off"); }
    void focusChordList() override { note("focus chord list"); }
    bool presetDown() const override { return preset; }
    void handBackFocus() override { note("focus back"); }
    void focusWindow() override { note("focus window"); }

    QTemporaryDir folder;
    test::RecordingPort port;
    SharedState state;
    Log log;
    View view;
    bool preset = false;
    modAPIMidi midi{port, state, [this](int ms) { port.notePause(ms); },
                    [this](const std::string& text) { note("box " + text); }};
    /// The sound switches' own focus hand-backs, apart from the browser's.
    struct : FocusHandBack {
        void handBackFocus() override {}
        void focusWindow() override {}
    } soundFocus;
    SoundModel sound{midi, state, soundFocus};
    VoiceBrowser browser{state,
                         midi,
                         sound,
                         folder.path(),
                         [this](const std::string& text) {
                             note("box " + text);
                             boxShownWith = view.list;
                         },
                         *this,
                         *this};
    VoiceListIndex boxShownWith = VoiceListIndex::Drum;  ///< the list the view showed when the box came
};

TEST_F(VoiceBrowserRig, EachListOnItsChannelSendsItsBankMsbThenItsFirstVoice) {
    struct Case {
        int channel;
        VoiceListIndex list;
        Log messages;
        qsizetype rows;
        VoiceRow first;
    };
    const Case cases[] = {
        {0, VoiceListIndex::Ins, {"B0 00 00", "B0 20 00", "C0 00"}, 438, {"GrandPno", 0, 0}},
        {9, VoiceListIndex::Drum, {"B9 00 7F", "B9 20 00", "C9 00"}, 9, {"Standard1", 0, 0}},
        {15, VoiceListIndex::Ins, {"BF 00 00", "BF 20 00", "CF 00"}, 438, {"GrandPno", 0, 0}},
        {0, VoiceListIndex::Fx, {"B0 00 40", "B0 20 00", "C0 00"}, 42, {"CutNz1", 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        useChannel(c.channel);
        EXPECT_EQ(choose(c.list), concat({paced(c.messages), {"chord list on", "focus back"}}));
        EXPECT_EQ(browser.chosenList(), c.list);
        ASSERT_EQ(browser.rows().size(), c.rows);
        EXPECT_EQ(browser.rows().first(), c.first);
        EXPECT_EQ(browser.selectedRow(), 0);
        EXPECT_FALSE(browser.vlChosen());
        EXPECT_FALSE(sound.isEnabled(SoundSlider::VLPressure));
        expectViewUpToDate();
    }
    // A name with a space is one field (the FX list is the last chosen).
    EXPECT_EQ(browser.rows()[rowOf("Bird 2")], (VoiceRow{"Bird 2", 0, 50}));
}

TEST_F(VoiceBrowserRig, ClickingAVoiceSendsOnlyItsBankLsbAndProgram) {
    choose(VoiceListIndex::Fx);
    const int rain = rowOf("Rain");
    EXPECT_EQ(click(rain), concat({paced({"B0 20 00", "C0 20"}), {"focus back"}}));
    EXPECT_EQ(browser.selectedRow(), rain);
    EXPECT_EQ(browser.chosenList(), VoiceListIndex::Fx);
    expectViewUpToDate();

    // The row highlighted already is sent again; with no row highlighted only the focus goes back.
    EXPECT_EQ(click(rain), concat({paced({"B0 20 00", "C0 20"}), {"focus back"}}));
    EXPECT_EQ(click(-1), Log{"focus back"});
    EXPECT_EQ(click(static_cast<int>(browser.rows().size())), Log{"focus back"});
    EXPECT_EQ(browser.selectedRow(), rain);

    useChannel(9);
    choose(VoiceListIndex::Drum);
    EXPECT_EQ(click(rowOf("Brush")), concat({paced({"B9 20 00", "C9 28"}), {"focus back"}}));
}

TEST_F(VoiceBrowserRig, ChoosingTheListAlreadyChosenRefillsItAndResends) {
    choose(VoiceListIndex::Ins);
    click(rowOf("E.Grand"));
    EXPECT_EQ(choose(VoiceListIndex::Ins),
              concat({paced({"B0 00 00", "B0 20 00", "C0 00"}), {"chord list on", "focus back"}}));
    EXPECT_EQ(browser.rows().size(), 438);
    EXPECT_EQ(browser.selectedRow(), 0);
    expectViewUpToDate();
}

TEST_F(VoiceBrowserRig, VlListOnChannelOneSetsUpThePlugInThenBringsTheVlSlidersTo64) {
    using S = SoundSlider;
    EXPECT_EQ(choose(VoiceListIndex::Vl), concat({paced({"B0 00 51", "B0 20 70", "C0 15"}),
                                                  paced(kVlSetUp),
                                                  {"single note", "chord list off", "focus back"}}));
    EXPECT_TRUE(browser.vlChosen());
    EXPECT_EQ(browser.rows().first(), (VoiceRow{"Org-Squeeze", 112, 21}));
    EXPECT_EQ(browser.rows().size(), 136);
    for (SoundSlider id : kVlSliders) EXPECT_TRUE(sound.isEnabled(id)) << sliderRow(id).caption;
    expectViewUpToDate();

    // Three sliders moved away from 64; another list keeps their values and locks them.
    sound.setValue(S::VLPressure, 66);
    sound.setValue(S::VLScream, 63);
    sound.setValue(S::VLFilterEqDepth, 65);
    EXPECT_EQ(choose(VoiceListIndex::Drum),
              concat({paced({"B0 00 7F", "B0 20 00", "C0 00"}), {"chord list on", "focus back"}}));
    EXPECT_FALSE(browser.vlChosen());
    for (SoundSlider id : kVlSliders) EXPECT_FALSE(sound.isEnabled(id)) << sliderRow(id).caption;
    EXPECT_EQ(sound.value(S::VLPressure), 66);
    EXPECT_EQ(sound.caption(S::VLPressure), "Pressure");

    // Back on the VL list: the set-up, then one message for each slider that goes back to 64, in the
    // order pressure, embouchure, tonguing, scream, breath, growl, EQ depth.
    EXPECT_EQ(choose(VoiceListIndex::Vl),
              concat({paced({"B0 00 51", "B0 20 70", "C0 15"}),
                      paced(kVlSetUp),
                      paced({"F0 43 10 4C 09 00 04 40 F7", "F0 43 10 4C 09 00 0A 40 F7",
                             "F0 43 10 4C 08 00 71 40 F7"}),
                      {"single note", "chord list off", "focus back"}}));
    for (SoundSlider id : kVlSliders) EXPECT_EQ(sound.value(id), 64) << sliderRow(id).caption;
}

TEST_F(VoiceBrowserRig, VlListOnAnotherChannelIsRefusedForTheInsList) {
    useChannel(2);
    EXPECT_EQ(userChooses(VoiceListIndex::Vl), concat({{"box Sorry, VL Plug-in is only for channel 1."},
                                                       paced({"B2 00 00", "B2 20 00", "C2 00"}),
                                                       {"chord list on", "focus back"}}));
    EXPECT_EQ(boxShownWith, VoiceListIndex::Ins);  // the option "Ins" is selected when the box shows
    EXPECT_EQ(browser.chosenList(), VoiceListIndex::Ins);
    EXPECT_FALSE(browser.vlChosen());
    EXPECT_EQ(browser.rows().first(), (VoiceRow{"GrandPno", 0, 0}));
    EXPECT_FALSE(sound.isEnabled(SoundSlider::VLPressure));
    expectViewUpToDate();
}

TEST_F(VoiceBrowserRig, WhileThePresetTunePlaysOnlyTheVlListTouchesTheChordList) {
    preset = true;
    EXPECT_EQ(choose(VoiceListIndex::Fx), concat({paced({"B0 00 40", "B0 20 00", "C0 00"}), {"focus back"}}));
    const Log vl = choose(VoiceListIndex::Vl);
    EXPECT_EQ(Log(vl.end() - 3, vl.end()), (Log{"single note", "chord list off", "focus back"}));
    EXPECT_EQ(choose(VoiceListIndex::Ins),
              concat({paced({"B0 00 00", "B0 20 00", "C0 00"}), {"focus back"}}));
}

TEST_F(VoiceBrowserRig, OnlyTheDrumOptionStaysEnabledWhenTheOthersAreDisabled) {
    browser.setOtherListsEnabled(false);
    EXPECT_FALSE(browser.isEnabled(VoiceListIndex::Ins));
    EXPECT_FALSE(browser.isEnabled(VoiceListIndex::Fx));
    EXPECT_TRUE(browser.isEnabled(VoiceListIndex::Drum));
    EXPECT_FALSE(browser.isEnabled(VoiceListIndex::Vl));
    expectViewUpToDate();
    browser.setOtherListsEnabled(true);
    for (VoiceListIndex list : kVoiceLists) EXPECT_TRUE(browser.isEnabled(list)) << optionIndex(list);
    expectViewUpToDate();
    EXPECT_TRUE(port.events().empty());
}

TEST_F(VoiceBrowserRig, AListFileThatCannotBeReadIsNamedAndLeavesTheListEmpty) {
    const QString sfx = listPath("SFX.TXT");
    ASSERT_TRUE(QFile::remove(sfx));
    const Log log = choose(VoiceListIndex::Fx);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 2), paced({"B0 00 40"}));
    EXPECT_EQ(QString::fromStdString(log[2]).section('\n', 0, 0),
              QString("box The voice list \"%1\" could not be read.").arg(QDir::toNativeSeparators(sfx)));
    EXPECT_EQ(Log(log.begin() + 3, log.end()), (Log{"chord list on", "focus back"}));
    EXPECT_TRUE(browser.rows().isEmpty());
    EXPECT_EQ(browser.selectedRow(), -1);
    EXPECT_EQ(browser.chosenList(), VoiceListIndex::Fx);
    expectViewUpToDate();
    EXPECT_EQ(click(-1), Log{"focus back"});
    EXPECT_EQ(click(0), Log{"focus back"});

    // A damaged line is reported; the voices around it stay.
    QFile drum(listPath("DRUM.TXT"));
    ASSERT_TRUE(drum.open(QIODevice::WriteOnly | QIODevice::Truncate));
    drum.write("Standard1,0,0\r\nRoom,zero,8\r\nJazz,0,32");
    drum.close();
    useChannel(9);
    const Log damaged = choose(VoiceListIndex::Drum);
    ASSERT_EQ(damaged.size(), 9u);
    EXPECT_NE(damaged[2].find("DRUM.TXT\" could not be read."), std::string::npos) << damaged[2];
    EXPECT_EQ(Log(damaged.begin() + 3, damaged.begin() + 7), paced({"B9 20 00", "C9 00"}));
    EXPECT_EQ(browser.rows(), (QList<VoiceRow>{{"Standard1", 0, 0}, {"Jazz", 0, 32}}));

    // After the start-up has reported that it could not write the lists, a list goes empty without a box.
    browser.dataFilesNotWritten();
    useChannel(0);
    EXPECT_EQ(choose(VoiceListIndex::Fx), concat({paced({"B0 00 40"}), {"chord list on", "focus back"}}));
}

}  // namespace
}  // namespace keyvora
