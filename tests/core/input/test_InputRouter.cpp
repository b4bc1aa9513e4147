// SPDX-License-Identifier: GPL-3.0-or-later
// A controller's messages as the output device receives them, on the recording port under the real
// port's rules: its keys through the note engine, the rest straight through without pauses, the panel
// following, and no note left sounding whatever changes while a key is held.

#include <gtest/gtest.h>

#include "core/input/InputRouter.h"
#include "core/sound/SoundModel.h"
#include "support/EngineRig.h"
#include "support/MemorySheets.h"

namespace keyvora {
namespace {

using test::Bytes;
using Call = test::RecordingPort::Call;

// Both calls do nothing, so the sound model gets the focus interface it is built with and the
// tests need no window.
class NoFocus : public FocusHandBack {
  public:
    void handBackFocus() override {}
    void focusWindow() override {}
};

class RouterTest : public ::testing::Test {
  protected:
    /// Feeds one message as the controller sends it.
    void in(std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0) {
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, so the second is
        // forced to 0 and the length set to 2. Every other status passed here gets length 3.
        const bool twoBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
        router.play({status, data1, twoBytes ? std::uint8_t(0) : data2, std::uint8_t(twoBytes ? 2 : 3)});
    }
    std::vector<Bytes> sent() const { return rig.sent(); }

    // Members are built in this order and each one takes references to those above it: the sound
    // model needs the rig and the focus stub, the router needs all of them. Moving the router up
    // would hand it objects not yet constructed.
    test::EngineRig rig;
    NoFocus focus;
    SoundModel sound{rig.midi, rig.state, focus};
    MemoryRecordingSheets sheets;
    // The router reads this through the lambda at the moment it asks, so a test can change it
    // between a press and its release. With -1 a key sounds alone.
    int chord = -1;
    InputRouter router{
        rig.midi, rig.state, rig.state, rig.state, rig.engine, sheets, [this] { return chord; }, sound};
};

// The channel nibble of each incoming status (0, 4 and 15 here) is replaced by the current
// channel, 0. The press keeps its own velocity, while the release goes out as 0x80 with velocity 0
// whichever form of note-off came in.
TEST_F(RouterTest, KeysPlayWithTheControllersVelocityOnTheCurrentChannelFromAnyChannel) {
    in(0x90, 0x3C, 0x64);
    EXPECT_EQ(rig.keys.downKeys(), std::vector<int>{48}) << "note 60 is key 48 over base note 12";
    in(0x80, 0x3C, 0x00);
    in(0x94, 0x40, 0x50);
    in(0x84, 0x40, 0x33);  // a release velocity: the program's note-off carries 0
    in(0x9F, 0x30, 0x7F);
    in(0x9F, 0x30, 0x00);  // a note-on of velocity 0 is a note-off
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x3C, 0x64},
                                          {0x80, 0x3C, 0x00},
                                          {0x90, 0x40, 0x50},
                                          {0x80, 0x40, 0x00},
                                          {0x90, 0x30, 0x7F},
                                          {0x80, 0x30, 0x00}}));
    EXPECT_TRUE(rig.keys.downKeys().empty());
    EXPECT_EQ(rig.port.count(Call::Pause), 0);
}

// The release cannot work the chord out again, because the list already says -1 by then. It has to
// stop the keys the press started, or notes 40 and 31 would hang.
TEST_F(RouterTest, TheChordListAppliesAndTheReleaseStopsWhatThePressStarted) {
    chord = 4;           // "f=Major"
    in(0x90, 36, 0x50);  // key 24, a C: keys 24, 28, 19
    chord = -1;          // the list changes while the key is held
    // The state keeps the chord type of the press; changing the list does not touch it until it is
    // read again.
    EXPECT_EQ(rig.state.ChordType, 4);
    EXPECT_EQ(rig.keys.downKeys(), (std::vector<int>{19, 24, 28}));
    in(0x80, 36);
    // Each key goes out as key plus base note 12: 24 gives 36, 28 gives 40, 19 gives 31. The sends
    // keep the chord's own order, whereas downKeys() above lists the same keys ascending.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 36, 0x50},
                                          {0x90, 40, 0x50},
                                          {0x90, 31, 0x50},
                                          {0x80, 36, 0x00},
                                          {0x80, 40, 0x00},
                                          {0x80, 31, 0x00}}));
    EXPECT_TRUE(rig.keys.downKeys().empty());
}

// Key 72 is the last one: note 85 less base note 12 is 73 and falls outside, as does note 11,
// which would be key -1. Such notes bypass the key display but still need their note-offs.
TEST_F(RouterTest, NotesOutsideTheKeysGoOutAsTheyAreOnTheCurrentChannelAndShowNowhere) {
    rig.state.CurrentChannel = 3;
    in(0x90, 11, 0x40);  // below base note 12
    in(0x91, 85, 0x41);  // key 73: one past the keyboard
    in(0x80, 11);
    in(0x81, 85);
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{{0x93, 11, 0x40}, {0x93, 85, 0x41}, {0x83, 11, 0x00}, {0x83, 85, 0x00}}));
    EXPECT_TRUE(rig.keys.downKeys().empty());
}

// Only the low nibble of the status changes, so 0xB5 becomes 0xB2 and 0xC1 becomes 0xC2. The
// two-byte messages must stay two bytes long on the way out, which the exact comparison checks.
TEST_F(RouterTest, OtherChannelMessagesGoOutOnTheCurrentChannelWithoutThePause) {
    rig.state.CurrentChannel = 2;
    in(0xB5, 0x0A, 0x20);  // pan
    in(0xE7, 0x00, 0x50);
    in(0xC1, 0x07);
    in(0xD9, 0x30);
    in(0xA4, 0x3C, 0x22);
    in(0xBF, 0x79, 0x00);  // reset all controllers
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0xB2, 0x0A, 0x20},
                                          {0xE2, 0x00, 0x50},
                                          {0xC2, 0x07},
                                          {0xD2, 0x30},
                                          {0xA2, 0x3C, 0x22},
                                          {0xB2, 0x79, 0x00}}));
    EXPECT_EQ(rig.port.count(Call::Pause), 0);
}

struct Followed {
    int controller;
    SoundSlider slider;
    // Checked apart from the slider's value, since the two can differ: controllers 71 to 74 show
    // 16 while the value stays 80.
    const char* caption;  ///< after the controller's value 80
};

TEST_F(RouterTest, TheSlidersOfThePanelFollowTheirControllersWithoutSendingAgain) {
    // Controller 7 moves the slider named Velocity, whose caption reads Volume.
    const Followed rows[] = {
        {1, SoundSlider::Modulation, "Modulation = 80"}, {5, SoundSlider::PortamentoTime, "Porta.Time = 80"},
        {7, SoundSlider::Velocity, "Volume = 80"},       {71, SoundSlider::Harmonic, "Harmonic = 16"},
        {72, SoundSlider::Release, "Release = 16"},      {73, SoundSlider::Attack, "Attack = 16"},
        {74, SoundSlider::Bright, "Bright = 16"},        {84, SoundSlider::PortamentoCtrl, "Porta.Ctrl = 80"},
        {91, SoundSlider::Reverb, "Reverb = 80"},        {93, SoundSlider::Chorus, "Chorus = 80"},
    };
    // The log is emptied for each row, so the comparison demands exactly one message: the
    // controller itself, moved from channel 3 to channel 0. A slider that sent its new value as
    // well would add a second.
    for (const Followed& row : rows) {
        SCOPED_TRACE(row.controller);
        rig.port.clear();
        in(0xB3, static_cast<std::uint8_t>(row.controller), 80);
        EXPECT_EQ(sound.value(row.slider), 80);
        EXPECT_EQ(sound.caption(row.slider), row.caption);
        EXPECT_EQ(sent(), (std::vector<Bytes>{{0xB0, static_cast<std::uint8_t>(row.controller), 80}}));
    }
    // The variation level is the panel's own send level: the controller passes, the slider stays.
    rig.port.clear();
    in(0xB0, 94, 80);
    // No row above touched this slider, so 5 is where it stood from the start; 80 would mean the
    // controller had moved it.
    EXPECT_EQ(sound.value(SoundSlider::VariationTime), 5);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0xB0, 94, 80}}));
}

// The values sit on both sides of the limit: 64 switches sostenuto on, 63 leaves the soft pedal
// off.
TEST_F(RouterTest, TheSwitchesFollowThePedalsFrom64Up) {
    in(0xB0, 64, 127);
    in(0xB0, 66, 64);
    in(0xB0, 67, 63);
    in(0xB0, 65, 100);
    EXPECT_TRUE(sound.isOn(SoundSwitch::Sustain));
    EXPECT_TRUE(sound.isOn(SoundSwitch::Sostenuto));
    EXPECT_FALSE(sound.isOn(SoundSwitch::SoftPedal));
    EXPECT_TRUE(sound.isOn(SoundSwitch::Portamento));
    // Portamento's caption spells out its state, while Sustain's reads the same when on, so isOn()
    // is the check that counts for the pedals.
    EXPECT_EQ(sound.caption(SoundSwitch::Portamento), "Portamento On");
    EXPECT_EQ(sound.caption(SoundSwitch::Sustain), "Sustain");
    in(0xB0, 64, 0);
    in(0xB0, 65, 0);
    EXPECT_FALSE(sound.isOn(SoundSwitch::Sustain));
    EXPECT_EQ(sound.caption(SoundSwitch::Portamento), "Portamento Off");
    // Each went out once, as it came; portamento off moved no portamento slider.
    EXPECT_EQ(
        sent(),
        (std::vector<Bytes>{
            {0xB0, 64, 127}, {0xB0, 66, 64}, {0xB0, 67, 63}, {0xB0, 65, 100}, {0xB0, 64, 0}, {0xB0, 65, 0}}));
    EXPECT_EQ(sound.value(SoundSlider::PortamentoTime), 5);
}

// Under base note 24, note 60 would be key 36, which was never pressed, and the held key 48 would
// stand for note 72. The release must therefore rely on what the press stored, not on the current
// base note.
TEST_F(RouterTest, ABaseNoteChangeWhileHeldStillStopsTheNoteThatSounds) {
    in(0x90, 0x3C, 0x64);
    rig.state.BaseNote = 24;
    in(0x80, 0x3C);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}));
}

// Note 5 lies below base note 12. Its note-off goes out as 0x80, not 0x86, so the channel is kept
// from the press.
TEST_F(RouterTest, ANotePastTheKeysStopsOnTheChannelItWentTo) {
    in(0x90, 5, 0x40);
    rig.state.CurrentChannel = 6;
    in(0x80, 5);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 5, 0x40}, {0x80, 5, 0x00}}));
}

// deviceClosing() has to come before the port closes, while the old handle still accepts
// note-offs. The log is cleared after reopening, so the check covers only what the new device
// would receive.
TEST_F(RouterTest, BeforeTheDeviceClosesNotesPastTheKeysStopThereAndTheirNoteOffsSendNothingLater) {
    in(0x90, 5, 0x40);
    in(0x90, 0x3C, 0x64);
    router.deviceClosing();
    // Copied first because open() writes the new handle into the same state field.
    const DeviceHandle old = rig.state.MidiOutHandle;
    rig.port.close(old);
    rig.port.open(rig.state.MidiOutHandle, 0);
    rig.port.clear();
    in(0x80, 5);
    EXPECT_TRUE(sent().empty()) << "note 5 was stopped on the device it went to";
}

// Chord 0 adds the key an octave up, so note 0x3C also sounds 0x48. Note 120 is past the keys and
// goes out alone; releaseAll() has to cover both kinds, and here the keys stop first.
TEST_F(RouterTest, ReleasingTheSourceStopsEveryHeldNote) {
    chord = 0;  // "b=Octave"
    in(0x90, 0x3C, 0x64);
    in(0x93, 120, 0x30);
    rig.port.clear();
    router.releaseAll();
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x80, 0x3C, 0x00}, {0x80, 0x48, 0x00}, {0x80, 120, 0x00}}));
    EXPECT_TRUE(rig.keys.downKeys().empty());
    rig.port.clear();
    in(0x80, 0x3C);
    in(0x83, 120);
    EXPECT_TRUE(sent().empty()) << "their note-offs find nothing left to stop";
}

// Each start gets its own stop, so the single note-off at the end leaves nothing sounding.
TEST_F(RouterTest, ARepeatedNoteOnStopsTheFirstBeforeItStartsAgain) {
    in(0x90, 5, 0x40);
    in(0x90, 5, 0x41);
    in(0x80, 5);
    EXPECT_EQ(sent(),
              (std::vector<Bytes>{{0x90, 5, 0x40}, {0x80, 5, 0x00}, {0x90, 5, 0x41}, {0x80, 5, 0x00}}));
}

// Rows carry the key, not the MIDI note: 60 less 12 is 48. The clock text is taken as it stands at
// the press and again at the release.
TEST_F(RouterTest, TheRecorderCapturesAControllerKeyAsAComputerKey) {
    rig.state.Recording = true;
    rig.state.RecordClock = "1.5";
    in(0x90, 0x3C, 0x64);
    rig.state.RecordClock = "2.25";
    in(0x80, 0x3C);
    in(0x90, 0x05, 0x64);  // past the keys: not recorded
    in(0x80, 0x05);
    EXPECT_EQ(sheets.rows, (std::vector<MemoryRecordingSheets::Row>{{RecSheet::Start, "1.5", 48},
                                                                    {RecSheet::End, "2.25", 48}}));
}

}  // namespace
}  // namespace keyvora
