// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the sound controls, from a row, a value and a channel: XG parameter changes (F0 43 1n 4C,
// address high, mid, low, data, F7 with device number 0), control changes Bn cc vv, the vibrato's
// non-registered parameter sequence, the effect types' two data bytes, the switches and the bend.

#include <gtest/gtest.h>

#include "core/sound/SoundMessages.h"
#include "support/SoundRig.h"

namespace keyvora::test {
namespace {

using Strings = std::vector<std::string>;
using S = SoundSlider;

Strings hexAll(const SoundMessages& messages) {
    Strings out;
    for (const ByteString& m : messages) out.push_back(hex(m));
    return out;
}

struct SliderBytes {
    const char* what;
    SoundSlider id;
    int value;
    int channel;
    Strings bytes;
};

TEST(SoundMessages, ASliderRowAValueAndAChannelGiveTheMessagesInOrder) {
    const std::vector<SliderBytes> cases{
        // Controller rows: Bn, the controller, the value, on the channel given.
        {"volume", S::Velocity, 100, 2, {"B2 07 64"}},
        {"reverb send", S::Reverb, 40, 0, {"B0 5B 28"}},
        {"variation send", S::VariationTime, 127, 15, {"BF 5E 7F"}},
        // Rows that follow their controller from a MIDI controller send the same controller.
        {"modulation wheel", S::Modulation, 127, 9, {"B9 01 7F"}},
        {"portamento time", S::PortamentoTime, 0, 3, {"B3 05 00"}},
        {"brightness", S::Bright, 74, 1, {"B1 4A 4A"}},
        // XG part parameters 08 nn pp: nn is the channel's part.
        {"pan, random", S::Panpot, 0, 9, {"F0 43 10 4C 08 09 0E 00 F7"}},
        {"pan, right", S::Panpot, 127, 0, {"F0 43 10 4C 08 00 0E 7F F7"}},
        {"dry level", S::VariationDry, 127, 15, {"F0 43 10 4C 08 0F 11 7F F7"}},
        {"pitch envelope release time", S::PitchRelTime, 30, 10, {"F0 43 10 4C 08 0A 6C 1E F7"}},
        {"decay on channel 10", S::Decay, 80, 9, {"F0 43 10 4C 08 09 1B 50 F7"}},
        // Effect block and system parameters, and the VL plug-in's: the same on every channel.
        {"variation to reverb", S::VariationReverb, 100, 5, {"F0 43 10 4C 02 01 58 64 F7"}},
        {"transpose -24", S::Transpose, 0, 4, {"F0 43 10 4C 00 00 06 28 F7"}},
        {"transpose +24", S::Transpose, 48, 4, {"F0 43 10 4C 00 00 06 58 F7"}},
        {"VL pressure", S::VLPressure, 80, 3, {"F0 43 10 4C 09 00 04 50 F7"}},
        {"VL filter EQ depth", S::VLFilterEqDepth, 90, 7, {"F0 43 10 4C 08 00 71 5A F7"}},
        // Vibrato: NRPN 01 08..0A, data entry, closed with the null RPN 7F 7F.
        {"vibrato depth", S::VibDepth, 80, 0, {"B0 63 01", "B0 62 09", "B0 06 50", "B0 65 7F", "B0 64 7F"}},
        {"vibrato delay", S::VibDelay, 127, 15, {"BF 63 01", "BF 62 0A", "BF 06 7F", "BF 65 7F", "BF 64 7F"}},
        // The bend's glide sends its own messages.
        {"pitch bend", S::Pitch, 100, 0, {}},
    };
    for (const SliderBytes& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hexAll(sliderMessages(sliderRow(c.id), c.value, c.channel)), c.bytes);
    }
}

struct ListBytes {
    EffectList list;
    int item;
    const char* caption;
    const char* bytes;
};

TEST(SoundMessages, AListEntryGivesItsEffectTypeWhateverTheChannel) {
    const std::vector<ListBytes> cases{
        {EffectList::RevType, 0, "Hall 1", "F0 43 10 4C 02 01 00 01 00 F7"},
        {EffectList::RevType, 10, "Basement", "F0 43 10 4C 02 01 00 13 00 F7"},
        {EffectList::ChoType, 3, "Chorus 4", "F0 43 10 4C 02 01 20 41 08 F7"},
        {EffectList::ChoType, 10, "Flanger 3", "F0 43 10 4C 02 01 20 43 08 F7"},
        {EffectList::VarType, 0, "Delay LCR", "F0 43 10 4C 02 01 40 05 00 F7"},
        {EffectList::VarType, 16, "Phaser 2", "F0 43 10 4C 02 01 40 48 08 F7"},
        {EffectList::VarType, 22, "Auto Wah", "F0 43 10 4C 02 01 40 4E 00 F7"},
    };
    for (const ListBytes& c : cases) {
        SCOPED_TRACE(c.caption);
        const EffectListRow& list = kEffectListRows[static_cast<std::size_t>(c.list)];
        ASSERT_LT(static_cast<std::size_t>(c.item), list.entries.size());
        EXPECT_STREQ(list.entries[static_cast<std::size_t>(c.item)].caption, c.caption);
        EXPECT_EQ(hex(effectTypeMessage(list, c.item)), c.bytes);
    }
    // No entry shown, or one past the list: nothing to send.
    for (const EffectListRow& list : kEffectListRows) {
        EXPECT_TRUE(effectTypeMessage(list, -1).empty());
        EXPECT_TRUE(effectTypeMessage(list, static_cast<int>(list.entries.size())).empty());
    }
}

struct SwitchBytes {
    SoundSwitch id;
    bool on;
    int channel;
    const char* bytes;
};

TEST(SoundMessages, ASwitchSendsItsControllerOrTheVariationConnection) {
    const std::vector<SwitchBytes> cases{
        {SoundSwitch::Portamento, true, 3, "B3 41 7F"},
        {SoundSwitch::Portamento, false, 0, "B0 41 00"},
        {SoundSwitch::Sustain, true, 4, "B4 40 7F"},
        {SoundSwitch::Sostenuto, false, 4, "B4 42 00"},
        {SoundSwitch::SoftPedal, true, 15, "BF 43 7F"},
        {SoundSwitch::Variation, true, 6, "F0 43 10 4C 02 01 5A 01 F7"},
        {SoundSwitch::Variation, false, 0, "F0 43 10 4C 02 01 5A 00 F7"},
    };
    for (const SwitchBytes& c : cases) {
        const SwitchRow& row = kSwitchRows[static_cast<std::size_t>(c.id)];
        SCOPED_TRACE(std::string(row.caption) + (c.on ? " on" : " off"));
        EXPECT_EQ(hex(switchMessage(row, c.on, c.channel)), c.bytes);
    }
}

TEST(SoundMessages, TheGlideSetsASixSemitoneRangeThenBendsByTheMostSignificantByte) {
    EXPECT_EQ(hexAll(bendSensitivity(1)),
              (Strings{"B1 65 00", "B1 64 00", "B1 06 06", "B1 65 7F", "B1 64 7F"}));
    EXPECT_EQ(hex(pitchBend(64, 0)), "E0 00 40");  // the centre, 8192
    EXPECT_EQ(hex(pitchBend(99, 9)), "E9 00 63");
    EXPECT_EQ(hex(pitchBend(0, 15)), "EF 00 00");
}

}  // namespace
}  // namespace keyvora::test
