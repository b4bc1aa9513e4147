// SPDX-License-Identifier: GPL-3.0-or-later
// The XG layer's reading of the bytes a module receives, checked on what it asks of the synthesizer.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "synth/dsp/PeakLimiter.h"
#include "synth/xg/XgLayer.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// An XG effect type number.
struct XgEffectType {
    int msb = 0, lsb = 0;
    // The default comparison lets a test check both bytes of a type at once, and 00/00 equals what
    // numberOf gives for a negative index.
    bool operator==(const XgEffectType&) const = default;
};

/// The number of a block's type as the XG layer names it (by its index).
XgEffectType numberOf(XgBlock block, int type) {
    // A negative index becomes 00/00 before the cast to size_t, which would turn -1 into a huge
    // subscript. Index 0 is an ordinary table entry.
    if (type < 0) return {};
    const XgEffectEntry& entry = xgBlock(block).types[static_cast<std::size_t>(type)];
    return {entry.msb, entry.lsb};
}

/// A synthesizer (voices and mixer) that notes what it is asked to do.
class RecordingSynth : public XgSynth, public XgEffectTarget {
  public:
    // One note-on as the layer passed it on, after transposition and the velocity curve. pan is
    // the note's own share: 0 while the part has a fixed pan, and between -63 and 63 when the
    // part's pan is random.
    struct Note {
        int channel, key, velocity, pan;
        bool operator==(const Note&) const = default;
    };

    void noteOn(int channel, int key, int velocity, int pan) override {
        notes.push_back({channel, key, velocity, pan});
        // A set holds each channel and key once, so a single note-off clears a pair however often
        // it was struck.
        sounding.insert({channel, key});
    }
    void noteOff(int channel, int key) override {
        // Recorded even when no such note sounds, so that a stray note-off shows up in a test.
        offs.push_back({channel, key});
        sounding.erase({channel, key});
    }
    void controlChange(int channel, int controller, int value) override {
        controllers.push_back({channel, controller, value});
    }
    void selectProgram(int channel, int bank, int program) override {
        programs.push_back({channel, bank, program});
    }
    // Fixed answers that the bank selection test builds on: its expected fallbacks hold only while
    // exactly these presets exist.
    bool hasPreset(int bank, int program) const override {
        // General MIDI programs, drum kits 0 and 8, and one variation: bank 8, program 4.
        return (bank == 0) || (bank == 128 && (program == 0 || program == 8)) || (bank == 8 && program == 4);
    }
    void channelPressure(int, int) override {}
    void pitchBend(int channel, int value) override { bends.push_back({channel, value}); }
    // Later values overwrite earlier ones, so a test sees the offset in force and not how often it
    // was sent.
    void setOffset(int channel, XgGen gen, double value) override { offsets[{channel, gen}] = value; }
    void setReverb(const ReverbSetting& setting) override { reverb = setting; }
    void setPartLevel(int channel, XgPartLevel level, int value) override {
        partLevels[{channel, level}] = value;
    }
    void setEffectLevel(XgEffectLevel level, int value) override { effectLevels[level] = value; }
    // The layer hands over an index into its own table; storing the type's two bytes instead lets
    // the tests compare with XG numbers, whatever the order of the table.
    void setChorusType(int type) override { chorus = numberOf(XgBlock::Chorus, type); }
    void setVariationType(int type) override { variation = numberOf(XgBlock::Variation, type); }
    void clear() override {}
    // Forgets only the offsets and the sounding notes. The effect levels, part levels and message
    // lists stay, so a level found at its default after XG System On was really sent again by the
    // layer and not wiped here.
    void reset() override {
        ++resets;
        offsets.clear();
        sounding.clear();
    }
    // Copies the bytes, so the record outlives the caller's buffer. The payload comes without the
    // enclosing F0 and F7.
    bool otherSysEx(const std::uint8_t* payload, std::size_t size) override {
        others.emplace_back(payload, payload + size);
        return true;
    }

    // An offset that was never set reads as 0, the same as one set back to 0. It uses find because
    // operator[] would add an entry and cannot be called on a const map.
    double offset(int channel, XgGen gen) const {
        const auto it = offsets.find({channel, gen});
        return it == offsets.end() ? 0 : it->second;
    }

    // The vectors keep every call in order, repeats included; the maps further down keep only the
    // last value for each key.
    std::vector<Note> notes;
    std::vector<std::pair<int, int>> offs;
    std::set<std::pair<int, int>> sounding;
    std::vector<std::array<int, 3>> controllers, programs;
    std::vector<std::pair<int, int>> bends;
    std::map<std::pair<int, XgGen>, double> offsets;
    ReverbSetting reverb;
    XgEffectType chorus, variation;
    std::map<std::pair<int, XgPartLevel>, int> partLevels;
    std::map<XgEffectLevel, int> effectLevels;
    int resets = 0;
    std::vector<Bytes> others;
};

// One recorder stands in for both the voices and the effect mixer, and the tests feed raw MIDI
// bytes to the layer and read the recorder afterwards.
class XgLayerTest : public ::testing::Test {
  protected:
    // Every test starts from the state after a reset. The recorder has already been called by
    // then, so tests compare reset counts with a saved value, look at the last entry, or clear a
    // list first.
    void SetUp() override { layer.reset(); }

    // Returns the layer's own verdict: false for bytes it refuses, true also for a message it
    // accepts and ignores.
    bool send(const Bytes& bytes) { return layer.receive(bytes.data(), bytes.size()); }
    // Sends one XG parameter change with a three-byte address and one data byte. The assertion
    // also demands that ignored addresses are accepted; when it fails it leaves this helper, not
    // the calling test.
    void xg(int high, int mid, int low, int data) {
        ASSERT_TRUE(send({0xF0, 0x43, 0x10, 0x4C, std::uint8_t(high), std::uint8_t(mid), std::uint8_t(low),
                          std::uint8_t(data), 0xF7}));
    }
    void cc(int channel, int controller, int value) {
        ASSERT_TRUE(send({std::uint8_t(0xB0 + channel), std::uint8_t(controller), std::uint8_t(value)}));
    }
    void on(int channel, int key, int velocity = 127) {
        ASSERT_TRUE(send({std::uint8_t(0x90 + channel), std::uint8_t(key), std::uint8_t(velocity)}));
    }
    void off(int channel, int key) {
        ASSERT_TRUE(send({std::uint8_t(0x80 + channel), std::uint8_t(key), 0}));
    }

    // Must stay declared before the layer, which is built from it and calls it: members are
    // constructed in this order and destroyed in reverse.
    RecordingSynth synth;
    XgLayer layer{synth, synth};
};

TEST_F(XgLayerTest, TransposeMovesNotesAndEachNoteOffFindsItsOwnNote) {
    // The data byte is centred on 64, so 64 + 5 raises notes by five semitones: key 60 sounds as
    // 65. With -12 in force later, key 62 sounds as 50.
    xg(0, 0, 0x06, 64 + 5);
    on(0, 60);
    xg(0, 0, 0x06, 64 - 12);  // changed while the note is held
    on(0, 62);
    off(0, 60);
    off(0, 62);
    ASSERT_EQ(synth.notes.size(), 2u);
    EXPECT_EQ(synth.notes[0].key, 65);
    EXPECT_EQ(synth.notes[1].key, 50);
    // The first release goes to 65, the key that was started, and not to 60 - 12 = 48. Working out
    // the key again at the release would leave 65 hanging.
    EXPECT_EQ(synth.offs, (std::vector<std::pair<int, int>>{{0, 65}, {0, 50}}));
    EXPECT_TRUE(synth.sounding.empty());
}

TEST_F(XgLayerTest, TransposeLeavesDrumPartsAndDropsNotesOutOfRange) {
    xg(0, 0, 0x06, 64 + 12);
    on(9, 38);      // part 10 is a drum part after XG System On
    cc(2, 0, 127);  // a drum kit chosen on part 3
    // The kit is chosen by the program change; the bank byte before it only prepares the choice.
    ASSERT_TRUE(send({0xC2, 0}));
    on(2, 36);
    on(0, 120);  // 132: no such note
    off(0, 120);
    // The drum keys 38 and 36 arrive unmoved. Key 120 would become 132, above MIDI's 127, so it is
    // never started and its release must not reach the synthesizer either.
    EXPECT_EQ(synth.notes, (std::vector<RecordingSynth::Note>{{9, 38, 127, 0}, {2, 36, 127, 0}}));
    EXPECT_TRUE(synth.offs.empty());
}

TEST_F(XgLayerTest, TransposeIsHeldToTwoOctaves) {
    xg(0, 0, 0x06, 0x7F);
    // 0x7F asks for 127 - 64 = 63 semitones and is held to 24; 0x00 asks for -64 and is held to
    // -24.
    EXPECT_EQ(layer.transpose(), 24);
    xg(0, 0, 0x06, 0x00);
    EXPECT_EQ(layer.transpose(), -24);
}

TEST_F(XgLayerTest, ANoteOnWithVelocityZeroIsANoteOff) {
    xg(0, 0, 0x06, 64 + 2);
    on(3, 60);
    // This form of release has to find the transposed key as well: 60 + 2 = 62.
    on(3, 60, 0);
    EXPECT_EQ(synth.offs, (std::vector<std::pair<int, int>>{{3, 62}}));
}

struct VelocityCase {
    int velocity, depth, offset, expected;
};

TEST(XgVelocity, TheCurveScalesByDepthAndShiftsByOffset) {
    // The expected values follow velocity * depth / 64 + offset - 64, cut to a whole number and
    // held to 1..127. For example 40 * 127 / 64 = 79.4 gives 79, 40 + 100 - 64 gives 76, and 40 -
    // 64 = -24 is held at 1, since a velocity of 0 would mean a note-off.
    const VelocityCase cases[] = {
        {127, 64, 64, 127},  {40, 64, 64, 40},   // as played
        {127, 32, 64, 63},   {40, 127, 64, 79},  // depth: the slope
        {100, 127, 64, 127},                     // held at the top
        {40, 64, 100, 76},   {40, 64, 0, 1},     // offset: shifted, held at 1
        {1, 0, 64, 1},       {127, 0, 127, 63},  // no depth: the offset alone
    };
    for (const VelocityCase& c : cases) {
        EXPECT_EQ(xgVelocity(c.velocity, c.depth, c.offset), c.expected)
            << c.velocity << " depth " << c.depth << " offset " << c.offset;
    }
}

TEST_F(XgLayerTest, VelocitySenseActsOnItsOwnPart) {
    // The middle address byte is the part counted from 0, so this reaches channel 1 alone: 100 *
    // 32 / 64 = 50 there, while channel 0 keeps 100.
    xg(8, 1, 0x0C, 32);
    on(1, 60, 100);
    on(0, 60, 100);
    EXPECT_EQ(synth.notes[0].velocity, 50);
    EXPECT_EQ(synth.notes[1].velocity, 100);
}

TEST_F(XgLayerTest, PanZeroGivesEachNoteItsOwnRandomPan) {
    xg(8, 0, 0x0E, 0);
    EXPECT_EQ(synth.controllers.back(), (std::array<int, 3>{0, 10, 64}));  // the part itself in the centre
    std::set<int> pans;
    // The notes are different keys so that each is a fresh strike. Asking for ten distinct places
    // out of twenty notes leaves room for chance repeats.
    for (int key = 40; key < 60; ++key) on(0, key);
    for (const auto& note : synth.notes) {
        EXPECT_GE(note.pan, -63);
        EXPECT_LE(note.pan, 63);
        pans.insert(note.pan);
    }
    EXPECT_GE(pans.size(), 10u) << "twenty notes should spread over many places";

    // A fixed pan ends the random one: the controller carries the position and the next note's own
    // pan must be back at 0, or the two would add up.
    xg(8, 0, 0x0E, 100);
    EXPECT_EQ(synth.controllers.back(), (std::array<int, 3>{0, 10, 100}));
    on(0, 70);
    EXPECT_EQ(synth.notes.back().pan, 0);
}

TEST_F(XgLayerTest, PartParametersBecomeOffsetsOfTheirPartOnly) {
    xg(8, 4, 0x1B, 0);  // decay of part 5
    EXPECT_LT(synth.offset(4, XgGen::Decay), -3000);
    EXPECT_EQ(synth.offset(0, XgGen::Decay), 0);
    xg(8, 4, 0x11, 0);  // dry level 0: the mixer's business, not the voices'
    EXPECT_EQ(synth.offset(4, XgGen::Attenuation), 0);
    xg(8, 20, 0x1B, 0);  // no part 21 here
    xg(9, 0, 0x04, 10);  // VL parameters need an XG module
    // The map keeps an entry even when its value is 0, so any offset sent to another part fails
    // here, whatever its value. The two ignored messages above must still be accepted, as the
    // helper asserts.
    for (const auto& [where, value] : synth.offsets) EXPECT_EQ(where.first, 4) << "only part 5 was changed";
}

TEST_F(XgLayerTest, ControllersOfTheSoundAreOffsetsAroundTheirCentre) {
    struct Case {
        int controller;
        XgGen gen;
    };
    // The control goes up before it returns to 64, so the 0 that follows must have been sent by
    // the layer; without it the recorder would still hold the raised offset.
    for (const Case c : {Case{71, XgGen::FilterQ}, Case{72, XgGen::Release}, Case{73, XgGen::Attack},
                         Case{74, XgGen::FilterCutoff}}) {
        cc(2, c.controller, 127);
        EXPECT_GT(synth.offset(2, c.gen), 0) << c.controller;
        cc(2, c.controller, 64);
        EXPECT_EQ(synth.offset(2, c.gen), 0) << c.controller;
        EXPECT_EQ(synth.controllers.back(), (std::array<int, 3>{2, c.controller, 64})) << "passed on as well";
    }
    cc(2, 74, 0);
    EXPECT_LT(synth.offset(2, XgGen::FilterCutoff), -3000);
}

TEST_F(XgLayerTest, TheVibratoParameterNumbersSetRateDepthAndDelay) {
    for (const auto& [lsb, gen] : {std::pair{8, XgGen::VibratoRate}, std::pair{9, XgGen::VibratoDepth},
                                   std::pair{10, XgGen::VibratoDelay}}) {
        // Controllers 99 and 98 select the parameter and must come before the data entry on 6.
        // Sending 127 to 101 and 100 then deselects it, so that later data entry changes nothing.
        cc(0, 99, 1);
        cc(0, 98, lsb);
        cc(0, 6, 100);
        cc(0, 101, 127);
        cc(0, 100, 127);
        EXPECT_GT(synth.offset(0, gen), 0) << lsb;
        EXPECT_EQ(layer.part(0).nrpnSelected, false);
    }
    // Data entry after the registered parameter (pitch-bend sensitivity) leaves the vibrato alone.
    cc(0, 101, 0);
    cc(0, 100, 0);
    cc(0, 6, 2);
    // The data value 2 belonged to the pitch-bend range; had the old selection survived, it would
    // have replaced the 100.
    EXPECT_EQ(layer.part(0).vibratoDepth, 100);
    // Another parameter number of the same family is not a vibrato parameter.
    cc(0, 99, 1);
    cc(0, 98, 0x0B);
    cc(0, 6, 10);
    EXPECT_EQ(layer.part(0).vibratoRate, 100);
}

TEST_F(XgLayerTest, TheWheelsDepthsFollowTheWheel) {
    EXPECT_EQ(synth.offset(0, XgGen::WheelPitch), 0);
    cc(0, 1, 127);
    EXPECT_DOUBLE_EQ(synth.offset(0, XgGen::WheelPitch), 50);  // depth 10 at full wheel
    // The wheel is already at 127 when these depths arrive, so they have to act at once and not
    // wait for the next wheel movement.
    xg(8, 0, 0x21, 127);
    xg(8, 0, 0x22, 127);
    EXPECT_GT(synth.offset(0, XgGen::WheelFilter), 2000);
    EXPECT_GT(synth.offset(0, XgGen::WheelAmplitude), 150);
    xg(8, 0, 0x1F, 127);  // amplitude control: louder with the wheel
    // Attenuation counts downwards: a negative value makes the part louder.
    EXPECT_LT(synth.offset(0, XgGen::Attenuation), 0);
    // The depths stay set, yet with the wheel down everything they contribute must be exactly 0.
    cc(0, 1, 0);
    EXPECT_EQ(synth.offset(0, XgGen::WheelPitch), 0);
    EXPECT_EQ(synth.offset(0, XgGen::WheelFilter), 0);
    EXPECT_EQ(synth.offset(0, XgGen::Attenuation), 0);
}

TEST_F(XgLayerTest, ThePitchEnvelopeStartsAwayAndReturns) {
    xg(8, 0, 0x6A, 100);  // attack time alone changes nothing audible
    // While the initial level is at its centre there is no glide, so its time is not sent to the
    // voices.
    EXPECT_EQ(synth.offset(0, XgGen::PitchEnvAttack), 0);
    xg(8, 0, 0x69, 0);  // starts low ...
    EXPECT_LT(synth.offset(0, XgGen::PitchOffset), 0);
    // The constant offset lowers the pitch and the envelope raises it by the same amount, so the
    // two cancel once the envelope is fully up and the note ends on its true pitch.
    EXPECT_EQ(synth.offset(0, XgGen::PitchEnvelope),
              -synth.offset(0, XgGen::PitchOffset));  // ... and returns
    // The glide's time itself, a fraction of a second, not an offset of the SoundFont's own times.
    EXPECT_GT(synth.offset(0, XgGen::PitchEnvAttack), 1200 * std::log2(0.01));
    // Times are expressed as 1200 * log2(seconds), so 1 second is 0 and 0.01 second is about
    // -7973; the glide has to lie between them.
    EXPECT_LT(synth.offset(0, XgGen::PitchEnvAttack), 1200 * std::log2(1.0));
}

TEST_F(XgLayerTest, PitchBendControlSetsThePartsBendRange) {
    // The list is compared as a whole below, so whatever the reset in SetUp left there has to go
    // first.
    synth.controllers.clear();
    xg(0x08, 0x02, 0x23, 0x42);  // +2 semitones, on part 3 alone
    using Cc = std::array<int, 3>;
    // 0x42 is 66, and 66 - 64 = 2 semitones. The order matters: registered parameter 0 is
    // selected, the range is entered as 2 semitones and 0 cents, and then 127/127 deselects it so
    // that later data entry cannot alter the range.
    EXPECT_EQ(
        synth.controllers,
        (std::vector<Cc>{{2, 101, 0}, {2, 100, 0}, {2, 6, 2}, {2, 38, 0}, {2, 101, 127}, {2, 100, 127}}));
}

TEST_F(XgLayerTest, PortamentoTimeIsGivenInMilliseconds) {
    cc(0, 5, 64);
    const int ms = portamentoMilliseconds(64);
    // The time is split into two seven-bit halves, high half first: 200 ms would go out as 200 /
    // 128 = 1 on controller 5 and 200 % 128 = 72 on controller 37.
    EXPECT_EQ(synth.controllers[synth.controllers.size() - 2], (std::array<int, 3>{0, 5, ms / 128}));
    EXPECT_EQ(synth.controllers.back(), (std::array<int, 3>{0, 37, ms % 128}));
    EXPECT_EQ(portamentoMilliseconds(0), 0);
    EXPECT_GT(ms, 100);
    EXPECT_LT(ms, 300);
    EXPECT_GT(portamentoMilliseconds(127), 2000);
}

TEST_F(XgLayerTest, EffectTypesChooseTheirSettings) {
    // An effect type is two data bytes in a single message, so the one-byte helper cannot send it.
    // The low address picks the block: 00 reverb, 20 chorus, 40 variation.
    const auto type = [this](int low, int msb, int lsb) {
        ASSERT_TRUE(send({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, std::uint8_t(low), std::uint8_t(msb),
                          std::uint8_t(lsb), 0xF7}));
    };
    EXPECT_EQ(synth.reverb, reverbForXgType(0x01, 0x00)) << "Hall 1 after XG System On";
    EXPECT_EQ(synth.chorus, (XgEffectType{0x41, 0x00})) << "Chorus 1 after XG System On";
    EXPECT_EQ(synth.variation, (XgEffectType{0x05, 0x00})) << "Delay LCR after XG System On";
    type(0x00, 0x13, 0x00);  // Basement
    EXPECT_EQ(synth.reverb, reverbForXgType(0x13, 0x00));
    type(0x20, 0x43, 0x08);  // Flanger 3
    EXPECT_EQ(synth.chorus, (XgEffectType{0x43, 0x08}));
    type(0x40, 0x48, 0x08);  // Phaser 2 leaves the reverb and the chorus alone
    EXPECT_EQ(synth.variation, (XgEffectType{0x48, 0x08}));
    EXPECT_EQ(synth.reverb, reverbForXgType(0x13, 0x00));
    EXPECT_EQ(synth.chorus, (XgEffectType{0x43, 0x08}));
}

// The panel's variation switch, its sends and each part's dry level and sends reach the mixer; XG System On
// puts them back: connection 00, sends 0, dry 127, reverb send 40.
TEST_F(XgLayerTest, VariationConnectionSendsAndPartLevelsReachTheMixerAndSystemOnResetsThem) {
    using L = XgEffectLevel;
    using P = XgPartLevel;
    EXPECT_EQ(synth.effectLevels[L::VariationConnection], 0);
    EXPECT_EQ(synth.effectLevels[L::VariationReturn], 64);
    xg(2, 1, 0x5A, 1);  // Variation "On"
    xg(2, 1, 0x58, 100);
    xg(2, 1, 0x59, 30);
    xg(8, 3, 0x11, 20);
    // The same part as the dry level above, through its controllers: 94 feeds the variation, 93
    // the chorus and 91 the reverb.
    send({0xB3, 94, 127});
    send({0xB3, 93, 50});
    send({0xB3, 91, 0});
    EXPECT_EQ(synth.effectLevels[L::VariationConnection], 1);
    EXPECT_EQ(synth.effectLevels[L::VariationToReverb], 100);
    EXPECT_EQ(synth.effectLevels[L::VariationToChorus], 30);
    // The dry level arrives as given because the connection was switched to 1 beforehand.
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 20);
    EXPECT_EQ((synth.partLevels[{3, P::Variation}]), 127);
    EXPECT_EQ((synth.partLevels[{3, P::Chorus}]), 50);
    EXPECT_EQ((synth.partLevels[{3, P::Reverb}]), 0);
    EXPECT_EQ((synth.partLevels[{0, P::Variation}]), 0) << "part 1 sends nothing";
    // The layer keeps its own copy of the sends besides passing them on.
    EXPECT_EQ(layer.effects().part(3, P::Variation), 127);
    xg(2, 1, 0x5A, 0);  // "Off"
    EXPECT_EQ(synth.effectLevels[L::VariationConnection], 0);

    xg(2, 1, 0x5A, 1);
    xg(0, 0, 0x7E, 0);  // XG System On
    EXPECT_EQ(synth.effectLevels[L::VariationConnection], 0);
    EXPECT_EQ(synth.effectLevels[L::VariationToReverb], 0);
    EXPECT_EQ(synth.effectLevels[L::VariationToChorus], 0);
    // Two things restore this: the insertion connection forces full level, and the stored 20 is
    // reset as well.
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 127);
    EXPECT_EQ((synth.partLevels[{3, P::Variation}]), 0);
    EXPECT_EQ((synth.partLevels[{3, P::Chorus}]), 0);
    EXPECT_EQ((synth.partLevels[{3, P::Reverb}]), 40);
    EXPECT_EQ(synth.variation, (XgEffectType{0x05, 0x00}));
}

// An XG module applies a part's dry level only with the variation's system connection: with the insertion
// connection the part stays at full, and the level it was given acts once the system connection is chosen.
TEST_F(XgLayerTest, DryLevelActsOnlyWithTheSystemConnection) {
    using P = XgPartLevel;
    xg(8, 3, 0x11, 20);
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 127) << "insertion connection (the start): full";
    EXPECT_EQ(layer.effects().part(3, P::Dry), 20) << "kept for the system connection";
    // Only the connection changes here; the layer has to send the stored 20 by itself, without the
    // part's message being repeated.
    xg(2, 1, 0x5A, 1);
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 20);
    EXPECT_EQ((synth.partLevels[{4, P::Dry}]), 127);
    xg(8, 3, 0x11, 90);
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 90);
    xg(2, 1, 0x5A, 0);
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 127);
    // Given while the insertion connection is in force, the 0 stays without effect until the
    // switch two steps further on, where it appears as the part's level.
    xg(8, 3, 0x11, 0);
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 127);
    xg(2, 1, 0x5A, 1);
    EXPECT_EQ((synth.partLevels[{3, P::Dry}]), 0);
}

struct ResetCase {
    const char* name;
    Bytes message;
    // Whether the message must put the layer's parts back to their defaults; when false, it is
    // only passed on.
    bool resets;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

class OtherResetTest : public XgLayerTest, public ::testing::WithParamInterface<ResetCase> {};

// A GM or GS reset passes on to the synthesizer, which puts its parts back to their start; the layer's own
// parts follow, so a value sent again afterwards is sent on again instead of being taken as still applied.
// Other universal or Roland messages leave the parts as they are.
TEST_P(OtherResetTest, AResetThatPassesThroughClearsTheLayersParts) {
    const ResetCase& c = GetParam();
    cc(2, 74, 0);  // darker
    xg(8, 2, 0x1B, 100);
    const double dark = synth.offset(2, XgGen::FilterCutoff);
    ASSERT_LT(dark, 0);
    // Saved because the reset in SetUp has been counted already.
    const int resets = synth.resets;
    ASSERT_TRUE(send(c.message));
    EXPECT_EQ(synth.others.back(), Bytes(c.message.begin() + 1, c.message.end() - 1)) << "passed on";
    if (!c.resets) {
        EXPECT_EQ(synth.resets, resets);
        EXPECT_EQ(layer.part(2).brightness, 0);
        return;
    }
    EXPECT_EQ(synth.resets, resets + 1);
    EXPECT_EQ(layer.part(2).brightness, 64);
    EXPECT_EQ(layer.part(2).decay, 64);
    EXPECT_TRUE(layer.part(9).drum);
    EXPECT_EQ(synth.offset(2, XgGen::FilterCutoff), 0);
    // The same value as before the reset. A layer that still remembered 0 could take it for
    // unchanged and leave the part bright.
    cc(2, 74, 0);
    EXPECT_EQ(synth.offset(2, XgGen::FilterCutoff), dark) << "sent again";
}

// The device byte varies to show that a reset is recognised for more than one device number. In
// the two GS messages the byte before F7 is a checksum over address and data: 40 + 00 + 7F + 00 is
// hex BF, or 191, 63 past 128, and 128 - 63 = 65 is hex 41.
const ResetCase kResetCases[] = {
    {"GmSystemOn", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, true},
    {"GmSystemOnDevice10", {0xF0, 0x7E, 0x10, 0x09, 0x01, 0xF7}, true},
    {"Gm2SystemOn", {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7}, true},
    {"GsReset", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, true},
    {"GsResetDevice11", {0xF0, 0x41, 0x11, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, true},
    {"GmSystemOff", {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}, false},
    {"MasterVolume", {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7}, false},
    {"GsMasterVolume", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 0x40, 0x7C, 0xF7}, false},
};

// The names become part of the test names, which is why they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Messages, OtherResetTest, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XgEffects, HallsAreLargerThanRooms) {
    // Only the order of the sizes is checked, so the settings themselves can be tuned freely.
    EXPECT_GT(reverbForXgType(0x01, 0x00).roomSize, reverbForXgType(0x02, 0x00).roomSize);
    EXPECT_GT(reverbForXgType(0x11, 0x00).roomSize, reverbForXgType(0x01, 0x01).roomSize);  // tunnel
    EXPECT_EQ(reverbForXgType(0x00, 0x00).level, 0) << "no effect";
    EXPECT_EQ(reverbForXgType(0x02, 0x05), reverbForXgType(0x02, 0x00)) << "an unknown room is a room";
}

TEST_F(XgLayerTest, VoicesOfTheListsFindTheirNearestPreset) {
    struct Case {
        int msb, lsb, program;
        std::array<int, 3> selected;  // channel, bank, program
    };
    // The expected banks rest on the recorder's hasPreset. Kit 25 is absent from bank 128, so kit
    // 0 is taken; bank 41 has no program 48, so bank 0 supplies it.
    const Case cases[] = {
        {0, 0, 48, {0, 0, 48}},     // Ins: General MIDI
        {0, 8, 4, {0, 8, 4}},       // a variation the SoundFont has
        {0, 41, 48, {0, 0, 48}},    // one it lacks: its General MIDI voice
        {64, 0, 0, {0, 0, 120}},    // FX: cutting noise → the first sound effect
        {64, 0, 50, {0, 0, 123}},   // bird
        {64, 0, 115, {0, 0, 127}},  // firework → gunshot
        {127, 0, 8, {0, 128, 8}},   // a drum kit the SoundFont has
        {127, 0, 25, {0, 128, 0}},  // one it lacks: the standard kit
        {81, 113, 56, {0, 0, 56}},  // VL: its General MIDI program
    };
    for (const Case& c : cases) {
        // Both bank bytes are sent for every case, since the previous case's values would
        // otherwise remain, and both precede the program change that uses them.
        cc(0, 0, c.msb);
        cc(0, 32, c.lsb);
        ASSERT_TRUE(send({0xC0, std::uint8_t(c.program)}));
        EXPECT_EQ(synth.programs.back(), c.selected) << c.msb << "/" << c.lsb << "/" << c.program;
    }
}

TEST_F(XgLayerTest, XgSystemOnFromAnyDeviceNumberResetsEverything) {
    xg(0, 0, 0x06, 70);
    xg(8, 0, 0x1B, 0);
    on(0, 60);
    const int resets = synth.resets;
    // Written out by hand because the helper always sends device number 0, and this one carries 3
    // in the low half of its third byte.
    ASSERT_TRUE(send({0xF0, 0x43, 0x13, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}));
    EXPECT_EQ(synth.resets, resets + 1);
    EXPECT_EQ(layer.transpose(), 0);
    EXPECT_EQ(layer.part(0).decay, 64);
    EXPECT_TRUE(layer.part(9).drum);
    off(0, 60);  // the note died with the reset: nothing to send
    EXPECT_TRUE(synth.offs.empty());
    // The MIDI System Reset byte stands alone and counts as one more full reset.
    ASSERT_TRUE(send({0xFF}));
    EXPECT_EQ(synth.resets, resets + 2);
}

TEST_F(XgLayerTest, OtherSystemExclusiveGoesToTheSynthesizerAndBrokenBytesAreRefused) {
    ASSERT_TRUE(send({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));  // GM System On
    EXPECT_EQ(synth.others, (std::vector<Bytes>{{0x7E, 0x7F, 0x09, 0x01}}));
    EXPECT_TRUE(send({0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7})) << "too short to mean anything: passed over";
    EXPECT_FALSE(send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0E, 0x40}));  // no F7
    // In turn: a note-on without its velocity, one whose velocity has the top bit set and so is no
    // data byte, and a data byte with no status before it. None may start a note.
    EXPECT_FALSE(send({0x90, 0x3C}));
    EXPECT_FALSE(send({0x90, 0x3C, 0x80}));
    EXPECT_FALSE(send({0x3C}));
    EXPECT_EQ(synth.notes.size(), 0u);
}

TEST(PeakLimiterTest, LoudPeaksStayUnderTheCeilingAndQuietSoundPassesUnchanged) {
    // The ceiling is 0.5 and the input 4800 frames at 48000 Hz, a tenth of a second: the first
    // half peaks at 2.0, which needs a gain of at most 0.25, and the second half lies at 0.1, well
    // below the ceiling.
    PeakLimiter limiter(48000, 0.5f, 0.01);
    std::vector<float> left(4800), right(4800);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float loud = i < 2400 ? 2.0f : 0.1f;
        left[i] = (i % 2 ? 1 : -1) * loud;
        right[i] = -left[i] * 0.5f;
    }
    limiter.process(left.data(), right.data(), 4800);
    for (std::size_t i = 0; i < 2400; ++i) ASSERT_LE(std::abs(left[i]), 0.5f + 1e-6f) << i;
    // The last frame comes 2400 frames, or 0.05 s, after the last loud one, by which time the gain
    // must be back near 1.
    EXPECT_NEAR(std::abs(left[4799]), 0.1f, 1e-3f) << "the level comes back once the peaks are gone";
    // The right side went in as -0.5 times the left. Limiting each side separately would break
    // that ratio and shift the stereo image.
    EXPECT_NEAR(right[4799], -left[4799] * 0.5f, 1e-6f) << "both sides by the same gain";
}

// The messages that set a part's values, with XG's default for each (its part parameter 08 nn address,
// controller or parameter number 01 nn): each sets its own value alone, and XG System On puts it back.
struct PartValue {
    const char* name;
    enum Kind { Address, Controller, Parameter } kind;
    int number;
    // A pointer to member lets one loop read whichever value a row names, on any part.
    int XgPart::*field;
    int xgDefault;
};

// Several rows share a field, such as the pan address and the pan controller. No default is 100,
// the value the test sends, so every write is visible.
const PartValue kPartValues[] = {
    {"VelSenseDepth", PartValue::Address, 0x0C, &XgPart::velocityDepth, 0x40},
    {"VelSenseOffset", PartValue::Address, 0x0D, &XgPart::velocityOffset, 0x40},
    {"Pan", PartValue::Address, 0x0E, &XgPart::pan, 0x40},
    {"EgDecay", PartValue::Address, 0x1B, &XgPart::decay, 0x40},
    {"MwAmplitudeControl", PartValue::Address, 0x1F, &XgPart::wheelAmplitude, 0x40},
    {"MwLfoPmodDepth", PartValue::Address, 0x20, &XgPart::wheelPitch, 0x0A},
    {"MwLfoFmodDepth", PartValue::Address, 0x21, &XgPart::wheelFilter, 0x00},
    {"MwLfoAmodDepth", PartValue::Address, 0x22, &XgPart::wheelLfoAmp, 0x00},
    {"PegInitialLevel", PartValue::Address, 0x69, &XgPart::pitchInitial, 0x40},
    {"PegAttackTime", PartValue::Address, 0x6A, &XgPart::pitchAttack, 0x40},
    {"PegReleaseLevel", PartValue::Address, 0x6B, &XgPart::pitchRelease, 0x40},
    {"PegReleaseTime", PartValue::Address, 0x6C, &XgPart::pitchReleaseTime, 0x40},
    {"BankSelectMsb", PartValue::Controller, 0, &XgPart::bankMsb, 0},
    {"ModulationWheel", PartValue::Controller, 1, &XgPart::modulation, 0},
    {"PanController", PartValue::Controller, 10, &XgPart::pan, 64},
    {"BankSelectLsb", PartValue::Controller, 32, &XgPart::bankLsb, 0},
    {"HarmonicContent", PartValue::Controller, 71, &XgPart::harmonic, 64},
    {"ReleaseTime", PartValue::Controller, 72, &XgPart::release, 64},
    {"AttackTime", PartValue::Controller, 73, &XgPart::attack, 64},
    {"Brightness", PartValue::Controller, 74, &XgPart::brightness, 64},
    {"VibratoRate", PartValue::Parameter, 0x08, &XgPart::vibratoRate, 0x40},
    {"VibratoDepth", PartValue::Parameter, 0x09, &XgPart::vibratoDepth, 0x40},
    {"VibratoDelay", PartValue::Parameter, 0x0A, &XgPart::vibratoDelay, 0x40},
    {"FilterCutoff", PartValue::Parameter, 0x20, &XgPart::brightness, 0x40},
    {"FilterResonance", PartValue::Parameter, 0x21, &XgPart::harmonic, 0x40},
    {"EgAttackTime", PartValue::Parameter, 0x63, &XgPart::attack, 0x40},
    {"EgDecayTime", PartValue::Parameter, 0x64, &XgPart::decay, 0x40},
    {"EgReleaseTime", PartValue::Parameter, 0x66, &XgPart::release, 0x40},
};

TEST_F(XgLayerTest, EachPartMessageSetsItsOwnValueAndSystemOnRestoresXgsDefault) {
    constexpr int kPart = 3;
    for (const PartValue& c : kPartValues) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layer.part(kPart).*c.field, c.xgDefault) << "after XG System On";
        // A copy taken before the message, so the untouched values can be compared with it
        // afterwards.
        const XgPart before = layer.part(kPart);
        switch (c.kind) {
            case PartValue::Address:
                xg(0x08, kPart, c.number, 100);
                break;
            case PartValue::Controller:
                cc(kPart, c.number, 100);
                break;
            case PartValue::Parameter:
                cc(kPart, 99, 0x01);
                cc(kPart, 98, c.number);
                cc(kPart, 6, 100);
                break;
        }
        EXPECT_EQ(layer.part(kPart).*c.field, 100);
        for (const PartValue& other : kPartValues) {
            // Skips by field and not by row, because another message for the same value has
            // rightly changed too.
            if (other.field == c.field) continue;
            EXPECT_EQ(layer.part(kPart).*other.field, before.*other.field) << other.name;
        }
        EXPECT_EQ(layer.part(kPart - 1).*c.field, c.xgDefault) << "the part beside it";
        // This also readies the next round, which begins by expecting defaults and would otherwise
        // find the 100 left by this row.
        xg(0x00, 0x00, 0x7E, 0x00);  // XG System On
        EXPECT_EQ(layer.part(kPart).*c.field, c.xgDefault) << "after XG System On again";
    }
}

}  // namespace
}  // namespace keyvora
