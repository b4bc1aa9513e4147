// SPDX-License-Identifier: GPL-3.0-or-later
// Computer-keyboard play without widgets: the key map, held keys with automatic repeat, the chord each
// press starts and its release stops, and the start and end times recorded while a recording runs.

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/performance/KeyMap.h"
#include "core/performance/KeyboardPlay.h"
#include "core/performance/MousePlay.h"
#include "support/EngineRig.h"
#include "support/ParamNames.h"

namespace keyvora::test {
namespace {

using Row = MemoryRecordingSheets::Row;

// The keyboard's four rows as typed on a US keyboard, each character followed by the next key index.
// Qt's key code of these characters is their character code.
struct MappedKey {
    char character;
    int keyIndex;
};

std::vector<MappedKey> mappedKeys() {
    std::vector<MappedKey> out;
    int key = 17;
    for (char c : std::string("Q2W3E4RT6Y7UI9O0P-[")) out.push_back({c, key++});
    for (char c : std::string("ZSXDCVGBHNJM,L.;/")) out.push_back({c, key++});
    return out;
}

void PrintTo(const MappedKey& k, std::ostream* out) { *out << "'" << k.character << "' -> " << k.keyIndex; }

class KeyMapTest : public ::testing::TestWithParam<MappedKey> {};

TEST_P(KeyMapTest, EachKeyPlaysItsOnScreenKey) {
    EXPECT_EQ(keyIndexForKey(GetParam().character), GetParam().keyIndex);
    EXPECT_EQ(keyIndexForKey(GetParam().character, /*keypad=*/true), -1);
}

INSTANTIATE_TEST_SUITE_P(AllRows, KeyMapTest, ::testing::ValuesIn(mappedKeys()),
                         [](const ::testing::TestParamInfo<MappedKey>& info) {
                             return "key" + std::to_string(info.param.keyIndex);
                         });

TEST(KeyMap, KeysWhereAPianoHasNoBlackKeyAndOtherKeysPlayNothing) {
    for (int qtKey :
         {int(Qt::Key_1), int(Qt::Key_5), int(Qt::Key_8), int(Qt::Key_A), int(Qt::Key_F), int(Qt::Key_K),
          int(Qt::Key_Space), int(Qt::Key_F4), int(Qt::Key_Shift), int(Qt::Key_Exclam),
          int(Qt::Key_BracketRight), int(Qt::Key_Equal), int(Qt::Key_Return)}) {
        EXPECT_EQ(keyIndexForKey(qtKey), -1) << qtKey;
    }
}

// What Shift gives on a US layout plays the unshifted key.
const std::pair<int, int> kShiftedSymbols[] = {
    {Qt::Key_At, 18},        {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 22},     {Qt::Key_AsciiCircum, 25},
    {Qt::Key_Ampersand, 27}, {Qt::Key_ParenLeft, 30},  {Qt::Key_ParenRight, 32}, {Qt::Key_Underscore, 34},
    {Qt::Key_BraceLeft, 35}, {Qt::Key_Less, 48},       {Qt::Key_Greater, 50},    {Qt::Key_Colon, 51},
    {Qt::Key_Question, 52},
};

TEST(KeyMap, ShiftedSymbolsPlayTheirUnshiftedKeys) {
    for (auto [qtKey, key] : kShiftedSymbols) EXPECT_EQ(keyIndexForKey(qtKey), key) << qtKey;
}

// Over every character key and every special key Qt knows, exactly the keys of the four rows and their
// shifted symbols play, and together they reach every on-screen key from 17 to 52.
TEST(KeyMap, OnlyTheFourRowsPlayAndTheyReachKeysSeventeenToFiftyTwo) {
    std::map<int, int> expected;  // Qt key -> key index
    for (const MappedKey& k : mappedKeys()) expected[k.character] = k.keyIndex;
    for (auto [qtKey, key] : kShiftedSymbols) expected[qtKey] = key;

    std::map<int, int> playing;
    auto scan = [&](int from, int to) {
        for (int qtKey = from; qtKey <= to; ++qtKey) {
            const int key = keyIndexForKey(qtKey);
            if (key != -1) playing[qtKey] = key;
        }
    };
    scan(0, 0xFFFF);                                   // Latin-1 and the rest of the basic plane
    scan(Qt::Key_Escape, Qt::Key_Escape + 0x1FFFF);    // function, modifier, keypad and media keys
    scan(Qt::Key_Call - 0x10, Qt::Key_Call + 0xFFFF);  // telephone and camera keys
    scan(Qt::Key_unknown, Qt::Key_unknown);
    EXPECT_EQ(playing, expected);

    std::set<int> reached;
    for (const auto& [qtKey, key] : playing) reached.insert(key);
    std::set<int> seventeenToFiftyTwo;
    for (int key = 17; key <= 52; ++key) seventeenToFiftyTwo.insert(key);
    EXPECT_EQ(reached, seventeenToFiftyTwo);
}

class KeyboardPlayTest : public ::testing::Test, public EngineRig {
  protected:
    void press(int qtKey, bool toggleDown = true) { play.KeyDown(qtKey, false, toggleDown); }
    /// An automatic repeat as X delivers it: a release and a press, both marked as repeats.
    void repeat(int qtKey) {
        play.KeyUp(qtKey, false, true, true);
        play.KeyDown(qtKey, false, true);
    }
    void release(int qtKey, bool toggleDown = true) { play.KeyUp(qtKey, false, false, toggleDown); }

    int chordCode = -1;
    MemoryRecordingSheets sheets;
    KeyboardPlay play{state, state, engine, sheets, [this] { return chordCode; }};
};

TEST_F(KeyboardPlayTest, AHeldKeyPlaysOnceAndStopsOnceAtItsRelease) {
    chordCode = 4;
    press(Qt::Key_Q);  // key 17, an F: offsets 0, 4, 7
    for (int i = 0; i < 5; ++i) repeat(Qt::Key_Q);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(29), noteOn(33), noteOn(36)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{17, 21, 24}));

    port.clear();
    release(Qt::Key_Q);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(29), noteOff(33), noteOff(36)}));
    EXPECT_TRUE(keys.downKeys().empty());
    EXPECT_EQ(state.ChordType, 4);
}

TEST_F(KeyboardPlayTest, THeldThenReleasedOnBaseTwelve) {
    press(Qt::Key_T);
    repeat(Qt::Key_T);
    release(Qt::Key_T);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F}, {0x80, 0x24, 0x00}}));
}

TEST_F(KeyboardPlayTest, ARootlessChordRepeatsItsNoteOnsAndStopsOnce) {
    chordCode = 18;
    press(Qt::Key_T);  // key 24: offsets 1, 3, -5, -2
    repeat(Qt::Key_T);
    repeat(Qt::Key_T);
    const std::vector<Bytes> chord{noteOn(37), noteOn(39), noteOn(31), noteOn(34)};
    std::vector<Bytes> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), chord.begin(), chord.end());
    EXPECT_EQ(sent(), expected);

    port.clear();
    release(Qt::Key_T);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(37), noteOff(39), noteOff(31), noteOff(34)}));
}

TEST_F(KeyboardPlayTest, WithPlayOffAPressSendsNothingButTheReleaseStops) {
    state.Recording = true;
    EXPECT_TRUE(play.KeyDown(Qt::Key_T, false, /*toggleDown=*/false));
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(state.KeyHeld[24]);

    // No note has started yet, so the stop uses ChordType's start value 0, the octave.
    release(Qt::Key_T, /*toggleDown=*/false);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(36), noteOff(48)}));
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "", 24}, {RecSheet::End, "0", 24}}));
}

TEST_F(KeyboardPlayTest, UnmappedKeysAreIgnored) {
    state.Recording = true;
    for (int qtKey :
         {int(Qt::Key_1), int(Qt::Key_5), int(Qt::Key_8), int(Qt::Key_A), int(Qt::Key_F), int(Qt::Key_K)}) {
        EXPECT_FALSE(play.KeyDown(qtKey, false, true));
        EXPECT_FALSE(play.KeyUp(qtKey, false, false, true));
    }
    EXPECT_FALSE(play.KeyDown(Qt::Key_2, /*keypad=*/true, true));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(sheets.rows.empty());
}

// Typing into the chord list's type-ahead, or a press that went to a menu: the release has no press of
// keyboard play's own, so nothing is sent and nothing is recorded.
TEST_F(KeyboardPlayTest, AReleaseWhosePressKeyboardPlayDidNotTakeStopsNothing) {
    state.Recording = true;
    EXPECT_FALSE(play.StrayKeyUp(Qt::Key_M, false, false));
    release(Qt::Key_M);  // at the toggle, play on
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(sheets.rows.empty());

    press(Qt::Key_M);
    EXPECT_FALSE(play.StrayKeyUp(Qt::Key_M, false, /*autoRepeat=*/true));
    EXPECT_TRUE(play.StrayKeyUp(Qt::Key_M, false, false));
    EXPECT_FALSE(play.StrayKeyUp(Qt::Key_M, false, false)) << "a second release has nothing left to stop";
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(59), noteOff(59)}));
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "0", 47}, {RecSheet::End, "0", 47}}));
}

TEST_F(KeyboardPlayTest, ReleasingTheHeldKeysStopsEachOnceAsItsReleaseWould) {
    state.Recording = true;
    press(Qt::Key_Z);  // key 36
    state.RecordClock = "0.5";
    press(Qt::Key_Q);  // key 17
    state.RecordClock = "0.9";
    port.clear();
    play.ReleaseHeldKeys();
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(29), noteOff(48)}));
    EXPECT_TRUE(keys.downKeys().empty());
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "0.5", 17},
                                             {RecSheet::End, "0.9", 17},
                                             {RecSheet::Start, "0", 36},
                                             {RecSheet::End, "0.9", 36}}));
    EXPECT_FALSE(state.KeyHeld[17]);
    EXPECT_FALSE(state.KeyHeld[36]);

    // Neither a second stop nor the keys' late releases send or record anything more.
    play.ReleaseHeldKeys();
    release(Qt::Key_Z);
    EXPECT_FALSE(play.StrayKeyUp(Qt::Key_Q, false, false));
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(sheets.rows.size(), 4u);
}

TEST_F(KeyboardPlayTest, AReleaseWithShiftStopsTheKeyPressedWithout) {
    press(Qt::Key_2);
    release(Qt::Key_At);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(30), noteOff(30)}));
}

// Two keys held with different chords: each release stops the notes its own press started, and the
// recorded rows name the pressed keys.
TEST_F(KeyboardPlayTest, EachReleaseStopsTheChordItsOwnPressStarted) {
    struct Case {
        const char* order;
        int firstReleased, secondReleased;
        std::vector<Bytes> firstOffs, secondOffs;
        std::vector<int> downBetween;
    };
    const Case cases[] = {
        {"the chord first",
         Qt::Key_Q,
         Qt::Key_W,
         {noteOff(29), noteOff(33), noteOff(36)},
         {noteOff(31)},
         {19}},
        {"the single note first",
         Qt::Key_W,
         Qt::Key_Q,
         {noteOff(31)},
         {noteOff(29), noteOff(33), noteOff(36)},
         {17, 21, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        sheets.rows.clear();
        state.Recording = true;
        state.RecordClock = "1";
        chordCode = 4;
        press(Qt::Key_Q);  // key 17, an F: keys 17, 21, 24
        chordCode = -1;
        press(Qt::Key_W);  // key 19 alone
        repeat(Qt::Key_Q);
        repeat(Qt::Key_W);
        EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(29), noteOn(33), noteOn(36), noteOn(31)}));
        EXPECT_EQ(state.ChordType, -1);

        port.clear();
        state.RecordClock = "2";
        release(c.firstReleased);
        EXPECT_EQ(sent(), c.firstOffs);
        EXPECT_EQ(keys.downKeys(), c.downBetween);
        port.clear();
        release(c.secondReleased);
        EXPECT_EQ(sent(), c.secondOffs);
        EXPECT_TRUE(keys.downKeys().empty());

        const int first = c.firstReleased == Qt::Key_Q ? 17 : 19;
        const int second = first == 17 ? 19 : 17;
        EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "1", first},
                                                 {RecSheet::End, "2", first},
                                                 {RecSheet::Start, "1", second},
                                                 {RecSheet::End, "2", second}}));
        port.clear();
    }
}

// The chord list changes under a held key (the focus passed through the list and a letter chose a new
// chord): the key's repeats and its release keep to the chord its press started, and the next press
// takes the new one.
TEST_F(KeyboardPlayTest, AChordChangedUnderAHeldKeyChangesNeitherItsRepeatsNorItsStop) {
    struct Case {
        const char* what;
        int pressed, changedTo;
        std::vector<Bytes> repeated, offs, nextPress;
    };
    const Case cases[] = {
        {"a single note, then the rootless Minor 7th -9",
         -1,
         18,
         {},
         {noteOff(36)},
         {noteOn(37), noteOn(39), noteOn(31), noteOn(34)}},
        {"the rootless Minor 7th -9, then Major",
         18,
         4,
         {noteOn(37), noteOn(39), noteOn(31), noteOn(34)},
         {noteOff(37), noteOff(39), noteOff(31), noteOff(34)},
         {noteOn(36), noteOn(40), noteOn(31)}},
        {"Major, then the octave",
         4,
         0,
         {},
         {noteOff(36), noteOff(40), noteOff(31)},
         {noteOn(36), noteOn(48)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chordCode = c.pressed;
        press(Qt::Key_T);  // key 24, a C
        chordCode = c.changedTo;
        port.clear();
        repeat(Qt::Key_T);
        EXPECT_EQ(sent(), c.repeated);
        EXPECT_EQ(state.ChordType, c.pressed);

        port.clear();
        release(Qt::Key_T);
        EXPECT_EQ(sent(), c.offs);
        EXPECT_TRUE(keys.downKeys().empty());

        port.clear();
        press(Qt::Key_T);
        EXPECT_EQ(sent(), c.nextPress);
        EXPECT_EQ(state.ChordType, c.changedTo);
        play.ReleaseHeldKeys();
        EXPECT_TRUE(keys.downKeys().empty());
        port.clear();
    }
}

TEST_F(KeyboardPlayTest, RecordingTakesTheStartAtTheFirstPressAndAddsOneRowPairAtRelease) {
    state.Recording = true;
    state.RecordClock = "1.5";
    press(Qt::Key_Q);
    state.RecordClock = "1.6";
    repeat(Qt::Key_Q);
    state.RecordClock = "2";
    EXPECT_TRUE(state.KeyHeld[17]);
    EXPECT_TRUE(sheets.rows.empty());
    release(Qt::Key_Q);
    EXPECT_EQ(state.NoteTimes[17][0], "1.5");
    EXPECT_EQ(state.NoteTimes[17][1], "2");
    EXPECT_FALSE(state.KeyHeld[17]);
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "1.5", 17}, {RecSheet::End, "2", 17}}));
}

TEST_F(KeyboardPlayTest, AKeyHeldAcrossTheEndOfARecordingTakesANewStartInTheNext) {
    state.Recording = true;
    state.RecordClock = "1";
    press(Qt::Key_Q);
    state.Recording = false;
    release(Qt::Key_Q);
    EXPECT_TRUE(sheets.rows.empty());

    ClearHeldKeys(state);  // the next recording starts
    state.Recording = true;
    state.RecordClock = "0.5";
    press(Qt::Key_Q);
    state.RecordClock = "0.7";
    release(Qt::Key_Q);
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "0.5", 17}, {RecSheet::End, "0.7", 17}}));
}

TEST_F(KeyboardPlayTest, NothingIsRecordedWhileNoRecordingRuns) {
    press(Qt::Key_Q);
    release(Qt::Key_Q);
    EXPECT_TRUE(sheets.rows.empty());
    EXPECT_FALSE(state.KeyHeld[17]);
    EXPECT_EQ(state.NoteTimes[17][0], "");
}

// The mouse's glide, on the same engine: a computer key pressed during the glide takes the
// ChordType, but the glide stops its own chord and the computer key's note sounds until its release.
TEST_F(KeyboardPlayTest, AComputerKeyDuringAGlideLeavesTheGlidesStopToTheGlide) {
    MousePlay mouse(state, state, engine, sheets, [this] { return chordCode; });
    state.Recording = true;
    state.RecordClock = "3";
    chordCode = 4;
    mouse.touch_Enter(24);  // offsets 0, 4, -5
    chordCode = -1;
    press(Qt::Key_Q);
    mouse.touch_Leave(24);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(36), noteOn(40), noteOn(31), noteOn(29), noteOff(36),
                                          noteOff(40), noteOff(31)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{17}));
    release(Qt::Key_Q);
    EXPECT_TRUE(keys.downKeys().empty());
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "3", 24},
                                             {RecSheet::End, "3", 24},
                                             {RecSheet::Start, "3", 17},
                                             {RecSheet::End, "3", 17}}));
}

TEST_F(KeyboardPlayTest, EveryEnterTakesAStartTimeAndEveryLeaveOrDropAddsARowPair) {
    MousePlay mouse(state, state, engine, sheets, [this] { return chordCode; });
    state.Recording = true;
    state.RecordClock = "0.1";
    mouse.touch_Enter(30);
    state.RecordClock = "0.2";
    mouse.touch_Leave(30);
    mouse.touch_Enter(31);
    state.RecordClock = "0.3";
    mouse.touch_DragDrop(31);
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "0.1", 30},
                                             {RecSheet::End, "0.2", 30},
                                             {RecSheet::Start, "0.2", 31},
                                             {RecSheet::End, "0.3", 31}}));
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(42), noteOff(42), noteOn(43), noteOff(43)}));
}

}  // namespace
}  // namespace keyvora::test

namespace keyvora {
namespace {

// The X key codes of a PC keyboard (the evdev code + 8), as the X server reports them on every layout:
// they name a key's place, not its letter.
struct PlacedKey {
    const char* what;
    int qtKey;           ///< what the layout puts on that place
    std::uint32_t xKey;  ///< the place
    int keyIndex;        ///< what it must play: the key at that place on a US keyboard
};

class KeyPlaceTest : public ::testing::TestWithParam<PlacedKey> {};

TEST_P(KeyPlaceTest, TheFourRowsPlayByTheirPlaceOnEveryLayout) {
    EXPECT_EQ(keyIndexForKey(GetParam().qtKey, false, GetParam().xKey), GetParam().keyIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyPlaceTest,
    ::testing::Values(
        // US: nothing changes.
        PlacedKey{"us Q", Qt::Key_Q, 24, 17}, PlacedKey{"us Z", Qt::Key_Z, 52, 36},
        PlacedKey{"us comma", Qt::Key_Comma, 59, 48}, PlacedKey{"us slash", Qt::Key_Slash, 61, 52},
        PlacedKey{"us bracket", Qt::Key_BracketLeft, 34, 35}, PlacedKey{"us minus", Qt::Key_Minus, 20, 34},
        // French AZERTY: A where US has Q, W where US has Z, ";" where US has the comma, é on the 2.
        PlacedKey{"fr A on the Q place", Qt::Key_A, 24, 17},
        PlacedKey{"fr W on the Z place", Qt::Key_W, 52, 36},
        PlacedKey{"fr semicolon on the comma place", Qt::Key_Semicolon, 59, 48},
        PlacedKey{"fr e acute on the 2 place", Qt::Key_Eacute, 11, 18},
        // The places a US keyboard leaves unplayed stay unplayed, whatever letter a layout puts there:
        // AZERTY's Q sits where US has the A. German QWERTZ swaps Y and Z: each plays by its place.
        PlacedKey{"fr Q on the A place", Qt::Key_Q, 38, -1},
        PlacedKey{"de Z on the Y place", Qt::Key_Z, 29, 26},
        PlacedKey{"de Y on the Z place", Qt::Key_Y, 52, 36},
        // Dvorak: the Q place gives an apostrophe, the Z place a semicolon.
        PlacedKey{"dvorak apostrophe on the Q place", Qt::Key_Apostrophe, 24, 17},
        PlacedKey{"dvorak semicolon on the Z place", Qt::Key_Semicolon, 52, 36},
        // The keypad's own places play nothing, nor do the function keys.
        PlacedKey{"keypad 2", Qt::Key_2, 88, -1}, PlacedKey{"F4", Qt::Key_F4, 70, -1}),
    test::NameFromWhat());

}  // namespace
}  // namespace keyvora
