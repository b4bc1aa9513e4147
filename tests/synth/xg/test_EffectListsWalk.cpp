// SPDX-License-Identifier: GPL-3.0-or-later
// Every row of the sound panel's three effect-type lists walked to the built-in synthesizer: the bytes the
// panel sends for the row carry the type number XG's tables give the row's caption, and, received by the
// synthesizer rendering offline, they change the sound away from the dry sound and from every other row's
// of the same list, so each row reaches an effect of its own (none falls back to a neighbour or to none).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sound/SoundMessages.h"
#include "support/OfflineSynth.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Sound;

constexpr double kRate = 48000;

/// An effect type as XG's tables give it: its name and type number.
struct Published {
    const char* caption;
    int msb, lsb;
};

// XG's reverb types (02 01 00) as the panel lists them.
const std::vector<Published> kReverbs = {
    {"Hall 1", 0x01, 0x00},     {"Hall 2", 0x01, 0x01},  {"Room 1", 0x02, 0x00},   {"Room 2", 0x02, 0x01},
    {"Room 3", 0x02, 0x02},     {"Stage 1", 0x03, 0x00}, {"Stage 2", 0x03, 0x01},  {"Plate", 0x04, 0x00},
    {"White Room", 0x10, 0x00}, {"Tunnel", 0x11, 0x00},  {"Basement", 0x13, 0x00},
};

// XG's chorus types (02 01 20).
const std::vector<Published> kChoruses = {
    {"Chorus 1", 0x41, 0x00},  {"Chorus 2", 0x41, 0x01},  {"Chorus 3", 0x41, 0x02},
    {"Chorus 4", 0x41, 0x08},  {"Celeste 1", 0x42, 0x00}, {"Celeste 2", 0x42, 0x01},
    {"Celeste 3", 0x42, 0x02}, {"Celeste 4", 0x42, 0x08}, {"Flanger 1", 0x43, 0x00},
    {"Flanger 2", 0x43, 0x01}, {"Flanger 3", 0x43, 0x08},
};

// XG's variation types (02 01 40).
const std::vector<Published> kVariations = {
    {"Delay LCR", 0x05, 0x00},   {"Delay LR", 0x06, 0x00},     {"Echo", 0x07, 0x00},
    {"Cross Delay", 0x08, 0x00}, {"ER 1", 0x09, 0x00},         {"ER 2", 0x09, 0x01},
    {"Gate Reverb", 0x0A, 0x00}, {"Reverse Gate", 0x0B, 0x00}, {"Karaoke 1", 0x14, 0x00},
    {"Karaoke 2", 0x14, 0x01},   {"Karaoke 3", 0x14, 0x02},    {"Symphonic", 0x44, 0x00},
    {"Rotary Spk", 0x45, 0x00},  {"Tremolo", 0x46, 0x00},      {"Auto Pan", 0x47, 0x00},
    {"Phaser 1", 0x48, 0x00},    {"Phaser 2", 0x48, 0x08},     {"Distortion", 0x49, 0x00},
    {"Overdrive", 0x4A, 0x00},   {"Amp Sim", 0x4B, 0x00},      {"3 Band Eq", 0x4C, 0x00},
    {"2 Band Eq", 0x4D, 0x00},   {"Auto Wah", 0x4E, 0x00},
};

const Bytes kSystemOn = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
const Bytes kVariationSwitchOn = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7};

Bytes cc(int controller, int value) { return {0xB0, std::uint8_t(controller), std::uint8_t(value)}; }

struct ListCase {
    const char* name;
    EffectList list;
    int addressLow;  // the type parameter 02 01 low
    const std::vector<Published>* types;
    std::vector<Bytes> dry;  // the block fed nothing
    std::vector<Bytes> wet;  // part 1 sends to the block at full
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

const ListCase kLists[] = {
    {"Reverb", EffectList::RevType, 0x00, &kReverbs, {cc(91, 0)}, {cc(91, 127)}},
    {"Chorus", EffectList::ChoType, 0x20, &kChoruses, {cc(93, 0)}, {cc(93, 127)}},
    {"Variation", EffectList::VarType, 0x40, &kVariations, {}, {kVariationSwitchOn, cc(94, 127)}},
};

/// A piano note and its ring after XG System On, the settings and the type's bytes: 1.2 s in all.
Sound render(const std::vector<Bytes>& settings, const Bytes& type) {
    test::OfflineSynth synth(kRate);
    synth.send(kSystemOn);
    for (const Bytes& message : settings) synth.send(message);
    if (!type.empty()) synth.send(type);
    synth.send(Bytes{0xC0, 0});
    synth.play(0.02);
    synth.send(Bytes{0x90, 60, 110});
    synth.play(0.4);
    synth.send(Bytes{0x80, 60, 0});
    synth.play(0.8);
    return synth.sound();
}

float largestDifference(const Sound& a, const Sound& b) {
    float largest = 0;
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        largest = std::max({largest, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
    }
    return largest;
}

float peak(const Sound& sound) {
    float top = 0;
    for (std::size_t i = 0; i < sound.left.size(); ++i)
        top = std::max({top, std::abs(sound.left[i]), std::abs(sound.right[i])});
    return top;
}

class EffectListWalk : public ::testing::TestWithParam<ListCase> {};

// Each row's bytes: 02 01, the list's address, then the type number XG gives the row's caption.
TEST_P(EffectListWalk, EachRowSendsTheTypeNumberOfItsCaption) {
    const ListCase& c = GetParam();
    const EffectListRow& list = kEffectListRows[static_cast<std::size_t>(c.list)];
    ASSERT_EQ(list.entries.size(), c.types->size());
    for (std::size_t item = 0; item < c.types->size(); ++item) {
        const Published& expected = (*c.types)[item];
        EXPECT_STREQ(list.entries[item].caption, expected.caption) << item;
        const Bytes bytes = effectTypeMessage(list, static_cast<int>(item));
        EXPECT_EQ(bytes, (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, std::uint8_t(c.addressLow),
                                std::uint8_t(expected.msb), std::uint8_t(expected.lsb), 0xF7}))
            << expected.caption;
    }
}

// Every row, received by the synthesizer, is heard: its render differs from the dry render by more than
// -40 dB of the note's peak, and from every other row's render of the list by more than -60 dB.
TEST_P(EffectListWalk, EachRowIsHeardAsAnEffectOfItsOwn) {
    const ListCase& c = GetParam();
    const EffectListRow& list = kEffectListRows[static_cast<std::size_t>(c.list)];
    const Sound dry = render(c.dry, {});
    const float top = peak(dry);
    ASSERT_GT(top, 0.05f);

    std::vector<Sound> rows;
    for (std::size_t item = 0; item < list.entries.size(); ++item) {
        rows.push_back(render(c.wet, effectTypeMessage(list, static_cast<int>(item))));
        EXPECT_GT(largestDifference(rows.back(), dry), 0.01f * top) << list.entries[item].caption;
    }
    for (std::size_t a = 0; a < rows.size(); ++a) {
        for (std::size_t b = a + 1; b < rows.size(); ++b) {
            EXPECT_GT(largestDifference(rows[a], rows[b]), 0.001f * top)
                << list.entries[a].caption << " and " << list.entries[b].caption << " sound the same";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, EffectListWalk, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyvora
