// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a take as a Standard MIDI File (F7): the file's bytes against hand-written ones, the XG
// set-up of the sound panel and the voice, the notes against what playback (F6) sends, and the command
// with its boxes, dialog and the file's atomic write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <random>
#include <system_error>

#include "core/export/MidiExport.h"
#include "core/export/TakeMidiFile.h"
#include "core/performance/ChordTable.h"
#include "core/performance/RecordingHooks.h"
#include "core/recorder/RecordClock.h"
#include "core/recorder/Recorder.h"
#include "core/sound/SoundModel.h"
#include "support/EngineRig.h"
#include "support/TakeRig.h"

namespace keyvora::test {
namespace {

using namespace export_text;

/// One event of a track as the file's reader sees it: its time in ticks and its bytes (a system-exclusive
/// event with its F0 in front and without its length; a meta event from FF on).
struct TrackEvent {
    std::uint32_t tick;
    Bytes bytes;
    bool operator==(const TrackEvent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TrackEvent& event) {
    out << event.tick << ":";
    for (std::uint8_t b : event.bytes) out << ' ' << std::hex << std::uppercase << int{b} << std::dec;
    return out;
}

/// A Standard MIDI File read as the standard lays it out: the header chunk of a format-0 file with one
/// track and its division, then the track's events with their variable-length delta times.
struct ReadFile {
    int format = -1;
    int tracks = -1;
    int division = -1;
    std::vector<TrackEvent> events;
    std::string fault;
};

ReadFile readMidiFile(const std::string& file) {
    ReadFile out;
    std::size_t at = 0;
    const auto byte = [&]() -> std::uint32_t {
        if (at >= file.size()) throw std::runtime_error("the file ends early");
        return static_cast<std::uint8_t>(file[at++]);
    };
    const auto number = [&](int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | byte();
        return value;
    };
    const auto quantity = [&] {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t b = byte();
            value = value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
        throw std::runtime_error("a quantity longer than four bytes");
    };
    try {
        if (file.substr(0, 4) != "MThd") throw std::runtime_error("no MThd");
        at = 4;
        if (number(4) != 6) throw std::runtime_error("a header that is not six bytes long");
        out.format = static_cast<int>(number(2));
        out.tracks = static_cast<int>(number(2));
        out.division = static_cast<int>(number(2));
        if (file.substr(at, 4) != "MTrk") throw std::runtime_error("no MTrk");
        at += 4;
        const std::size_t end = at + number(4);
        if (end != file.size()) throw std::runtime_error("the track's length is not the rest of the file");
        std::uint32_t tick = 0;
        while (at < end) {
            tick += quantity();
            Bytes bytes{static_cast<std::uint8_t>(byte())};
            std::uint32_t length = 0;
            if (bytes[0] == 0xFF) {
                bytes.push_back(static_cast<std::uint8_t>(byte()));
                length = quantity();
            } else if (bytes[0] == 0xF0) {
                length = quantity();
            } else if (bytes[0] < 0x80) {
                throw std::runtime_error("running status");
            } else {
                length = (bytes[0] & 0xF0) == 0xC0 || (bytes[0] & 0xF0) == 0xD0 ? 1 : 2;
            }
            for (std::uint32_t i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(byte()));
            out.events.push_back({tick, bytes});
        }
    } catch (const std::exception& e) {
        out.fault = e.what();
    }
    return out;
}

/// Hand-written file bytes.
std::string fileOf(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// XG System On and the XG parameter changes, as the tone generator takes them.
Bytes systemOn() { return {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}; }
Bytes xg(std::uint8_t high, std::uint8_t mid, std::uint8_t low, std::uint8_t data) {
    return {0xF0, 0x43, 0x10, 0x4C, high, mid, low, data, 0xF7};
}
Bytes xgType(std::uint8_t low, std::uint8_t typeHigh, std::uint8_t typeLow) {
    return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, low, typeHigh, typeLow, 0xF7};
}
Bytes cc(int channel, int controller, int value) {
    return {static_cast<std::uint8_t>(0xB0 + channel), static_cast<std::uint8_t>(controller),
            static_cast<std::uint8_t>(value)};
}
Bytes program(int channel, int number) {
    return {static_cast<std::uint8_t>(0xC0 + channel), static_cast<std::uint8_t>(number)};
}

/// The set-up events that a file holds before its take, each given as its bytes; they are 50 ms apart
/// from the start.
std::vector<TrackEvent> spaced(const std::vector<Bytes>& messages) {
    std::vector<TrackEvent> out;
    std::uint32_t tick = 0;
    for (const Bytes& m : messages) {
        out.push_back({tick, m});
        tick += 50;
    }
    return out;
}

class MidiExportTest : public ::testing::Test, public TakeRig {
  protected:
    std::string exported(const char* trackName = "take") {
        return takeMidiFile(sheets, {state, sound, voice, state.SysExHeader}, trackName);
    }
    /// The exported file's events, the opening meta events left out.
    std::vector<TrackEvent> exportedEvents() {
        const ReadFile file = readMidiFile(exported());
        EXPECT_EQ(file.fault, "");
        std::vector<TrackEvent> out;
        for (const TrackEvent& e : file.events) {
            if (e.bytes[0] != 0xFF) out.push_back(e);
        }
        return out;
    }
    /// The events from `from` on (the take's notes after a set-up of `from` events).
    std::vector<TrackEvent> exportedFrom(std::size_t from) {
        const std::vector<TrackEvent> all = exportedEvents();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    MidiExport exporter{recorder, sheets, state, sound, state, [this] { return voice; }, ui};
};

// ---- The file ---------------------------------------------------------------------------------------

// Two notes, key 24 from 0.5 to 0.8 and key 26 from 1.01 to 1.3, on channel 1 at base note 12, with the
// panel as the start-up leaves it: the whole file, byte for byte.
TEST_F(MidiExportTest, ATwoNoteTakeIsThisFileByteForByte) {
    load("0.5,0.8,24\r\n1.01,1.3,26\r\n");
    const std::string expected = fileOf({
        'M',  'T',  'h',  'd',  0x00, 0x00, 0x00, 0x06,  // header chunk, six bytes long
        0x00, 0x00,                                      // format 0
        0x00, 0x01,                                      // one track
        0x01, 0xF4,                                      // 500 ticks per quarter note
        'M',  'T',  'r',  'k',  0x00, 0x00, 0x00, 0x69,  // the track: 105 bytes
        0x00, 0xFF, 0x03, 0x04, 't',  'a',  'k',  'e',   // track name
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo: 500000 us a quarter, 120 bpm
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // 4/4
        0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7,        // XG System On at 0
        0x32, 0xF0, 0x09, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x00, 0xF7,  // Hall 1 at 50
        0x32, 0xF0, 0x09, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x41, 0x00, 0xF7,  // Chorus 1 at 100
        0x32, 0xF0, 0x09, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x05, 0x00, 0xF7,  // Delay LCR at 150
        0x32, 0xB0, 0x00, 0x00,                                                  // bank select MSB 0 at 200
        0x32, 0xB0, 0x20, 0x00,                                                  // bank select LSB 0 at 250
        0x32, 0xC0, 0x00,                                                        // GrandPno at 300
        0x91, 0x18, 0x90, 0x24, 0x7F,  // note 36 on at 2500: the bar of set-up, then 0.5 s
        0x82, 0x2C, 0x80, 0x24, 0x00,  // off at 2800
        0x81, 0x52, 0x90, 0x26, 0x7F,  // note 38 on at 3010
        0x82, 0x22, 0x80, 0x26, 0x00,  // off at 3300
        0x00, 0xFF, 0x2F, 0x00,        // End of Track
    });
    EXPECT_EQ(exported(), expected);
}

// A chord type plays the take's keys as chords (f=Major: C E and the G below on key 24, F A C on key 29),
// on the current channel (3) at the base note (24).
TEST_F(MidiExportTest, ATakeWithAChordTypePlaysItsChordsOnTheChannelAndBaseNote) {
    state.CurrentChannel = 2;
    state.BaseNote = 24;
    state.ChordType = 4;
    load("0.5,1,24\r\n0.75,1.25,29\r\n");
    const auto note = [](std::uint8_t status, int number) {
        return Bytes{status, static_cast<std::uint8_t>(number),
                     static_cast<std::uint8_t>(status == 0x92 ? 0x7F : 0)};
    };
    EXPECT_EQ(exportedEvents(), (std::vector<TrackEvent>{
                                    {0, systemOn()},
                                    {50, xgType(0x00, 0x01, 0x00)},
                                    {100, xgType(0x20, 0x41, 0x00)},
                                    {150, xgType(0x40, 0x05, 0x00)},
                                    {200, cc(2, 0, 0)},
                                    {250, cc(2, 32, 0)},
                                    {300, program(2, 0)},
                                    {2500, note(0x92, 48)},
                                    {2500, note(0x92, 52)},
                                    {2500, note(0x92, 43)},
                                    {2750, note(0x92, 53)},
                                    {2750, note(0x92, 57)},
                                    {2750, note(0x92, 60)},
                                    {3000, note(0x82, 48)},
                                    {3000, note(0x82, 52)},
                                    {3000, note(0x82, 43)},
                                    {3250, note(0x82, 53)},
                                    {3250, note(0x82, 57)},
                                    {3250, note(0x82, 60)},
                                }));
}

// Panel values away from their defaults, on channel 2 with an FX voice: each goes out as the panel sends
// it, 50 ms after the one before; values at their defaults, the pitch bend and the portamento control
// (which acts on the next note alone) stay out.
TEST_F(MidiExportTest, TheSetUpCarriesEveryPanelValueAwayFromItsDefault) {
    state.CurrentChannel = 1;
    voice = ChosenVoice{1, 0, 32};               // FX: Rain
    sound.chooseEntry(EffectList::RevType, 10);  // Basement
    sound.chooseEntry(EffectList::VarType, 16);  // Phaser 2
    sound.setOn(SoundSwitch::Variation, true);
    sound.setValue(S::Panpot, 0);
    sound.setValue(S::VariationReverb, 30);
    sound.setValue(S::Transpose, 0);
    sound.setValue(S::Decay, 80);
    sound.setValue(S::Decay, 64);  // back at its default
    sound.setOn(SoundSwitch::Portamento, true);
    sound.setValue(S::PortamentoTime, 30);
    sound.setValue(S::Velocity, 127);
    sound.setValue(S::Reverb, 100);
    sound.setValue(S::VibDepth, 80);
    sound.setOn(SoundSwitch::Sustain, true);
    load("0.01,0.02,24\r\n");
    std::vector<TrackEvent> expected = spaced({
        systemOn(),
        xgType(0x00, 0x13, 0x00),    // Basement
        xgType(0x20, 0x41, 0x00),    // Chorus 1
        xgType(0x40, 0x48, 0x08),    // Phaser 2
        xg(0x02, 0x01, 0x5A, 0x01),  // variation on
        cc(1, 0, 64),
        cc(1, 32, 0),
        program(1, 32),
        xg(0x08, 0x01, 0x0E, 0x00),  // Panpot: random
        xg(0x02, 0x01, 0x58, 30),    // variation send to reverb
        xg(0x00, 0x00, 0x06, 0x28),  // transpose -24
        cc(1, 5, 30),                // portamento time
        cc(1, 7, 127),               // volume
        cc(1, 91, 100),              // reverb send
        cc(1, 99, 1),                // vibrato depth 80: NRPN 01 09
        cc(1, 98, 9),
        cc(1, 6, 80),
        cc(1, 101, 127),
        cc(1, 100, 127),
        cc(1, 65, 127),  // portamento on
        cc(1, 64, 127),  // sustain on
    });
    // The set-up ends at 1050 ms: the take starts after the first bar, its first tick at 2010.
    expected.push_back({2010, {0x91, 36, 0x7F}});
    expected.push_back({2020, {0x81, 36, 0x00}});
    EXPECT_EQ(exportedEvents(), expected);
}

// A set-up longer than a bar moves the take to the next bar line.
TEST_F(MidiExportTest, ASetUpLongerThanABarStartsTheTakeOnTheNextBarLine) {
    // Seven messages of the start-up set-up and 34 more: 41 messages, the last at 2000 ms.
    for (SoundSlider id : {S::VibRate, S::VibDepth, S::VibDelay}) sound.setValue(id, 70);  // 15 messages
    for (SoundSlider id : {S::Harmonic, S::Release, S::Attack, S::Bright, S::Panpot, S::Decay,
                           S::ModulationAmp, S::PitchInitLev, S::PitchAttTime, S::PitchRelLev,
                           S::PitchRelTime, S::VelSenseDepth, S::VelSenseOffset})
        sound.setValue(id, 70);  // 13 messages
    for (SoundSlider id : {S::Modulation, S::Chorus, S::VariationTime, S::ModulationFMod, S::ModulationAMod,
                           S::VariationChorus})
        sound.setValue(id, 1);  // 6 messages
    load("0.01,0.02,24\r\n");
    std::vector<TrackEvent> events = exportedEvents();
    ASSERT_EQ(events.size(), 43u);
    EXPECT_EQ(events[40].tick, 2000u);
    EXPECT_EQ(events[41], (TrackEvent{4010, {0x90, 36, 0x7F}}));

    // One message fewer fits the first bar.
    sound.setValue(S::VariationChorus, 0);
    events = exportedEvents();
    ASSERT_EQ(events.size(), 42u);
    EXPECT_EQ(events[39].tick, 1950u);
    EXPECT_EQ(events[40], (TrackEvent{2010, {0x90, 36, 0x7F}}));
}

// A VL voice on channel 1: its bank and program, the VL plug-in's six set-up messages, then the VL sliders
// away from 64. Another voice leaves the VL sliders out.
TEST_F(MidiExportTest, AVlVoiceBringsThePlugInsSetUpAndItsSliders) {
    sound.enableVlSliders();
    sound.setValue(S::VLBreath, 100);
    sound.setValue(S::VLFilterEqDepth, 30);
    load("0.01,0.02,24\r\n");
    voice = ChosenVoice{3, 112, 21};  // VL: Org-Squeeze
    const std::vector<TrackEvent> setUp = spaced({
        systemOn(), xgType(0x00, 0x01, 0x00), xgType(0x20, 0x41, 0x00), xgType(0x40, 0x05, 0x00),
        cc(0, 0, 81), cc(0, 32, 112), program(0, 21), xg(0x09, 0x00, 0x03, 0x15), xg(0x09, 0x00, 0x05, 0x16),
        xg(0x09, 0x00, 0x07, 0x17), xg(0x09, 0x00, 0x09, 0x18), xg(0x09, 0x00, 0x0B, 0x19),
        xg(0x09, 0x00, 0x0D, 0x1A), xg(0x09, 0x00, 0x0C, 100),  // breath
        xg(0x08, 0x00, 0x71, 30),                               // VL eq depth
    });
    std::vector<TrackEvent> events = exportedEvents();
    EXPECT_EQ(std::vector<TrackEvent>(events.begin(), events.end() - 2), setUp);

    voice = ChosenVoice{0, 0, 0};
    events = exportedEvents();
    EXPECT_EQ(std::vector<TrackEvent>(events.begin(), events.end() - 2),
              spaced({systemOn(), xgType(0x00, 0x01, 0x00), xgType(0x20, 0x41, 0x00),
                      xgType(0x40, 0x05, 0x00), cc(0, 0, 0), cc(0, 32, 0), program(0, 0)}));
}

// Without a voice in the list (its file could not be read), the set-up has no bank or program.
TEST_F(MidiExportTest, WithoutAVoiceTheSetUpHasNoBankOrProgram) {
    voice = std::nullopt;
    load("0.01,0.02,24\r\n");
    EXPECT_EQ(exportedEvents(), (std::vector<TrackEvent>{
                                    {0, systemOn()},
                                    {50, xgType(0x00, 0x01, 0x00)},
                                    {100, xgType(0x20, 0x41, 0x00)},
                                    {150, xgType(0x40, 0x05, 0x00)},
                                    {2010, {0x90, 36, 0x7F}},
                                    {2020, {0x80, 36, 0x00}},
                                }));
}

// Delta times of every length the standard's variable-length quantity takes: one byte up to 127, two up
// to 16383, three up to 2097151, four beyond (a note at 10,000 seconds).
TEST_F(MidiExportTest, LongPausesAreWrittenAsVariableLengthQuantities) {
    load("0.01,1.28,24\r\n1.29,165,26\r\n165.01,10000,28\r\n");
    const std::string file = exported();
    // After the set-up's last message at 300 ms:
    const std::string notes = fileOf({
        0x8D, 0x2E, 0x90, 0x24, 0x7F,              // 1,710 ms later, at 2010
        0x89, 0x76, 0x80, 0x24, 0x00,              // 1,270 ms later, at 3280
        0x0A, 0x90, 0x26, 0x7F,                    // 10 ms later
        0x89, 0xFE, 0x7E, 0x80, 0x26, 0x00,        // 163,710 ms later, at 167000
        0x0A, 0x90, 0x28, 0x7F,                    // 10 ms later
        0x84, 0xD8, 0xA3, 0x6E, 0x80, 0x28, 0x00,  // 9,834,990 ms later, at 10002000
        0x00, 0xFF, 0x2F, 0x00,
    });
    ASSERT_GE(file.size(), notes.size());
    EXPECT_EQ(file.substr(file.size() - notes.size()), notes);
    EXPECT_EQ(readMidiFile(file).fault, "");
}

// ---- The notes are those of playback ------------------------------------------------------------------

class MidiExportPlaybackTest : public MidiExportTest {
  protected:
    using Timeline = std::vector<std::pair<std::int64_t, Bytes>>;

    /// What playback (F6) of the loaded take sends, each message with the tick that sent it. A playback
    /// that does not end by itself within `ticks` is stopped as the user stops it; what the stop sends
    /// counts at the tick of the last message before it.
    Timeline played(int ticks) {
        Timeline out;
        const auto collect = [&](std::int64_t tick, const std::function<void()>& step) {
            port.clear();
            step();
            for (const Bytes& message : port.sentMessages()) out.emplace_back(tick, message);
        };
        ui.playToggle = true;
        recorder.cmdPlay_Click(true);
        for (int t = 1; t <= ticks && state.Playing; ++t)
            collect(t, [this] { recorder.tmrRecordnPlay_Timer(); });
        if (state.Playing) collect(out.empty() ? 0 : out.back().first, [this] { recorder.StopPlayback(); });
        return out;
    }

    /// The exported notes against the messages of playback, for the take `kyv` played with `chord`.
    void expectNotesOfPlayback(const std::string& kyv, int chord, int ticks = 3000) {
        SCOPED_TRACE(kyv + " chord " + std::to_string(chord));
        load(kyv);
        state.ChordType = static_cast<std::int16_t>(chord);
        Timeline fromFile;
        for (const TrackEvent& e : exportedFrom(7)) {
            if (e.bytes[0] == 0xFF) continue;
            ASSERT_EQ((e.tick - 2000) % 10, 0u) << e;
            fromFile.emplace_back((e.tick - 2000) / 10, e.bytes);
        }
        // The export leaves the window's sheets and the run's state as they were.
        EXPECT_EQ(sheets.RecSheetStart.currentRow(), std::nullopt);
        EXPECT_FALSE(state.Playing);
        EXPECT_TRUE(keys.downKeys().empty());
        port.clear();
        EXPECT_EQ(fromFile, played(ticks));
    }
};

// The edge cases of playback: starts at 0 and empty, ends not after their starts, one key twice at once,
// chords sharing notes, rootless chords, times the clock never shows on either sheet, keys that are none,
// many notes in one tick, chords out of range at the keyboard's ends.
TEST_F(MidiExportPlaybackTest, TheNotesAreExactlyThoseOfPlayback) {
    const char* takes[] = {
        "0.5,0.8,24\r\n1.01,1.3,26\r\n",
        "0,0.3,24\r\n,0.2,26\r\n0.01,0.01,28\r\n",
        "0.5,0.5,24\r\n0.7,0.6,26\r\n1,1.2,28\r\n0.9,,29\r\n",
        "0.5,1,24\r\n0.7,0.9,24\r\n",
        "0.5,1,24\r\n0.6,0.8,28\r\n0.6,1.1,31\r\n",
        "0.5,0.8,24\r\n0.505,0.9,26\r\n1,1.2,28\r\n",
        "0.5,0.805,24\r\n0.6,0.9,26\r\n",
        "0.5,0.8,80\r\n0.6,0.7,24\r\n",
        "0.5,0.6,24\r\n0.5,0.6,26\r\n0.5,0.7,28\r\n0.5,0.5,29\r\n",
        "0.1,0.4,5\r\n0.2,0.3,70\r\n0.3,0.35,12\r\n0.3,0.36,60\r\n",
        "0.3,0.9,25\r\n0.4,0.5,25\r\n0.6,0.7,25\r\n",
    };
    for (const char* take : takes) {
        for (int chord : {kSingleNote, 0, 4, 7, 11}) expectNotesOfPlayback(take, chord);
    }
}

// Takes as a player makes them, on another channel and base note: random keys and lengths on the clock's
// hundredths, some notes released in the tick they began.
TEST_F(MidiExportPlaybackTest, RandomTakesPlayAsPlaybackPlaysThem) {
    state.CurrentChannel = 5;
    state.BaseNote = 36;
    std::mt19937 random(19);
    std::uniform_int_distribution<int> start(0, 1500);
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> key(0, 72);
    std::uniform_int_distribution<int> chord(-1, 18);
    for (int take = 0; take < 20; ++take) {
        std::string kyv;
        for (int n = 0; n < 40; ++n) {
            const int from = start(random);
            kyv += clockTextAfter(from) + "," + clockTextAfter(from + length(random)) + "," +
                   std::to_string(key(random)) + "\r\n";
        }
        expectNotesOfPlayback(kyv, chord(random));
    }
}

// ---- The command ----------------------------------------------------------------------------------------

TEST_F(MidiExportTest, ExportingNothingSaysSoAndAsksForNoFile) {
    exporter.mnuRecordingExportMidi_Click();
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{
                  {BoxIcon::Information,
                   "Nothing to export! To export, you must first record something by clicking on the "
                   "'Record' button or pressing F5.",
                   "Export what?"}}));
    EXPECT_TRUE(ui.fileRequests.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// F7 during a recording stops it as a save does, then writes the sorted take.
TEST_F(MidiExportTest, ExportingStopsTheRecordingAndWritesTheTake) {
    recordKey24();
    ui.fileAnswers.push_back(dir.filePath("song"));
    exporter.mnuRecordingExportMidi_Click();
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.recordToggle);
    EXPECT_FALSE(ui.timer);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, FileDialogKind::ExportMidi);
    EXPECT_EQ(ui.fileRequests[0].title, "Export as MIDI file...");
    const ReadFile file = readMidiFile(readFile(dir.filePath("song.mid")));
    EXPECT_EQ(file.fault, "");
    EXPECT_EQ(file.format, 0);
    EXPECT_EQ(file.tracks, 1);
    EXPECT_EQ(file.division, 500);
    ASSERT_FALSE(file.events.empty());
    EXPECT_EQ(file.events[0], (TrackEvent{0, {0xFF, 0x03, 's', 'o', 'n', 'g'}}));
    EXPECT_EQ(
        std::vector<TrackEvent>(file.events.end() - 3, file.events.end()),
        (std::vector<TrackEvent>{{2500, {0x90, 36, 0x7F}}, {2800, {0x80, 36, 0x00}}, {2800, {0xFF, 0x2F}}}));
    EXPECT_EQ(ui.status, "MIDI file exported successfully.");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MidiExportTest, TheExportedNameEndsInMid) {
    load("0.5,0.8,24\r\n");
    for (const char* name : {"a.txt", "b.MID", "c.midi"}) ui.fileAnswers.push_back(dir.filePath(name));
    for (int i = 0; i < 3; ++i) exporter.mnuRecordingExportMidi_Click();
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, (QStringList{"a.txt.mid", "b.MID", "c.midi", "take.kyv"}));
    for (const QString& name : files.mid(0, 3))
        EXPECT_EQ(readFile(dir.filePath(name)).substr(0, 4), "MThd") << name.toStdString();
}

TEST_F(MidiExportTest, ACancelledExportWritesNothing) {
    load("0.5,0.8,24\r\n");
    exporter.mnuRecordingExportMidi_Click();
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"take.kyv"});
    EXPECT_EQ(ui.status, "Playback stopped. Recording length: 0.8 seconds.");
}

// A folder the user may not write to: the error box names the file and why, the old file there stays as
// it was and no other file appears.
TEST_F(MidiExportTest, AnExportToAnUnwritableFolderSaysWhyAndLeavesNoFile) {
    load("0.5,0.8,24\r\n");
    QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir("locked"));
    const QString old = dir.filePath("locked/old.mid");
    writeFile(old, "old");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner |
                                                                  QFile::ReadGroup | QFile::ExeGroup |
                                                                  QFile::ReadOther | QFile::ExeOther));
    for (const QString& path : {old, dir.filePath("locked/new")}) {
        ui.boxes.clear();
        ui.statusHistory.clear();
        ui.fileAnswers.push_back(path);
        {
            const FilePermissionsBind bound;
            ASSERT_TRUE(bound.ok());
            exporter.mnuRecordingExportMidi_Click();
        }
        const QString written = path.endsWith(".mid") ? path : path + ".mid";
        ASSERT_EQ(ui.boxes.size(), 1u) << path.toStdString();
        EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Error);
        EXPECT_EQ(ui.boxes[0].title, "Error!");
        const std::string head = "Error! Unable to export file " + written.toStdString() + "\n\n";
        EXPECT_EQ(ui.boxes[0].text.substr(0, head.size()), head);
        EXPECT_GT(ui.boxes[0].text.size(), head.size());  // and why
        EXPECT_EQ(std::count(ui.statusHistory.begin(), ui.statusHistory.end(), kMidiFileExported), 0);
        EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.mid"});
        EXPECT_EQ(readFile(old), "old");
    }
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A disk that fills up during the write: the old file stays as it was, the box says why, and the half
// written file is gone.
TEST_F(MidiExportTest, AnExportTheDiskCannotHoldKeepsTheOldFile) {
    load("0.5,0.8,24\r\n");
    const QString target = dir.filePath("old.mid");
    writeFile(target, "old");
    const DiskWrites real = systemDiskWrites();
    std::size_t room = 20;
    MidiExport full(recorder, sheets, state, sound, state, [this] { return voice; }, ui,
                    {[&](int fd, const char* data, std::size_t size) -> long {
                         if (room == 0) {
                             errno = ENOSPC;
                             return -1;
                         }
                         const long n = real.write(fd, data, std::min(size, room));
                         room -= static_cast<std::size_t>(n);
                         return n;
                     },
                     real.sync});
    EXPECT_FALSE(full.exportFile(target));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{{BoxIcon::Error,
                                                 "Error! Unable to export file " + target.toStdString() +
                                                     "\n\n" + std::generic_category().message(ENOSPC),
                                                 "Error!"}}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"old.mid", "take.kyv"}));
}

}  // namespace
}  // namespace keyvora::test
