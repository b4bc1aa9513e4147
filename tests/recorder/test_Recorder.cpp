// Recording, overdub, playback and the recording file, driven through the recorder's commands and its
// timer tick, with the bytes checked on a recording MIDI port.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "FakeRecorderUi.h"
#include "core/performance/ChordTable.h"
#include "core/performance/KeyboardPlay.h"
#include "core/recorder/KyvFile.h"
#include "core/recorder/Recorder.h"
#include "performance/EngineRig.h"

namespace keyvora::test {
namespace {

using namespace recorder_text;
using Notes = std::vector<RecordedNote>;

// Note numbers at the load's base note (12).
constexpr int note(int key) { return 12 + key; }

class RecorderTest : public ::testing::Test, public EngineRig {
  protected:
    RecorderTest() { state.ChordType = kSingleNote; }  // single notes were played last

    /// Presses and releases computer keys by key index, as cmdKeyboard would.
    void keyDown(int key) { play.KeyDown(qtKeyOf(key), false, true); }
    void keyUp(int key) { play.KeyUp(qtKeyOf(key), false, false, /*toggleDown=*/true); }
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) recorder.tmrRecordnPlay_Timer();
    }
    /// The Record toggle switched by the user.
    void recordToggle(bool on) {
        ui.recordToggle = on;
        recorder.cmdRecord_Click(on);
    }
    void playToggle(bool on) {
        ui.playToggle = on;
        recorder.cmdPlay_Click(on);
    }
    /// The take of a loaded file: rows as given, sorted as after a load.
    void takeFromFile(const std::string& bytes) {
        const QString path = dir.filePath("take.kyv");
        writeFile(path, bytes);
        ASSERT_TRUE(recorder.loadFile(path));
        port.clear();
        ui.statusHistory.clear();
    }
    static void writeFile(const QString& path, const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    static std::string readFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }
    /// Ticks until a message goes out; the tick count, or -1 after `limit` ticks.
    int ticksUntilSent(int limit) {
        for (int t = 1; t <= limit; ++t) {
            const std::size_t before = port.sentMessages().size();
            tick();
            if (port.sentMessages().size() != before) return t;
        }
        return -1;
    }

    static int qtKeyOf(int key) {
        static const std::string keys = "Q2W3E4RT6Y7UI9O0P-[ZSXDCVGBHNJM,L.;/";
        return keys.at(static_cast<std::size_t>(key - 17));
    }

    int chordInList = kSingleNote;
    FakeRecorderUi ui;
    RecorderSheets sheets;
    KeyboardPlay play{state, engine, sheets, [this] { return chordInList; }};
    Recorder recorder{state, engine, keys, sheets, ui, [this] { return chordInList; }};
    QTemporaryDir dir;
};

// ---- Recording --------------------------------------------------------------------------------------

TEST_F(RecorderTest, ARecordingRunsTheClockAndShowsItsTime) {
    recordToggle(true);
    EXPECT_TRUE(state.Recording);
    EXPECT_FALSE(state.Playing);
    EXPECT_TRUE(ui.timer);
    EXPECT_EQ(ui.beginCaption, kStopRecording);
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_EQ(ui.status, "0");
    tick();
    EXPECT_EQ(ui.status, "Recording: 0.01 seconds elapsed.");
    tick(326);
    EXPECT_EQ(ui.status, "Recording: 3.27 seconds elapsed.");
}

TEST_F(RecorderTest, ANoteHeldFromHalfASecondToEightTenthsIsOneRowPair) {
    recordToggle(true);
    tick(50);
    keyDown(24);
    tick(30);
    keyUp(24);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));

    recordToggle(false);
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(ui.timer);
    EXPECT_FALSE(ui.recordToggle);
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_EQ(ui.beginCaption, kBeginRecording);
    EXPECT_EQ(ui.statusHistory.end()[-2], kRecordingStopped);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
    EXPECT_EQ(sheets.RecSheetStart.currentRow(), 0u);
    EXPECT_EQ(sheets.RecSheetEnd.currentRow(), 0u);
}

TEST_F(RecorderTest, StoppingAnEmptyRecordingLeavesRecordingStopped) {
    recordToggle(true);
    tick(10);
    recordToggle(false);
    EXPECT_EQ(ui.status, kRecordingStopped);
    EXPECT_FALSE(sheets.RecSheetStart.currentRow());
}

TEST_F(RecorderTest, AHeldKeyTakesItsStartAtTheFirstPressOnly) {
    recordToggle(true);
    tick(10);
    keyDown(24);
    tick(10);
    keyDown(24);  // automatic repeats
    tick(10);
    keyDown(24);
    tick(10);
    keyUp(24);
    EXPECT_EQ(sheets.notes(), (Notes{{"0.1", "0.4", "24"}}));
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
}

TEST_F(RecorderTest, AKeyPressedBeforeTheRecordingTakesWhateverStartItHad) {
    keyDown(24);  // never captured: no start time
    recordToggle(true);
    tick(20);
    keyUp(24);
    EXPECT_EQ(sheets.notes(), (Notes{{"", "0.2", "24"}}));

    // A key captured in an earlier take and pressed again before this one keeps that old start.
    tick(10);
    keyDown(26);
    tick(10);
    keyUp(26);
    recordToggle(false);
    keyDown(26);
    recordToggle(true);
    tick(5);
    keyUp(26);
    EXPECT_EQ(sheets.notes().back(), (RecordedNote{"0.3", "0.05", "26"}));
}

TEST_F(RecorderTest, SeveralReleasesInOneTickAppendSeveralPairsWithTheSameEnd) {
    recordToggle(true);
    tick(10);
    keyDown(24);
    tick(5);
    keyDown(26);
    keyDown(28);
    tick(5);
    keyUp(28);
    keyUp(24);
    keyUp(26);
    EXPECT_EQ(sheets.notes(), (Notes{{"0.15", "0.2", "28"}, {"0.1", "0.2", "24"}, {"0.15", "0.2", "26"}}));
    recordToggle(false);
    EXPECT_EQ(sheets.notes(), (Notes{{"0.1", "0.2", "24"}, {"0.15", "0.2", "28"}, {"0.15", "0.2", "26"}}));
}

TEST_F(RecorderTest, ANotePressedBeforeTheFirstTickGetsAnEmptyStartWhenTheRecordingStops) {
    recordToggle(true);
    keyDown(24);
    tick(10);
    keyUp(24);
    EXPECT_EQ(sheets.notes(), (Notes{{"0", "0.1", "24"}}));
    recordToggle(false);
    EXPECT_EQ(sheets.notes(), (Notes{{"", "0.1", "24"}}));
}

TEST_F(RecorderTest, NothingIsRecordedWhilePlaying) {
    takeFromFile("0.5,0.8,24\r\n");
    playToggle(true);
    tick(5);
    keyDown(30);
    tick(5);
    keyUp(30);
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));
}

// ---- Playback ---------------------------------------------------------------------------------------

TEST_F(RecorderTest, ANoteFromHalfASecondToEightTenthsStartsOnTick50AndStopsOnTick80) {
    takeFromFile("0.5,0.8,24\r\n");
    playToggle(true);
    EXPECT_TRUE(state.Playing);
    EXPECT_TRUE(ui.timer);
    EXPECT_EQ(ui.playCaption, kStop);
    EXPECT_EQ(ticksUntilSent(1000), 50);
    EXPECT_EQ(ui.status, "Playing: 0.5 seconds elapsed.");
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24))}));
    EXPECT_EQ(ticksUntilSent(1000), 30);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));

    // The natural end: back to idle.
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.timer);
    EXPECT_FALSE(ui.playToggle);
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_EQ(ui.playCaption, kPlay);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
}

TEST_F(RecorderTest, WithinATickEveryStartGoesBeforeAnyEnd) {
    takeFromFile("0.1,0.2,24\r\n0.2,0.3,26\r\n0.2,0.2,28\r\n0.2,0.2,29\r\n");
    playToggle(true);
    tick(19);
    port.clear();
    tick();
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(26)), noteOn(note(28)), noteOn(note(29)),
                                          noteOff(note(24)), noteOff(note(28)), noteOff(note(29))}));
    EXPECT_TRUE(state.Playing);
    tick(10);
    EXPECT_FALSE(state.Playing);
}

TEST_F(RecorderTest, PlaybackUsesTheChordTypeLastReadNotTheListsSelection) {
    takeFromFile("0.1,0.2,24\r\n");
    state.ChordType = 0;  // octave, read at the last key press
    chordInList = 14;
    playToggle(true);
    tick(20);
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{noteOn(note(24)), noteOn(note(36)), noteOff(note(24)), noteOff(note(36))}));
}

TEST_F(RecorderTest, ARowThatIsNeverDueHoldsBackItsSheet) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<Bytes> sentBy200;
        bool endsByItself;
    };
    const Case cases[] = {
        {"empty start time", ",0.3,24\r\n0.1,0.2,26\r\n", {noteOff(note(26)), noteOff(note(24))}, true},
        {"start off the clock's steps",
         "0.005,0.3,24\r\n0.1,0.2,26\r\n",
         {noteOff(note(26)), noteOff(note(24))},
         true},
        {"end off the clock's steps",
         "0.1,0.005,24\r\n0.2,0.3,26\r\n",
         {noteOn(note(24)), noteOn(note(26))},
         false},
        {"zero end time (emptied by the sort)", "0.1,0,24\r\n", {noteOn(note(24))}, false},
    };
    for (const Case& c : cases) {
        takeFromFile(c.file);
        playToggle(true);
        tick(200);
        EXPECT_EQ(sent(), c.sentBy200) << c.name;
        EXPECT_EQ(state.Playing, !c.endsByItself) << c.name;
        playToggle(false);
        port.clear();
    }
}

TEST_F(RecorderTest, ARowWhoseNoteNamesNoKeyIsPassedOver) {
    takeFromFile("0.1,0.2,80\r\n0.1,0.2,-3\r\n0.1,0.2,24.5\r\n0.1,0.2,1e10\r\n0.1,0.3,24\r\n");
    playToggle(true);
    tick(30);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
    EXPECT_FALSE(state.Playing);
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(RecorderTest, StoppingPlaybackSilencesEveryKeyShownDown) {
    takeFromFile("0.1,0.9,24\r\n");
    playToggle(true);
    tick(10);
    keyDown(40);  // the user's own key
    port.clear();
    playToggle(false);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(note(24)), noteOff(note(40))}));
    EXPECT_TRUE(keys.downKeys().empty());
    EXPECT_EQ(ui.playCaption, kPlay);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.9 seconds.");
}

TEST_F(RecorderTest, StoppingPlaybackSilencesASingleNoteTheChordInForceCannotReach) {
    engine.StartNote(5, kSingleNote);
    state.ChordType = 4;  // a chord, which the keyboard's lowest keys cannot carry
    port.clear();
    recorder.StopPlayback();
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(note(5))}));
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(RecorderTest, PlaybackWhoseRowsAreClearedEndsAtTheNextTickAndSilencesItsNotes) {
    takeFromFile("0.1,0.9,24\r\n");
    playToggle(true);
    tick(10);
    recorder.mnuNewRecording_Click();
    EXPECT_TRUE(state.Playing);  // the command itself does not touch playback
    tick();
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.timer);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
}

TEST_F(RecorderTest, PlayWithAnEmptySheetSaysNothingToPlay) {
    playToggle(true);
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{{BoxIcon::Information, "Nothing to play!", "Play"}}));
    EXPECT_FALSE(ui.playToggle);
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.timer);
}

TEST_F(RecorderTest, ThePlayMenuStartsAndStopsPlayback) {
    takeFromFile("0.5,0.8,24\r\n");
    recorder.mnuRecordingPlay_Click();
    EXPECT_TRUE(state.Playing);
    EXPECT_TRUE(ui.playToggle);
    EXPECT_EQ(ui.playCaption, kStop);
    recorder.mnuRecordingPlay_Click();
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.playToggle);
    EXPECT_EQ(ui.playCaption, kPlay);
}

// ---- The recorder's states --------------------------------------------------------------------------

struct Observed {
    bool recording;
    bool playing;
    bool timer;
    bool recordToggle;
    std::string beginCaption;
    bool operator==(const Observed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Observed& o) {
    return out << "{recording " << o.recording << ", playing " << o.playing << ", timer " << o.timer
               << ", record " << o.recordToggle << ", " << o.beginCaption << "}";
}

TEST_F(RecorderTest, TheStateTable) {
    const Observed idle{false, false, false, false, kBeginRecording};
    const Observed recording{true, false, true, true, kStopRecording};
    const Observed overPlayback{true, true, true, true, kStopRecording};
    const Observed playing{false, true, true, false, kBeginRecording};
    struct Step {
        const char* name;
        bool withTake;
        std::function<void()> into;  // reach the state under test
        std::function<void()> event;
        Observed after;
    };
    const std::vector<Step> steps{
        {"idle, record on, no rows", false, [] {}, [&] { recordToggle(true); }, recording},
        {"idle, record on, rows", true, [] {}, [&] { recordToggle(true); }, overPlayback},
        {"playing, record on", true, [&] { playToggle(true); }, [&] { recordToggle(true); }, overPlayback},
        {"recording, record off", false, [&] { recordToggle(true); }, [&] { recordToggle(false); }, idle},
        {"over playback, record off", true, [&] { recordToggle(true); }, [&] { recordToggle(false); }, idle},
        {"over playback, end of the old rows", true, [&] { recordToggle(true); }, [&] { tick(100); },
         recording},
        {"over playback, Play menu", true, [&] { recordToggle(true); },
         [&] { recorder.mnuRecordingPlay_Click(); }, recording},
        {"over playback, Play on", true, [&] { recordToggle(true); }, [&] { playToggle(true); }, playing},
        {"recording, Play on", false,
         [&] {
             recordToggle(true);
             keyDown(24);
             tick(5);
             keyUp(24);
         },
         [&] { playToggle(true); }, playing},
        {"playing, Play off", true, [&] { playToggle(true); }, [&] { playToggle(false); }, idle},
        {"playing, last row", true, [&] { playToggle(true); }, [&] { tick(100); }, idle},
        {"idle, F5", false, [] {}, [&] { recorder.mnuRecordingBegin_Click(); }, recording},
        {"recording, F5", false, [&] { recorder.mnuRecordingBegin_Click(); },
         [&] { recorder.mnuRecordingBegin_Click(); }, idle},
    };
    for (const Step& step : steps) {
        // Each step starts from idle with or without the same take.
        if (state.Recording) recordToggle(false);
        if (state.Playing) playToggle(false);
        sheets.clear();
        if (step.withTake) takeFromFile("0.5,0.8,24\r\n");
        step.into();
        step.event();
        const Observed seen{state.Recording, state.Playing, ui.timer, ui.recordToggle, ui.beginCaption};
        EXPECT_EQ(seen, step.after) << step.name;
    }
}

TEST_F(RecorderTest, RecordingOverAPlaybackPlaysTheOldRowsAndAddsTheNewOnes) {
    takeFromFile("0.5,0.8,24\r\n");
    recordToggle(true);
    EXPECT_EQ(ui.playCaption, kStop);
    EXPECT_EQ(sheets.RecSheetStart.currentRow(), 0u);
    tick(20);
    keyDown(30);
    tick(20);
    keyUp(30);
    tick(40);
    // The old note played, the new one was recorded; the playback ended at the old rows' end although a
    // row was appended after them.
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{noteOn(note(30)), noteOff(note(30)), noteOn(note(24)), noteOff(note(24))}));
    EXPECT_FALSE(state.Playing);
    EXPECT_TRUE(state.Recording);
    EXPECT_TRUE(ui.timer);
    EXPECT_EQ(ui.playCaption, kStop);  // the natural end under a recording keeps the caption
    EXPECT_EQ(ui.status, "Recording: 0.8 seconds elapsed.");
    tick();
    EXPECT_EQ(state.RecordClock, "0.81");

    recordToggle(false);
    EXPECT_EQ(sheets.notes(), (Notes{{"0.2", "0.4", "30"}, {"0.5", "0.8", "24"}}));
}

TEST_F(RecorderTest, PlayDuringARecordingStopsItAndPlaysTheMergedTakeFromTheStart) {
    takeFromFile("0.5,0.8,24\r\n");
    recordToggle(true);
    tick(10);
    keyDown(30);
    tick(10);
    keyUp(30);
    port.clear();
    playToggle(true);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_TRUE(ui.playToggle);
    EXPECT_FALSE(ui.recordToggle);
    EXPECT_EQ(ticksUntilSent(100), 10);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(30))}));
}

TEST_F(RecorderTest, TheClockRunsOnWhenThePlayMenuStopsAPlaybackUnderARecording) {
    takeFromFile("0.5,0.8,24\r\n");
    recordToggle(true);
    tick(30);
    recorder.mnuRecordingPlay_Click();
    EXPECT_EQ(state.RecordClock, "0.3");
    EXPECT_EQ(ui.playCaption, kPlay);
    tick();
    EXPECT_EQ(ui.status, "Recording: 0.31 seconds elapsed.");
}

// ---- New recording ----------------------------------------------------------------------------------

TEST_F(RecorderTest, NewRecordingAsksAndClearsOnlyOnYes) {
    takeFromFile("0.5,0.8,24\r\n");
    state.NoteTimes[24] = {"0.1", "0.2"};
    ui.answerYes = false;
    recorder.mnuNewRecording_Click();
    EXPECT_EQ(ui.questions.back().text, "Are you sure you want to start a new recording?");
    EXPECT_EQ(ui.questions.back().title, "New recording");
    EXPECT_EQ(sheets.notes().size(), 1u);
    EXPECT_TRUE(ui.statusHistory.empty());

    ui.answerYes = true;
    recorder.mnuNewRecording_Click();
    EXPECT_TRUE(sheets.RecSheetStart.empty());
    EXPECT_TRUE(sheets.RecSheetEnd.empty());
    EXPECT_EQ(ui.status, "Recording cleared.");
    EXPECT_EQ(state.NoteTimes[24][0], "0.1");
}

// ---- Saving -----------------------------------------------------------------------------------------

TEST_F(RecorderTest, SavingNothingSaysSoAndTouchesNoFile) {
    recorder.mnuRecordingSave_Click();
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{{BoxIcon::Information, kNothingToSave, "Save what?"}}));
    EXPECT_TRUE(ui.fileRequests.empty());
}

TEST_F(RecorderTest, SavingStopsTheRecordingAndWritesTheSortedTake) {
    recordToggle(true);
    tick(101);
    keyDown(26);
    tick(29);
    keyDown(24);
    keyUp(26);  // released first, pressed last
    tick(1);
    keyUp(24);
    tick(3);
    ui.fileAnswers.push_back(dir.filePath("take"));
    recorder.mnuRecordingSave_Click();
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(ui.timer);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, FileDialogKind::Save);
    EXPECT_EQ(ui.fileRequests[0].title, "Save recording...");
    EXPECT_EQ(readFile(dir.filePath("take.kyv")), "1.01,1.3,26\r\n1.3,1.31,24\r\n");
    EXPECT_EQ(ui.status, "File saved successfuly.");
}

TEST_F(RecorderTest, TheSavedNameAlwaysEndsInKyv) {
    takeFromFile("0.5,0.8,24\r\n");
    for (const char* name : {"a.txt", "b.KYV"}) ui.fileAnswers.push_back(dir.filePath(name));
    recorder.mnuRecordingSave_Click();
    recorder.mnuRecordingSave_Click();
    EXPECT_EQ(readFile(dir.filePath("a.txt.kyv")), "0.5,0.8,24\r\n");
    EXPECT_EQ(readFile(dir.filePath("b.KYV")), "0.5,0.8,24\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
}

TEST_F(RecorderTest, ACancelledSaveWritesNothing) {
    takeFromFile("0.5,0.8,24\r\n");
    recorder.mnuRecordingSave_Click();
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"take.kyv"});
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
}

TEST_F(RecorderTest, SavingOverAFileReplacesItWhole) {
    takeFromFile("0.5,0.8,24\r\n");
    const QString target = dir.filePath("old.kyv");
    const QString otherName = dir.filePath("other-name.kyv");
    writeFile(target, "1,2,30\r\n3,4,31\r\n");
    // A second name for the old file's contents: writing into the file itself would change it too.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(otherName).constData()), 0);
    EXPECT_TRUE(recorder.saveFile(target));
    EXPECT_EQ(readFile(target), "0.5,0.8,24\r\n");
    EXPECT_EQ(readFile(otherName), "1,2,30\r\n3,4,31\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no temporary file left behind
}

TEST_F(RecorderTest, ASaveThatCannotBeWrittenIsReportedWithTheFilesName) {
    takeFromFile("0.5,0.8,24\r\n");
    const QString path = dir.filePath("missing-folder/take.kyv");
    ui.fileAnswers.push_back(path);
    recorder.mnuRecordingSave_Click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(ui.boxes[0].title, "Error!");
    EXPECT_NE(ui.boxes[0].text.find("Error! Unable to save file " + path.toStdString()), std::string::npos);
    EXPECT_NE(ui.status, "File saved successfuly.");
}

// ---- Loading ----------------------------------------------------------------------------------------

TEST_F(RecorderTest, LoadingSoundsKey20ForAnInstantWithTheListsChord) {
    chordInList = 0;
    recorder.mnuRecordingLoad_Click();
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{noteOn(note(20)), noteOn(note(32)), noteOff(note(20)), noteOff(note(32))}));
    EXPECT_EQ(state.ChordType, 0);
    EXPECT_EQ(state.LastKey, 20);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, FileDialogKind::Open);
    EXPECT_EQ(ui.fileRequests[0].title, "Load a recording...");
}

TEST_F(RecorderTest, ALoadedFileIsSortedAndReadyToPlay) {
    const QString path = dir.filePath("in.kyv");
    writeFile(path, "1.01,1.3,26\r\n0.5,2.50,24\r\n");
    ui.fileAnswers.push_back(path);
    recorder.mnuRecordingLoad_Click();
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "2.5", "24"}, {"1.01", "1.3", "26"}}));
    EXPECT_EQ(sheets.RecSheetEnd.row(0).time, "1.3");
    EXPECT_FALSE(sheets.RecSheetStart.currentRow());
    EXPECT_EQ(ui.status, "File loaded successfuly! Press F6 to play.");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RecorderTest, ARecordingSavedAndLoadedAgainIsTheSameTake) {
    recordToggle(true);
    tick(3);
    keyDown(24);  // pressed before...
    tick(47);
    keyDown(26);
    tick(30);
    keyUp(24);
    tick(21);
    keyUp(26);
    recordToggle(false);
    const Notes taken = sheets.notes();
    ASSERT_TRUE(recorder.saveFile(dir.filePath("round.kyv")));
    sheets.clear();
    ASSERT_TRUE(recorder.loadFile(dir.filePath("round.kyv")));
    EXPECT_EQ(sheets.notes(), taken);
    EXPECT_EQ(taken, (Notes{{"0.03", "0.8", "24"}, {"0.5", "1.01", "26"}}));
}

TEST_F(RecorderTest, AnEmptyFileLoadsAsAnEmptyRecording) {
    takeFromFile("0.5,0.8,24\r\n");
    writeFile(dir.filePath("empty.kyv"), "");
    EXPECT_TRUE(recorder.loadFile(dir.filePath("empty.kyv")));
    EXPECT_TRUE(sheets.RecSheetStart.empty());
    EXPECT_EQ(ui.status, "File loaded successfuly! Press F6 to play.");
}

TEST_F(RecorderTest, ABadFileLeavesTheTakeInPlace) {
    takeFromFile("0.5,0.8,24\r\n1,1.2,26\r\n");
    const Notes before = sheets.notes();
    writeFile(dir.filePath("corrupt.kyv"), "0.5,0.8,x\r\n");
    writeFile(dir.filePath("cut.kyv"), "0.5,0.8,24\r\n1,1.2");
    QFile huge(dir.filePath("huge.kyv"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(static_cast<qint64>(kMaxKyvFileBytes) + 1));
    huge.close();
    QDir(dir.path()).mkdir("folder.kyv");
    for (const char* name : {"corrupt.kyv", "cut.kyv", "missing.kyv", "huge.kyv", "folder.kyv"}) {
        ui.boxes.clear();
        ui.fileAnswers.push_back(dir.filePath(name));
        recorder.mnuRecordingLoad_Click();
        EXPECT_EQ(
            ui.boxes,
            (std::vector<FakeRecorderUi::Box>{
                {BoxIcon::Error, "Error! Unable to load file! File may be corrupt or damaged.", "Error!"}}))
            << name;
        EXPECT_EQ(ui.status, "Unable to open file") << name;
        EXPECT_EQ(sheets.notes(), before) << name;
    }
}

TEST_F(RecorderTest, ADeviceThatNeverEndsIsReadOnlyUpToTheLimit) {
    takeFromFile("0.5,0.8,24\r\n");
    EXPECT_FALSE(recorder.loadFile("/dev/zero"));
    EXPECT_EQ(ui.status, "Unable to open file");
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));
}

TEST_F(RecorderTest, ACancelledLoadLeavesTheSheetsAsTheyWere) {
    takeFromFile("0.5,0.8,24\r\n");
    recorder.mnuRecordingLoad_Click();
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));
    EXPECT_TRUE(ui.statusHistory.empty());
}

TEST_F(RecorderTest, ATimeThatIsNoNumberLoadsButTheSortReportsIt) {
    const QString path = dir.filePath("odd.kyv");
    writeFile(path, "abc,0.8,24\r\n");
    EXPECT_TRUE(recorder.loadFile(path));
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{{BoxIcon::Error, "Type mismatch (13)", kSortErrorTitle}}));
    EXPECT_EQ(sheets.notes(), (Notes{{"abc", "0.8", "24"}}));
    EXPECT_EQ(ui.status, "File loaded successfuly! Press F6 to play.");
}

TEST_F(RecorderTest, LoadingDuringPlaybackEndsThatPlaybackAtTheNextTick) {
    takeFromFile("0.1,0.9,24\r\n");
    playToggle(true);
    tick(10);
    writeFile(dir.filePath("next.kyv"), "0.2,0.3,30\r\n");
    ASSERT_TRUE(recorder.loadFile(dir.filePath("next.kyv")));
    EXPECT_TRUE(state.Playing);
    tick();
    EXPECT_FALSE(state.Playing);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
}

}  // namespace
}  // namespace keyvora::test
