// SPDX-License-Identifier: GPL-3.0-or-later
// Recording, overdub, playback and the recording file, driven through the recorder's commands and its
// timer tick, with the bytes checked on a recording MIDI port.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <system_error>
#include <thread>

#include "core/performance/ChordTable.h"
#include "core/performance/KeyboardPlay.h"
#include "core/recorder/KyvFile.h"
#include "core/recorder/Recorder.h"
#include "support/EngineRig.h"
#include "support/FakeRecorderUi.h"

namespace keyvora::test {
namespace {

using namespace recorder_text;
using Notes = std::vector<RecordedNote>;

// Note numbers at the load's base note (12).
constexpr int note(int key) { return 12 + key; }

/// Messages sent, each with the tick that sent it.
using Timeline = std::vector<std::pair<int, Bytes>>;

/// A take as a file holds it, and what its playback sends from the start to its end.
struct PlayedTake {
    // The bytes of the file: start, end and key for each note.
    const char* file;
    // Ticks count from 1 at the start of playback, and messages of one tick stand in sending
    // order.
    Timeline played;
};

// Keyboard play and recorder share one state, one engine and one pair of sheets, so a key press
// made through play lands in the take that the recorder runs. No real timer is involved: the tests
// call the tick themselves, and time passes only as they do.
class RecorderTest : public ::testing::Test, public EngineRig {
  protected:
    RecorderTest() { state.ChordType = kSingleNote; }  // single notes were played last

    /// Presses and releases computer keys by key index, as cmdKeyboard would.
    void keyDown(int key) { play.KeyDown(qtKeyOf(key), false, true); }
    void keyUp(int key) { play.KeyUp(qtKeyOf(key), false, false, /*toggleDown=*/true); }
    // One tick moves the clock by a hundredth of a second, so tick(50) is half a second.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) recorder.tmrRecordnPlay_Timer();
    }
    /// The Record toggle switched by the user.
    void recordToggle(bool on) {
        // The toggle is set before the command, as a click does it. If it reads false afterwards,
        // the recorder has switched it back.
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
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // its take.
        ASSERT_TRUE(recorder.loadFile(path));
        // The messages and status texts of the load are dropped, so that a test sees those of its
        // own steps.
        port.clear();
        ui.statusHistory.clear();
    }
    static void writeFile(const QString& path, const std::string& bytes) {
        QFile file(path);
        // The file object closes the file when the function ends, so the bytes are there for the
        // recorder to read.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    static std::string readFile(const QString& path) {
        QFile file(path);
        // The marker differs from any recording used here, so a missing file shows up in the
        // comparison instead of passing for an empty one.
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }
    /// Ticks until a message goes out; the tick count, or -1 after `limit` ticks.
    int ticksUntilSent(int limit) {
        for (int t = 1; t <= limit; ++t) {
            // The number of messages is compared before and after the tick, so the port need not
            // be cleared and sent() keeps its whole history.
            const std::size_t before = port.sentMessages().size();
            tick();
            if (port.sentMessages().size() != before) return t;
        }
        return -1;
    }

    /// What each of `ticks` ticks sent: (tick, message) in order.
    Timeline timeline(int ticks) {
        Timeline out;
        for (int t = 1; t <= ticks; ++t) {
            const std::size_t before = port.sentMessages().size();
            tick();
            const std::vector<Bytes> all = port.sentMessages();
            // Messages from index `before` on are those this tick added; the ones already there
            // belong to earlier ticks or to the test's own steps.
            for (std::size_t i = before; i < all.size(); ++i) out.emplace_back(t, all[i]);
        }
        return out;
    }

    /// Loads and plays `take` for `ticks` ticks: it sends what it should and ends by itself with no key
    /// left down.
    void expectPlayedToItsEnd(const PlayedTake& take, int ticks) {
        // `ticks` must reach the last row that is due. Ticks beyond it are useful too: they show
        // that nothing more goes out after the end.
        takeFromFile(take.file);
        playToggle(true);
        EXPECT_EQ(timeline(ticks), take.played) << take.file;
        EXPECT_FALSE(state.Playing) << take.file;
        EXPECT_TRUE(keys.downKeys().empty()) << take.file;
    }

    static int qtKeyOf(int key) {
        // The place in the string plus 17 is the key index: T stands at place 7 and is key 24. For
        // these characters the Qt key code equals the character code, so the character itself can
        // be returned.
        static const std::string keys = "Q2W3E4RT6Y7UI9O0P-[ZSXDCVGBHNJM,L.;/";
        // The string covers keys 17 to 52. A key outside makes at() throw, also below 17, where
        // the difference wraps to a huge index.
        return keys.at(static_cast<std::size_t>(key - 17));
    }

    // The chord selected in the list, which the lambdas below read afresh at each call. It is
    // separate from state.ChordType, the chord that was last read from the list.
    int chordInList = kSingleNote;
    FakeRecorderUi ui;
    RecorderSheets sheets;
    // Members are built in the order of declaration, so `ui` and `sheets` must stay above the two
    // objects that are given them.
    KeyboardPlay play{state, state, engine, sheets, [this] { return chordInList; }};
    Recorder recorder{state, state, engine, keys, sheets, ui, [this] { return chordInList; }};
    // The folder and all files in it are removed when the fixture goes, so file names can be
    // reused from test to test.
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
    // Before the first tick the status is the bare clock text; the sentence about elapsed time
    // comes with the ticks.
    EXPECT_EQ(ui.status, "0");
    tick();
    EXPECT_EQ(ui.status, "Recording: 0.01 seconds elapsed.");
    // 1 + 326 ticks make 327 hundredths, shown as 3.27.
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
    // The press falls at 50 ticks and the release at 80. The row is complete at the release,
    // before the recording stops.
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));

    recordToggle(false);
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(ui.timer);
    EXPECT_FALSE(ui.recordToggle);
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_EQ(ui.beginCaption, kBeginRecording);
    // Stopping writes two status texts, and the second hides the first on screen; end()[-2] picks
    // out the earlier one. The length is the latest end time in the take, not the time the
    // recording ran.
    EXPECT_EQ(ui.statusHistory.end()[-2], kRecordingStopped);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
    EXPECT_EQ(sheets.RecSheetStart.currentRow(), 0u);
    EXPECT_EQ(sheets.RecSheetEnd.currentRow(), 0u);
}

TEST_F(RecorderTest, StoppingAnEmptyRecordingLeavesRecordingStopped) {
    recordToggle(true);
    tick(10);
    recordToggle(false);
    // Without rows the second status text is left out, and the sheets get no current row.
    EXPECT_EQ(ui.status, kRecordingStopped);
    EXPECT_FALSE(sheets.RecSheetStart.currentRow());
}

TEST_F(RecorderTest, AHeldKeyTakesItsStartAtTheFirstPressOnly) {
    recordToggle(true);
    tick(10);
    keyDown(24);
    tick(10);
    // The key is already down, so a repeat neither sends a note-on nor moves the start time from
    // 0.1.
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
    // The release appends a row although the press was not captured. The start is whatever the key
    // last held, here nothing.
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
    // Key 26 was captured at 0.3 in the first take. Its second press falls outside a recording and
    // leaves that value alone, and the release comes 5 ticks into the new take, so the row ends
    // before it starts.
    EXPECT_EQ(sheets.notes().back(), (RecordedNote{"0.3", "0.05", "26"}));
}

TEST_F(RecorderTest, AKeyHeldWhileARecordingStopsTakesANewStartInTheNextRecording) {
    recordToggle(true);
    tick(10);
    keyDown(24);
    tick(10);
    recordToggle(false);  // 24 still held
    keyDown(24);          // its repeats
    // A release outside a recording adds no row. It also lets the next press count as a first
    // press, which then replaces the old start of 0.1.
    keyUp(24);
    EXPECT_TRUE(sheets.RecSheetStart.empty());

    recordToggle(true);
    tick(20);
    keyDown(24);
    tick(30);
    keyUp(24);
    // The clock begins again with the new recording: press at tick 20, release at tick 50.
    EXPECT_EQ(sheets.notes(), (Notes{{"0.2", "0.5", "24"}}));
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
    // While recording, rows stand in the order of the releases.
    EXPECT_EQ(sheets.notes(), (Notes{{"0.15", "0.2", "28"}, {"0.1", "0.2", "24"}, {"0.15", "0.2", "26"}}));
    recordToggle(false);
    // Stopping sorts the take by start time. Keys 28 and 26 both start at 0.15 and keep the order
    // in which they were appended.
    EXPECT_EQ(sheets.notes(), (Notes{{"0.1", "0.2", "24"}, {"0.15", "0.2", "28"}, {"0.15", "0.2", "26"}}));
}

TEST_F(RecorderTest, ANotePressedBeforeTheFirstTickGetsAnEmptyStartWhenTheRecordingStops) {
    recordToggle(true);
    keyDown(24);
    tick(10);
    keyUp(24);
    EXPECT_EQ(sheets.notes(), (Notes{{"0", "0.1", "24"}}));
    recordToggle(false);
    // The sort made at the stop turns a start of "0" into an empty text. Playback treats both as
    // due at the first tick.
    EXPECT_EQ(sheets.notes(), (Notes{{"", "0.1", "24"}}));
}

TEST_F(RecorderTest, NothingIsRecordedWhilePlaying) {
    takeFromFile("0.5,0.8,24\r\n");
    playToggle(true);
    tick(5);
    keyDown(30);
    tick(5);
    // Press and release both fall inside the playback, which keeps them from the sheets; a played
    // take does not grow by what the user plays along.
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
    // A row is due when the clock text equals its time, so the start goes out at tick 50. The
    // count below begins afresh and adds 30, which makes tick 80.
    EXPECT_EQ(ticksUntilSent(1000), 50);
    EXPECT_EQ(ui.status, "Playing: 0.5 seconds elapsed.");
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24))}));
    EXPECT_EQ(ticksUntilSent(1000), 30);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));

    // The natural end: back to idle.
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.timer);
    EXPECT_FALSE(ui.playToggle);
    // The natural end resets the clock, so the next playback or recording starts from 0 without a
    // further call.
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_EQ(ui.playCaption, kPlay);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
}

TEST_F(RecorderTest, WithinATickEveryStartGoesBeforeAnyEnd) {
    takeFromFile("0.1,0.2,24\r\n0.2,0.3,26\r\n0.2,0.2,28\r\n0.2,0.2,29\r\n");
    playToggle(true);
    // One tick before 0.2 key 24 is sounding. Clearing the port then leaves the messages of tick
    // 20 alone for the comparison.
    tick(19);
    port.clear();
    tick();
    // Three starts and three ends fall on tick 20. Sending starts first matters for keys 28 and
    // 29, which start and end here: the other way round they would stay sounding.
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(26)), noteOn(note(28)), noteOn(note(29)),
                                          noteOff(note(24)), noteOff(note(28)), noteOff(note(29))}));
    // The end of key 26 at 0.3 is still to come, which keeps the playback running for another 10
    // ticks.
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
    // Code 0 adds the octave, so key 24 plays with key 36. Code 14, selected in the list, would
    // have given other notes.
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{noteOn(note(24)), noteOn(note(36)), noteOff(note(24)), noteOff(note(36))}));
}

// The clock never shows 0 while it runs: a note taken before the first tick of its recording (whose "0"
// the sort empties) and a file's row at "0" or with an empty start play at the first tick.
TEST_F(RecorderTest, ATakeThatStartsAtZeroOrWithAnEmptyStartPlaysFromTheFirstTick) {
    // Recorded: pressed before the first tick, released at 0.1.
    recordToggle(true);
    keyDown(24);
    tick(10);
    keyUp(24);
    recordToggle(false);
    ASSERT_EQ(sheets.notes(), (Notes{{"", "0.1", "24"}}));
    port.clear();
    playToggle(true);
    // The first tick shows 0.01, so a note without a start time sounds there, one hundredth after
    // the playback began.
    EXPECT_EQ(timeline(10), (Timeline{{1, noteOn(note(24))}, {10, noteOff(note(24))}}));
    EXPECT_FALSE(state.Playing);

    // In the last take the end of key 24 is due at 0.01, the same tick as both starts. The two
    // note-ons go out first, then the note-off of 24, and 26 ends one tick later.
    const PlayedTake takes[] = {
        {"0,0.3,24\r\n0.1,0.2,26\r\n",
         {{1, noteOn(note(24))}, {10, noteOn(note(26))}, {20, noteOff(note(26))}, {30, noteOff(note(24))}}},
        {",0.3,24\r\n0.1,0.2,26\r\n",
         {{1, noteOn(note(24))}, {10, noteOn(note(26))}, {20, noteOff(note(26))}, {30, noteOff(note(24))}}},
        {",0.01,24\r\n0.01,0.02,26\r\n",
         {{1, noteOn(note(24))}, {1, noteOn(note(26))}, {1, noteOff(note(24))}, {2, noteOff(note(26))}}},
    };
    for (const PlayedTake& take : takes) expectPlayedToItsEnd(take, 30);

    // The same under a new recording.
    takeFromFile(",0.3,24\r\n");
    // Recording with rows on the sheets plays them as well. The playback ends with its last row at
    // tick 30 while the recording goes on.
    recordToggle(true);
    EXPECT_EQ(timeline(30), (Timeline{{1, noteOn(note(24))}, {30, noteOff(note(24))}}));
    EXPECT_FALSE(state.Playing);
    EXPECT_TRUE(state.Recording);
}

// A note whose end is not after its start stops in the tick that starts it, whether its end row has
// passed already, is due in the same tick, or never comes; only one note-off goes out for it.
TEST_F(RecorderTest, ANoteWhoseEndIsNotAfterItsStartStopsAsItStarts) {
    // An empty end is due at the first tick, as an empty start is. In the second take the note-off
    // of key 24 therefore goes out at tick 1 and silences nothing; when the note starts at tick 50
    // its end is not later than its start, so the note-off follows at once.
    const PlayedTake takes[] = {
        {"0.5,0.3,24\r\n0.1,0.8,26\r\n",  // the end row of 24 comes first and stops nothing yet
         {{10, noteOn(note(26))},
          {30, noteOff(note(24))},
          {50, noteOn(note(24))},
          {50, noteOff(note(24))},
          {80, noteOff(note(26))}}},
        {"0.5,,24\r\n0.1,0.8,26\r\n",
         {{1, noteOff(note(24))},
          {10, noteOn(note(26))},
          {50, noteOn(note(24))},
          {50, noteOff(note(24))},
          {80, noteOff(note(26))}}},
        {",,24\r\n", {{1, noteOn(note(24))}, {1, noteOff(note(24))}}},
        {"0.2,0.2,24\r\n0.1,0.3,26\r\n",
         {{10, noteOn(note(26))}, {20, noteOn(note(24))}, {20, noteOff(note(24))}, {30, noteOff(note(26))}}},
    };
    for (const PlayedTake& take : takes) expectPlayedToItsEnd(take, 100);
}

// A row whose start lies after its end (as a key held across two recordings used to make) under an
// overdub: the playback ends at the old take's last end while the new recording runs on, and leaves
// nothing sounding.
TEST_F(RecorderTest, ANoteStartedAfterItsEndDoesNotSoundThroughAnOverdub) {
    takeFromFile("0.5,0.3,24\r\n0.1,0.8,26\r\n");
    recordToggle(true);
    tick(79);
    // Key 24 was started and stopped within tick 50, so before the last end at 0.8 just the other
    // note is down.
    EXPECT_TRUE(keys.downKeys() == std::vector<int>{26});
    tick();
    EXPECT_FALSE(state.Playing);
    EXPECT_TRUE(state.Recording);
    EXPECT_TRUE(keys.downKeys().empty());
    // The recording's clock keeps running past the old take. The extra ticks show that no further
    // message follows.
    tick(200);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(26)), noteOff(note(24)), noteOn(note(24)),
                                          noteOff(note(24)), noteOff(note(26))}));
}

TEST_F(RecorderTest, ARowThatIsNeverDueHoldsBackItsSheet) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<Bytes> sentBy200;
        // Whether the playback has ended within the 200 ticks. It ends when the end rows are used
        // up, even if start rows are left.
        bool endsByItself;
    };
    // Both sheets are worked through in sorted order, one row after another, and a time such as
    // 0.005 matches no clock text. In the first case it stands first among the starts, so key 26
    // is not started either, while both ends still go out. In the second case it stands first
    // among the ends and holds back the end of key 26 at 0.3.
    const Case cases[] = {
        {"start off the clock's steps",
         "0.005,0.3,24\r\n0.1,0.2,26\r\n",
         {noteOff(note(26)), noteOff(note(24))},
         true},
        // 24's end lies before its start: it stops as it starts (the end row never comes).
        {"end off the clock's steps",
         "0.1,0.005,24\r\n0.2,0.3,26\r\n",
         {noteOn(note(24)), noteOff(note(24)), noteOn(note(26))},
         false},
        {"end after the start, off the clock's steps",
         "0.1,0.305,24\r\n0.2,0.3,26\r\n",
         {noteOn(note(24)), noteOn(note(26)), noteOff(note(26))},
         false},
    };
    for (const Case& c : cases) {
        takeFromFile(c.file);
        playToggle(true);
        tick(200);
        EXPECT_EQ(sent(), c.sentBy200) << c.name;
        EXPECT_EQ(state.Playing, !c.endsByItself) << c.name;
        // This ends a playback that would go on waiting and silences its keys, so the next case
        // starts with every key up. The clear after it drops those note-offs.
        playToggle(false);
        port.clear();
    }
}

TEST_F(RecorderTest, ARowWhoseNoteNamesNoKeyIsPassedOver) {
    // The first four rows have numbers that are no key index from 0 to 72. They are due like other
    // rows and stepped over without sound, so the row of key 24 behind them is reached in the same
    // tick.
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
    // The keys shown down are silenced without asking who started them, so the user's own key 40
    // stops along with the note of the take.
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(note(24)), noteOff(note(40))}));
    EXPECT_TRUE(keys.downKeys().empty());
    EXPECT_EQ(ui.playCaption, kPlay);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.9 seconds.");
}

TEST_F(RecorderTest, StoppingPlaybackSilencesASingleNoteTheChordInForceCannotReach) {
    engine.StartNote(5, kSingleNote);
    state.ChordType = 4;  // a chord, which the keyboard's lowest keys cannot carry
    port.clear();
    // With code 4 the stop of key 5 would send nothing, since chords are limited to keys 12 to 60.
    // The key must be released as a single note or it would sound on.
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
    // The playback finds its rows gone at the next tick and ends itself. It has to silence key 24
    // there, because the row that held its end no longer exists.
    tick();
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.timer);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
}

TEST_F(RecorderTest, PlayWithAnEmptySheetSaysNothingToPlay) {
    playToggle(true);
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{{BoxIcon::Information, "Nothing to play!", "Play"}}));
    // The user's click has already switched the toggle on, so the recorder must switch it off
    // again when there is nothing to play.
    EXPECT_FALSE(ui.playToggle);
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.timer);
}

TEST_F(RecorderTest, ThePlayMenuStartsAndStopsPlayback) {
    takeFromFile("0.5,0.8,24\r\n");
    // The menu has no toggle of its own: it reverses the present state, and the button and its
    // caption must follow.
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
    // What the recorder shows to the outside at one moment: two flags of the shared state, then
    // the timer, the toggle and the caption of the user interface.
    bool recording;
    bool playing;
    bool timer;
    bool recordToggle;
    std::string beginCaption;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further work. The operator below needs the field added by hand to show it in failures.
    bool operator==(const Observed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Observed& o) {
    return out << "{recording " << o.recording << ", playing " << o.playing << ", timer " << o.timer
               << ", record " << o.recordToggle << ", " << o.beginCaption << "}";
}

TEST_F(RecorderTest, TheStateTable) {
    const Observed idle{false, false, false, false, kBeginRecording};
    const Observed recording{true, false, true, true, kStopRecording};
    // Recording and playing can both be true: the old rows play while new ones are added. The
    // caption and the toggle follow the recording.
    const Observed overPlayback{true, true, true, true, kStopRecording};
    const Observed playing{false, true, true, false, kBeginRecording};
    struct Step {
        const char* name;
        // Whether the sheets hold a one-note take from 0.5 to 0.8 before the step; this decides
        // whether Record also starts a playback.
        bool withTake;
        std::function<void()> into;  // reach the state under test
        std::function<void()> event;
        Observed after;
    };
    // The lambdas capture by reference and run in the loop below, so they act on the fixture after
    // it has been brought back to idle. The 100 ticks go past the take's last end at 0.8.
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
             // Play needs a row, and this step starts with empty sheets, so a note of 5 ticks is
             // recorded first.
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
        // Switching a recording off also ends a playback under it, so this line is left with a
        // playback that runs alone.
        if (state.Playing) playToggle(false);
        // Rows recorded by an earlier step would turn "no rows" into an overdub.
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
    // The first old row is made current before the first tick; the playback goes on from there.
    EXPECT_EQ(sheets.RecSheetStart.currentRow(), 0u);
    tick(20);
    keyDown(30);
    tick(20);
    keyUp(30);
    // 20 + 20 + 40 ticks bring the clock to 0.8, the end of the old note.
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
    // The end of the playback does not reset a clock that the recording still uses.
    EXPECT_EQ(state.RecordClock, "0.81");

    recordToggle(false);
    // Stopping merges old and new notes by sorting: the new one starts at 0.2 and moves ahead of
    // the old one.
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
    // Play first ends the recording, which sorts the take and resets the clock, and then starts
    // from the first row. The new note at 0.1 now stands before the old one at 0.5.
    playToggle(true);
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
    EXPECT_EQ(state.RecordClock, "0");
    EXPECT_TRUE(ui.playToggle);
    EXPECT_FALSE(ui.recordToggle);
    // The first message comes at tick 10, counted from the start of this playback and not from
    // that of the recording.
    EXPECT_EQ(ticksUntilSent(100), 10);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(30))}));
}

TEST_F(RecorderTest, TheClockRunsOnWhenThePlayMenuStopsAPlaybackUnderARecording) {
    takeFromFile("0.5,0.8,24\r\n");
    recordToggle(true);
    tick(30);
    // The menu stops the playback alone. The clock keeps 0.3, since new rows still take their
    // times from it.
    recorder.mnuRecordingPlay_Click();
    EXPECT_EQ(state.RecordClock, "0.3");
    EXPECT_EQ(ui.playCaption, kPlay);
    tick();
    EXPECT_EQ(ui.status, "Recording: 0.31 seconds elapsed.");
}

// ---- New recording ----------------------------------------------------------------------------------

TEST_F(RecorderTest, NewRecordingAsksAndClearsOnlyOnYes) {
    takeFromFile("0.5,0.8,24\r\n");
    // Start and end as last captured for key 24. They live in the shared state, not on the sheets.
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
    // Clearing the recording empties the sheets and leaves the captured times of the keys as they
    // were.
    EXPECT_EQ(state.NoteTimes[24][0], "0.1");
}

// ---- Saving -----------------------------------------------------------------------------------------

TEST_F(RecorderTest, SavingNothingSaysSoAndTouchesNoFile) {
    recorder.mnuRecordingSave_Click();
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{{BoxIcon::Information, kNothingToSave, "Save what?"}}));
    // The empty take is noticed before a file name is asked for.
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
    // The queued text is the user's answer in the file dialog. The name without extension becomes
    // take.kyv.
    ui.fileAnswers.push_back(dir.filePath("take"));
    recorder.mnuRecordingSave_Click();
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(ui.timer);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, FileDialogKind::Save);
    EXPECT_EQ(ui.fileRequests[0].title, "Save recording...");
    // The ticks add up to 101, 130 and 131: key 26 runs from 1.01 to 1.3 and key 24 from 1.3 to
    // 1.31. The rows are sorted because saving stops the recording first.
    EXPECT_EQ(readFile(dir.filePath("take.kyv")), "1.01,1.3,26\r\n1.3,1.31,24\r\n");
    EXPECT_EQ(ui.status, "File saved successfuly.");
}

TEST_F(RecorderTest, TheSavedNameAlwaysEndsInKyv) {
    takeFromFile("0.5,0.8,24\r\n");
    // One answer is used up by each save. The first name gets the extension behind its own, the
    // second already has it in capitals.
    for (const char* name : {"a.txt", "b.KYV"}) ui.fileAnswers.push_back(dir.filePath(name));
    recorder.mnuRecordingSave_Click();
    recorder.mnuRecordingSave_Click();
    EXPECT_EQ(readFile(dir.filePath("a.txt.kyv")), "0.5,0.8,24\r\n");
    EXPECT_EQ(readFile(dir.filePath("b.KYV")), "0.5,0.8,24\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
}

TEST_F(RecorderTest, ACancelledSaveWritesNothing) {
    takeFromFile("0.5,0.8,24\r\n");
    // No answer is queued, which stands for a cancelled dialog.
    recorder.mnuRecordingSave_Click();
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"take.kyv"});
    // The save stops the recorder before it asks for a name, so the text of that stop is what
    // remains on the status line.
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
    // The new file takes over the name old.kyv, while the second name still leads to the old
    // contents. Writing in place would have changed both.
    EXPECT_EQ(readFile(otherName), "1,2,30\r\n3,4,31\r\n");
    // The three files are take.kyv from the helper, old.kyv and other-name.kyv.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no temporary file left behind
}

TEST_F(RecorderTest, ASaveThatCannotBeWrittenIsReportedWithTheFilesName) {
    takeFromFile("0.5,0.8,24\r\n");
    // The folder does not exist and a save does not create it, so there is nowhere to write the
    // new file.
    const QString path = dir.filePath("missing-folder/take.kyv");
    ui.fileAnswers.push_back(path);
    recorder.mnuRecordingSave_Click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(ui.boxes[0].title, "Error!");
    EXPECT_NE(ui.boxes[0].text.find("Error! Unable to save file " + path.toStdString()), std::string::npos);
    EXPECT_NE(ui.status, "File saved successfuly.");
}

// While it lives, no file of this process grows beyond `bytes`: a write past that fails as on a full
// disk (EFBIG, with the signal that would end the process ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process. Ignored, it lets write() return an error with
        // EFBIG instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        // The handler comes back after the limit, so there is no moment in which the small limit
        // holds with the deadly signal active.
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the old limit when it is destroyed, possibly while the first object
    // should still be in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// The system's own text for an error number, which the box is expected to show after the file
// name.
std::string reasonOf(int error) { return std::generic_category().message(error); }

// The file system takes no byte, or a few and then no more: the take saved before stays as it was, byte
// for byte, the box names the file and why, and no success is reported.
TEST_F(RecorderTest, ASaveTheFileSystemCannotHoldKeepsTheOldFile) {
    const std::string old = "1,2,30\r\n3,4,31\r\n";
    // With no room the first write fails at once. With room for 5 bytes the start of the file is
    // written before the failure, which is the case that would damage a file written in place.
    for (const rlim_t room : {rlim_t{0}, rlim_t{5}}) {
        takeFromFile("0.5,0.8,24\r\n0.9,1.2,26\r\n");
        const QString target = dir.filePath("old.kyv");
        writeFile(target, old);
        ui.boxes.clear();
        ui.fileAnswers.push_back(target);
        {
            // The limit applies to the whole process, so it covers just the save. The files above
            // must be written before it and the checks made after it.
            const FileSizeLimit full(room);
            recorder.mnuRecordingSave_Click();
        }
        EXPECT_EQ(readFile(target), old) << room;
        ASSERT_EQ(ui.boxes.size(), 1u) << room;
        EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Error);
        EXPECT_EQ(ui.boxes[0].title, "Error!");
        EXPECT_EQ(ui.boxes[0].text,
                  "Error! Unable to save file " + target.toStdString() + "\n\n" + reasonOf(EFBIG));
        EXPECT_EQ(std::count(ui.statusHistory.begin(), ui.statusHistory.end(), "File saved successfuly."), 0);
        // The unfinished new file has been removed: besides the old file there is just the take
        // from the helper.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"old.kyv", "take.kyv"})) << room;
    }
}

// Each way the disk can fail a save, through the calls that carry the save's bytes to it.
TEST_F(RecorderTest, EveryFailingWriteOrSyncOfASaveKeepsTheOldFile) {
    const std::string old = "1,2,30\r\n3,4,31\r\n";
    const QString target = dir.filePath("old.kyv");
    // The real calls, from which the cases below replace one function and keep the other.
    const DiskWrites real = systemDiskWrites();
    struct Case {
        const char* name;
        DiskWrites disk;
        // The error number whose text must appear in the box.
        int reason;
    };
    // Behaves like a failing POSIX call: the reason goes into errno and the result is -1.
    const auto failWith = [](int error) {
        errno = error;
        return -1;
    };
    std::size_t room = 0;  // what the second case's disk still takes
    const Case cases[] = {
        {"no room at all",
         {[&](int, const char*, std::size_t) -> long { return failWith(ENOSPC); }, real.sync},
         ENOSPC},
        {"room for five bytes",
         {[&](int fd, const char* data, std::size_t size) -> long {
              if (room == 0) return failWith(ENOSPC);
              // The first call takes at most 5 bytes and returns that smaller number, so the save
              // has to call again for the rest; then the room is 0 and the call fails with ENOSPC.
              const long n = real.write(fd, data, std::min(size, room));
              room -= static_cast<std::size_t>(n);
              return n;
          },
          real.sync},
         ENOSPC},
        {"a write that takes nothing",
         {[](int, const char*, std::size_t) -> long { return 0; }, real.sync},
         EIO},
        {"the disk fails to keep what was written", {real.write, [&](int) { return failWith(EIO); }}, EIO},
    };
    for (const Case& c : cases) {
        // The second case uses up this counter through a reference, so it is filled again before
        // each case.
        room = 5;
        // The case has sheets and a user interface of its own, so boxes and status texts of other
        // cases cannot mix with its results.
        RecorderSheets take;
        take.append({"0.5", "0.8", "24"});
        FakeRecorderUi boxes;
        Recorder saving(
            state, state, engine, keys, take, boxes, [] { return kSingleNote; }, c.disk);
        writeFile(target, old);
        EXPECT_FALSE(saving.saveFile(target)) << c.name;
        EXPECT_EQ(readFile(target), old) << c.name;
        EXPECT_EQ(boxes.boxes,
                  (std::vector<FakeRecorderUi::Box>{
                      {BoxIcon::Error,
                       "Error! Unable to save file " + target.toStdString() + "\n\n" + reasonOf(c.reason),
                       "Error!"}}))
            << c.name;
        EXPECT_TRUE(boxes.statusHistory.empty()) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.kyv"}) << c.name;
    }
}

// Once written, the new file cannot take the old one's place: a folder has taken it meanwhile.
TEST_F(RecorderTest, ASaveWhoseNewFileCannotTakeItsPlaceSaysWhy) {
    takeFromFile("0.5,0.8,24\r\n");
    const QString target = dir.filePath("old.kyv");
    writeFile(target, "1,2,30\r\n");
    const DiskWrites real = systemDiskWrites();
    Recorder saving(state, state, engine, keys, sheets, ui, [] { return kSingleNote; },
                    {real.write, [&](int fd) {
                         // The sync call serves as the moment between writing the new file and
                         // giving it the final name. The old file is replaced there by a folder
                         // with something in it, which a rename of a file cannot overwrite.
                         QFile::remove(target);
                         QDir(dir.path()).mkpath("old.kyv/inside");
                         return real.sync(fd);
                     }});
    EXPECT_FALSE(saving.saveFile(target));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Error! Unable to save file " + target.toStdString() + "\n\n" + reasonOf(EISDIR));
    EXPECT_NE(ui.status, "File saved successfuly.");
    EXPECT_TRUE(QFileInfo(target).isDir());
    // The new file was complete but had no place to go, so it is removed; the folder is not
    // counted because the list holds files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"take.kyv"});
}

// The new file is complete and on the disk before it replaces the old one.
TEST_F(RecorderTest, ASaveReplacesTheOldFileOnlyOnceTheNewOneIsOnTheDisk) {
    takeFromFile("0.5,0.8,24\r\n");
    const QString target = dir.filePath("old.kyv");
    writeFile(target, "1,2,30\r\n");
    const DiskWrites real = systemDiskWrites();
    std::string atSync;
    struct stat written {};
    Recorder saving(state, state, engine, keys, sheets, ui, [] { return kSingleNote; },
                    {real.write, [&](int fd) {
                         // While the new file is being synced, the target is read by name and its
                         // size is taken through the descriptor. This shows both files at the same
                         // moment.
                         atSync = readFile(target);
                         ::fstat(fd, &written);
                         return real.sync(fd);
                     }});
    EXPECT_TRUE(saving.saveFile(target));
    EXPECT_EQ(atSync, "1,2,30\r\n");
    // The new file already holds all 12 bytes of "0.5,0.8,24" with its line end, while the old
    // name still shows the old take.
    EXPECT_EQ(written.st_size, 12);
    EXPECT_EQ(readFile(target), "0.5,0.8,24\r\n");
    EXPECT_EQ(ui.status, "File saved successfuly.");
}

// ---- Loading ----------------------------------------------------------------------------------------

TEST_F(RecorderTest, LoadingSoundsKey20ForAnInstantWithTheListsChord) {
    chordInList = 0;
    // No file name is queued, so the dialog is cancelled, yet key 20 has sounded: the sound does
    // not depend on a file being loaded. Code 0 adds key 32 as its octave.
    recorder.mnuRecordingLoad_Click();
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{noteOn(note(20)), noteOn(note(32)), noteOff(note(20)), noteOff(note(32))}));
    // Sounding the key reads the chord from the list, and this becomes the chord that a later
    // playback uses.
    EXPECT_EQ(state.ChordType, 0);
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
    // Each sheet is sorted by its own time, so equal row numbers need not belong to the same note:
    // the first end is 1.3 of key 26, the first start 0.5 of key 24. notes() brings the halves
    // together again.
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
    // The sheets are emptied so that the comparison below can be met just by what the file brings
    // back.
    sheets.clear();
    ASSERT_TRUE(recorder.loadFile(dir.filePath("round.kyv")));
    EXPECT_EQ(sheets.notes(), taken);
    // The ticks add up to 3, 50, 80 and 101, which gives the four times.
    EXPECT_EQ(taken, (Notes{{"0.03", "0.8", "24"}, {"0.5", "1.01", "26"}}));
}

TEST_F(RecorderTest, AnEmptyFileLoadsAsAnEmptyRecording) {
    takeFromFile("0.5,0.8,24\r\n");
    writeFile(dir.filePath("empty.kyv"), "");
    // No bytes at all is a valid recording without notes. It replaces the take on the sheets and
    // is reported as a success.
    EXPECT_TRUE(recorder.loadFile(dir.filePath("empty.kyv")));
    EXPECT_TRUE(sheets.RecSheetStart.empty());
    EXPECT_EQ(ui.status, "File loaded successfuly! Press F6 to play.");
}

TEST_F(RecorderTest, ABadFileLeavesTheTakeInPlace) {
    takeFromFile("0.5,0.8,24\r\n1,1.2,26\r\n");
    const Notes before = sheets.notes();
    writeFile(dir.filePath("corrupt.kyv"), "0.5,0.8,x\r\n");
    writeFile(dir.filePath("cut.kyv"), "0.5,0.8,24\r\n1,1.2");
    QDir(dir.path()).mkdir("folder.kyv");
    // A key that is no number, a note cut short, a missing file and a folder all end the same way.
    // The file is judged before the sheets are touched, so the old take survives.
    for (const char* name : {"corrupt.kyv", "cut.kyv", "missing.kyv", "folder.kyv"}) {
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
    // This device delivers zero bytes without end, so a load that read to the end of the file
    // would never return.
    EXPECT_FALSE(recorder.loadFile("/dev/zero"));
    EXPECT_EQ(ui.status, "Unable to open file");
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));
}

// A FIFO would hold the load until something writes to it, and a device is no recording: both are
// refused like a damaged file, at once.
TEST_F(RecorderTest, OnlyRegularFilesAreLoaded) {
    takeFromFile("0.5,0.8,24\r\n");
    const QString fifo = dir.filePath("pipe.kyv");
    // Opening a FIFO for reading normally blocks until some process opens it for writing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QString("/dev/null")}) {
        ui.boxes.clear();
        // Should the load wait for a writer, one comes after a while (with nothing to say) so that the
        // wait shows as a failure rather than a test that never ends.
        std::promise<void> loaded;
        std::future<void> done = loaded.get_future();
        bool waited = false;
        std::thread writer([&] {
            // The normal way out: the load has returned and set the promise, so this thread has
            // nothing to do. After 5 seconds without it, the thread opens the path for writing,
            // which releases a blocked load.
            if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
            waited = true;
            ::close(::open(QFile::encodeName(path).constData(), O_WRONLY));
        });
        const bool result = recorder.loadFile(path);
        // The promise must be set before the join, or the writer would sit out its 5 seconds on
        // every round and count them as waiting. `waited` is read after the join, when the thread
        // can no longer change it.
        loaded.set_value();
        writer.join();
        EXPECT_FALSE(waited) << path.toStdString();
        EXPECT_FALSE(result) << path.toStdString();
        EXPECT_EQ(
            ui.boxes,
            (std::vector<FakeRecorderUi::Box>{
                {BoxIcon::Error, "Error! Unable to load file! File may be corrupt or damaged.", "Error!"}}))
            << path.toStdString();
        EXPECT_EQ(ui.status, "Unable to open file");
        EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}})) << path.toStdString();
    }
}

// The largest file loaded is 1 MiB: the worst such file loads and sorts in well under a second (see
// bench_recorder). A larger one is refused with a box that says so.
TEST_F(RecorderTest, AFileAboveOneMebibyteIsRefusedWithABoxThatNamesTheLimit) {
    constexpr std::size_t kLimit = 1u << 20;
    // One note, and blank lines up to the size.
    const auto fileOf = [](std::size_t size) {
        std::string bytes = "0.1,0.2,30\r\n";
        // Filling up with line ends gives the exact size without adding a field, so the file still
        // holds one note.
        bytes.resize(size, '\n');
        return bytes;
    };
    writeFile(dir.filePath("largest.kyv"), fileOf(kLimit));
    EXPECT_TRUE(recorder.loadFile(dir.filePath("largest.kyv")));
    EXPECT_EQ(sheets.notes(), (Notes{{"0.1", "0.2", "30"}}));

    takeFromFile("0.5,0.8,24\r\n");
    const QString tooLarge = dir.filePath("too-large.kyv");
    // One byte over the limit is the smallest file that must be refused; the one above, exactly at
    // the limit, still loads.
    writeFile(tooLarge, fileOf(kLimit + 1));
    ui.fileAnswers.push_back(tooLarge);
    recorder.mnuRecordingLoad_Click();
    EXPECT_EQ(ui.boxes, (std::vector<FakeRecorderUi::Box>{
                            {BoxIcon::Error,
                             "Error! Unable to load file! " + tooLarge.toStdString() +
                                 " is larger than 1 MB (1048576 bytes), the largest recording file that "
                                 "Keyvora loads.",
                             "Error!"}}));
    EXPECT_EQ(ui.status, "Unable to open file");
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));
}

TEST_F(RecorderTest, ACancelledLoadLeavesTheSheetsAsTheyWere) {
    takeFromFile("0.5,0.8,24\r\n");
    recorder.mnuRecordingLoad_Click();
    EXPECT_EQ(sheets.notes(), (Notes{{"0.5", "0.8", "24"}}));
    // A cancelled load writes no status text, neither success nor failure.
    EXPECT_TRUE(ui.statusHistory.empty());
}

TEST_F(RecorderTest, ATimeThatIsNoNumberLoadsButTheSortReportsIt) {
    const QString path = dir.filePath("odd.kyv");
    writeFile(path, "abc,0.8,24\r\n");
    EXPECT_TRUE(recorder.loadFile(path));
    // The start sheet cannot be sorted by a time that is no number, and the box says so once; the
    // end time 0.8 sorts without complaint. The load still counts as a success and keeps the row.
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
    // Loading replaces the rows but leaves the running playback to notice it.
    EXPECT_TRUE(state.Playing);
    tick();
    EXPECT_FALSE(state.Playing);
    // The tick after the load silences key 24 and ends the playback; no note of the new take is
    // sent.
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(note(24)), noteOff(note(24))}));
}

}  // namespace
}  // namespace keyvora::test
