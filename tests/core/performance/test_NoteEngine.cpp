// SPDX-License-Identifier: GPL-3.0-or-later
// The note engine: single notes and chords as note-on and note-off bytes, the keys shown down, the
// range rule, and a key's note-off after a change of base note.

#include <gtest/gtest.h>

#include <set>

#include "support/EngineRig.h"

namespace keyvora::test {
namespace {

using Call = test::RecordingPort::Call;

// GoogleTest builds a new fixture object for each test, so keys left down or a base note changed
// in one test do not reach the next. A note number is base note plus key: on the rig's base note
// of 12, key 24 is note 36.
class NoteEngineTest : public ::testing::Test, public EngineRig {};

TEST_F(NoteEngineTest, WorkedExampleMajorChordsOnBaseTwelve) {
    engine.StartNote(24, 4);
    ASSERT_FALSE(port.events().empty());
    // A packed short message holds its first byte lowest: 0x90 is note-on, 0x24 is note 36 and
    // 0x7F is velocity 127.
    EXPECT_EQ(port.events()[0].packed, 0x7F2490u);
    // Key 24 has pitch class 0, where code 4 has the offsets 0, 4 and -5: keys 24, 28 and 19, sent
    // in that order. downKeys() lists the same keys in ascending order.
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(36), noteOn(40), noteOn(31)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{19, 24, 28}));

    port.clear();
    engine.StartNote(26, 4);
    // Pitch class 2 takes another voicing of the same code: offsets 0, -5 and -8 give keys 26, 21
    // and 18. None of them is down from the first chord.
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(38), noteOn(33), noteOn(30)}));

    port.clear();
    engine.StartNote(29, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(41), noteOn(45), noteOn(48)}));
}

TEST_F(NoteEngineTest, ChordMessagesGoOutBackToBackWithoutPause) {
    engine.StartNote(24, 10);
    engine.StopNote(24, 10);
    EXPECT_EQ(port.count(Call::Pause), 0);
    // Code 10 has four notes, so a start and a stop make 4 + 4 short messages.
    EXPECT_EQ(port.count(Call::Short), 8);
}

TEST_F(NoteEngineTest, NotesUseTheCurrentChannelAndBaseNote) {
    state.CurrentChannel = 9;
    state.BaseNote = 36;
    engine.StartNote(0, -1);
    engine.StopNote(0, -1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(36, 9), noteOff(36, 9)}));
}

TEST_F(NoteEngineTest, SingleNotesPlayOnTheOutermostKeys) {
    engine.StartNote(0, -1);
    engine.StartNote(72, -1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(12), noteOn(84)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{0, 72}));
}

TEST_F(NoteEngineTest, ChordsPlayOnlyOnKeysTwelveToSixty) {
    for (int code = 0; code <= 18; ++code) {
        // Keys 11 and 61 lie one step outside the chord range. The stop is tried too, because a
        // stop on a silent key inside the range does send note-offs.
        for (int key : {11, 61}) {
            engine.StartNote(key, code);
            engine.StopNote(key, code);
        }
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(keys.downKeys().empty());

    // The range rule looks at the pressed key, not at the notes it adds: key 60 is the last one
    // allowed, yet its octave sounds on key 72.
    engine.StartNote(60, 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(72), noteOn(84)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{60, 72}));

    port.clear();
    // The same holds at the low end: key 12 with offset -5 reaches key 7, below the chord range,
    // and still plays as note 19.
    engine.StartNote(12, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(24), noteOn(28), noteOn(19)}));
}

TEST_F(NoteEngineTest, AKeyAlreadyDownPlaysNothing) {
    engine.StartNote(24, 4);  // keys 24, 28, 19
    port.clear();
    engine.StartNote(28, -1);
    // Code 14 on key 19 would use keys 19, 22 and 26. Keys 22 and 26 are up, but nothing goes out:
    // a pressed key that is already down stops the whole chord, not just its own note.
    engine.StartNote(19, 14);
    engine.StartNote(24, 4);
    EXPECT_TRUE(sent().empty());
}

TEST_F(NoteEngineTest, ARootlessChordSendsItsNoteOnsAgainAtEachStart) {
    engine.StartNote(24, 7);  // offsets 2, 4, -5, -2: key 24 itself stays up
    EXPECT_FALSE(keys.isDown(24));
    // The check for a key already down is made on the pressed key. Key 24 is not part of this
    // chord and stays up, so the second start passes although all four chord keys are down.
    engine.StartNote(24, 7);
    const std::vector<Bytes> once{noteOn(38), noteOn(40), noteOn(31), noteOn(34)};
    std::vector<Bytes> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(sent(), twice);

    port.clear();
    // Keys are not counted: two starts are undone by one stop, with a single note-off for each
    // key.
    engine.StopNote(24, 7);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(38), noteOff(40), noteOff(31), noteOff(34)}));
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(NoteEngineTest, ReleasingOneOfTwoChordsSilencesTheirSharedNote) {
    engine.StartNote(24, 4);   // C major: keys 24, 28, 19
    engine.StartNote(25, 14);  // C# minor: keys 25, 28, 20
    port.clear();
    // Both chords contain key 28. The stop does not ask whether another chord still holds it, so
    // note 40 is silenced and keys 20 and 25 are left of the second chord.
    engine.StopNote(24, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(36), noteOff(40), noteOff(31)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{20, 25}));
}

TEST_F(NoteEngineTest, StoppingASilentKeyStillSendsItsNoteOffs) {
    // The stop does not depend on a key being shown down. It works out the voicing again from key
    // and code: offsets 0, 4 and 7 on key 29 give notes 41, 45 and 48.
    engine.StopNote(29, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(41), noteOff(45), noteOff(48)}));
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(NoteEngineTest, TheStopUsesTheCodeItIsGiven) {
    engine.StartNote(24, 4);
    port.clear();
    // The engine does not remember which chord a key started. A stop with the single-note code
    // releases key 24 alone, so a caller must pass the code of the start to release the other
    // keys.
    engine.StopNote(24, -1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(36)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{19, 28}));
}

// A key held while the base note changes gets the note-off of the note it started; the key goes up.
TEST_F(NoteEngineTest, ANoteOffGoesToTheNoteTheKeyStarted) {
    engine.StartNote(24, 4);  // notes 36, 40, 31
    state.BaseNote = 24;
    port.clear();
    engine.StopNote(24, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(36), noteOff(40), noteOff(31)}));
    EXPECT_TRUE(keys.downKeys().empty());

    // Once up, a key's stop is made for the base note in force.
    port.clear();
    // The stop before has cleared what key 24 had started, so the note is worked out anew: 24 + 24
    // = 48.
    engine.StopNote(24, -1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(48)}));
}

TEST_F(NoteEngineTest, AKeyStartedOnTwoBaseNotesSilencesBoth) {
    engine.StartNote(24, 4);  // key 28 sounds note 40
    state.BaseNote = 24;
    engine.StartNote(25, 14);  // keys 25, 28, 20 on the new base: key 28 also sounds note 52
    port.clear();
    // Key 28 has started two notes, 12 + 28 = 40 and 24 + 28 = 52, and its place in the chord
    // sends a note-off for both, the older first.
    engine.StopNote(25, 14);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(49), noteOff(40), noteOff(52), noteOff(44)}));
    port.clear();
    // Keys 24 and 19 still get the note-offs of their old notes 36 and 31. Key 28 went up with the
    // other chord, so its note-off follows the present base note: 24 + 28 = 52.
    engine.StopNote(24, 4);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOff(36), noteOff(52), noteOff(31)}));
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(NoteEngineTest, KeysAndCodesOutsideTheirRangesSendNothing) {
    // Keys -1 and 73 would give notes 11 and 85, both valid in MIDI, so the refusal must come from
    // the key range 0 to 72 and not from the note number.
    for (int key : {-13, -1, 73, 85, 32767}) {
        for (int code : {-1, 0, 4}) {
            engine.StartNote(key, code);
            engine.StopNote(key, code);
        }
    }
    // Key 30 can carry chords, so here the code alone causes the refusal; -2 and 19 lie just
    // outside -1 to 18.
    for (int code : {-2, 19, 100}) {
        engine.StartNote(30, code);
        engine.StopNote(30, code);
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(keys.downKeys().empty());
}

TEST_F(NoteEngineTest, NoNoteNumberAbove127IsSent) {
    state.BaseNote = 60;  // beyond what the menu allows: key 72 would be note 132
    engine.StartNote(72, -1);
    engine.StopNote(72, -1);
    // A note that is too high is dropped by itself: key 60 gives note 120 and sounds, while its
    // octave on key 72 would be 132 and is neither sent nor shown down.
    engine.StartNote(60, 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{noteOn(120)}));
    EXPECT_EQ(keys.downKeys(), (std::vector<int>{60}));
}

// The voicing table as the chord list's documentation gives it: for each code, the pitch classes of the
// pressed key and the offsets of the notes in sending order.
struct Voicing {
    // The pressed key modulo 12; the voicing depends on this and not on the octave.
    std::vector<int> pitchClasses;
    // Distances in keys from the pressed key. Without a 0 in the list, the pressed key itself does
    // not sound.
    std::vector<int> offsets;
};

struct ChordCase {
    int code;
    std::vector<Voicing> voicings;  // together they name every pitch class 0 to 11 once
};

// GoogleTest finds this function by argument-dependent lookup and prints the parameter with it in
// failure messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const ChordCase& c, std::ostream* out) { *out << "chord code " << c.code; }

// It must stand before kChords, which copies it: objects of one source file are initialised in the
// order of their definitions.
const std::vector<int> kAllPitchClasses{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The voicings of one code hold the same chord with notes moved by octaves. Code 10 is 0, 4, 7, 10
// on pitch class 5 and 0, 4, -5, -2 on pitch class 0, where 7 and 10 lie 12 lower. The order of
// the offsets is the order of sending.
const ChordCase kChords[] = {
    {-1, {{kAllPitchClasses, {0}}}},
    {0, {{kAllPitchClasses, {0, 12}}}},
    {1, {{{0, 1, 10, 11}, {0, 4, -4}}, {{2, 3, 4}, {0, -8, -4}}, {{5, 6, 7, 8, 9}, {0, 4, 8}}}},
    {2,
     {{{0, 1, 10, 11}, {0, 4, -4, -2}},
      {{2, 3, 4}, {0, -8, -4, -2}},
      {{5, 6}, {0, 4, 8, 10}},
      {{7, 8, 9}, {0, 4, 8, -2}}}},
    {3,
     {{{0, 1, 11}, {0, 3, -6, -3}},
      {{2, 3, 4}, {0, -9, -6, -3}},
      {{5, 6, 7, 8}, {0, 3, 6, 9}},
      {{9, 10}, {0, 3, 6, -3}}}},
    {4, {{{0, 1, 10, 11}, {0, 4, -5}}, {{2, 3, 4}, {0, -5, -8}}, {{5, 6, 7, 8, 9}, {0, 4, 7}}}},
    {5,
     {{{0, 1, 10, 11}, {0, 4, -5, -3}},
      {{2, 3, 4}, {0, -8, -5, -3}},
      {{5, 6, 7}, {0, 4, 7, 9}},
      {{8, 9}, {0, 4, 7, -3}}}},
    {6,
     {{{0, 1, 10, 11}, {0, 4, -5, -1}},
      {{2, 3, 4}, {0, -8, -5, -1}},
      {{5, 6, 7}, {0, 4, 7, 11}},
      {{8, 9}, {0, 4, 7, -1}}}},
    {7,
     {{{0, 1, 10, 11}, {2, 4, -5, -2}},
      {{2, 3, 4}, {2, -8, -5, -2}},
      {{5, 6, 7}, {2, 4, 7, 10}},
      {{8, 9}, {2, 4, 7, -2}}}},
    {8,
     {{{0, 1, 10, 11}, {1, 4, -5, -2}},
      {{2, 3, 4}, {1, -8, -5, -2}},
      {{5, 6, 7}, {1, 4, 7, 10}},
      {{8, 9}, {1, 4, 7, -2}}}},
    {9,
     {{{0, 1, 10, 11}, {1, 5, -5, -2}},
      {{2, 3, 4}, {1, -7, -5, -2}},
      {{5, 6, 7}, {1, 5, 7, 10}},
      {{8, 9}, {1, 5, 7, -2}}}},
    {10,
     {{{0, 1, 10, 11}, {0, 4, -5, -2}},
      {{2, 3, 4}, {0, -8, -5, -2}},
      {{5, 6, 7}, {0, 4, 7, 10}},
      {{8, 9}, {0, 4, 7, -2}}}},
    {11,
     {{{0, 1, 2, 3, 11}, {0, 2, -6, -2}},
      {{4}, {0, -10, -6, -2}},
      {{5, 6, 7}, {0, 2, 6, 10}},
      {{8, 9, 10}, {0, 2, 6, -2}}}},
    {12,
     {{{0, 10, 11}, {0, 5, -5, -2}},
      {{1, 2, 3, 4}, {0, -7, -5, -2}},
      {{5, 6, 7}, {0, 5, 7, 10}},
      {{8, 9}, {0, 5, 7, -2}}}},
    {13, {{{0, 10, 11}, {0, 5, -5}}, {{1, 2, 3, 4}, {0, -7, -5}}, {{5, 6, 7, 8, 9}, {0, 5, 7}}}},
    {14, {{{0, 1, 10, 11}, {0, 3, -5}}, {{2, 3, 4}, {0, -5, -9}}, {{5, 6, 7, 8, 9}, {0, 3, 7}}}},
    {15,
     {{{0, 1, 10, 11}, {0, 3, -5, -3}},
      {{2, 3, 4}, {0, -9, -5, -3}},
      {{5, 6, 7}, {0, 3, 7, 9}},
      {{8, 9}, {0, 3, 7, -3}}}},
    {16,
     {{{0, 1, 10, 11}, {0, 3, -5, -2}},
      {{2, 3, 4}, {0, -9, -5, -2}},
      {{5, 6, 7}, {0, 3, 7, 10}},
      {{8, 9}, {0, 3, 7, -2}}}},
    {17,
     {{{0, 1, 11}, {0, 3, -6, -2}},
      {{2, 3, 4}, {0, -9, -6, -2}},
      {{5, 6, 7}, {0, 3, 6, 10}},
      {{8, 9, 10}, {0, 3, 6, -2}}}},
    {18,
     {{{0, 1, 10, 11}, {1, 3, -5, -2}},
      {{2, 3, 4}, {1, -9, -5, -2}},
      {{5, 6, 7}, {1, 3, 7, 10}},
      {{8, 9}, {1, 3, 7, -2}}}},
};

class ChordVoicingTest : public ::testing::TestWithParam<ChordCase>, public EngineRig {};

// Each chord on a key of every pitch class (keys 36 to 47, and 12 to 23 at the low end of the chord range):
// the note-ons in table order with the keys shown down, then the note-offs in the same order.
TEST_P(ChordVoicingTest, StartAndStopSendTheVoicingInOrderOnEveryPitchClass) {
    const ChordCase& c = GetParam();
    // A multiset also catches a pitch class named twice, which a set would hide.
    std::multiset<int> named;
    for (const Voicing& v : c.voicings) named.insert(v.pitchClasses.begin(), v.pitchClasses.end());
    ASSERT_EQ(named, std::multiset<int>(kAllPitchClasses.begin(), kAllPitchClasses.end()))
        << "the table names each pitch class once";

    for (const Voicing& v : c.voicings) {
        for (const int pitchClass : v.pitchClasses) {
            // 36 and 12 are multiples of 12, so the sum keeps the pitch class. The lower octave
            // shows that notes may go below the chord range: key 14 with offset -9 reaches key 5.
            for (const int key : {36 + pitchClass, 12 + pitchClass}) {
                SCOPED_TRACE("key " + std::to_string(key));
                std::vector<Bytes> ons;
                std::vector<Bytes> offs;
                std::set<int> shown;
                for (const int d : v.offsets) {
                    ons.push_back(noteOn(12 + key + d));
                    offs.push_back(noteOff(12 + key + d));
                    shown.insert(key + d);
                }

                port.clear();
                engine.StartNote(key, c.code);
                EXPECT_EQ(sent(), ons);
                const std::vector<int> down = keys.downKeys();
                EXPECT_EQ(std::set<int>(down.begin(), down.end()), shown);

                port.clear();
                engine.StopNote(key, c.code);
                EXPECT_EQ(sent(), offs);
                // This also prepares the next round: a key left down could block the next start.
                EXPECT_TRUE(keys.downKeys().empty());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllCodes, ChordVoicingTest, ::testing::ValuesIn(kChords),
                         [](const ::testing::TestParamInfo<ChordCase>& info) {
                             const int code = info.param.code;
                             // Test names must be unique and may not contain a minus sign, so code
                             // -1 needs a word of its own.
                             return code < 0 ? std::string("single") : "code" + std::to_string(code);
                         });

}  // namespace
}  // namespace keyvora::test
