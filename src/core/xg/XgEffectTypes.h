// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XG's effect types, written once: for each of the three blocks that take a type (reverb, chorus,
// variation) every type the built-in synthesizer plays, with the caption the sound panel's list shows and
// the type number (MSB, LSB) an XG module takes for it. The panel's lists are the first rows of each block;
// the rows after them are types a MIDI input may choose but the panel does not offer. A type's index here
// is how the synthesizer names it from the receiver to the block that plays it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace keyvora {

/// The XG effect blocks whose type can be chosen.
enum class XgBlock : std::uint8_t { Reverb, Chorus, Variation, Count };

inline constexpr std::size_t kXgBlockCount = static_cast<std::size_t>(XgBlock::Count);

/// One effect type: its caption and its XG type number.
struct XgEffectEntry {
    const char* caption;
    std::uint8_t msb;
    std::uint8_t lsb;
};

/// The reverb types: the panel's eleven, then Canyon.
inline constexpr std::array<XgEffectEntry, 12> kXgReverbTypes{{
    {"Hall 1", 0x01, 0x00},
    {"Hall 2", 0x01, 0x01},
    {"Room 1", 0x02, 0x00},
    {"Room 2", 0x02, 0x01},
    {"Room 3", 0x02, 0x02},
    {"Stage 1", 0x03, 0x00},
    {"Stage 2", 0x03, 0x01},
    {"Plate", 0x04, 0x00},
    {"White Room", 0x10, 0x00},
    {"Tunnel", 0x11, 0x00},
    {"Basement", 0x13, 0x00},
    {"Canyon", 0x12, 0x00},
}};

/// The chorus, celeste and flanger types, all on the panel's list.
inline constexpr std::array<XgEffectEntry, 11> kXgChorusTypes{{
    {"Chorus 1", 0x41, 0x00},
    {"Chorus 2", 0x41, 0x01},
    {"Chorus 3", 0x41, 0x02},
    {"Chorus 4", 0x41, 0x08},
    {"Celeste 1", 0x42, 0x00},
    {"Celeste 2", 0x42, 0x01},
    {"Celeste 3", 0x42, 0x02},
    {"Celeste 4", 0x42, 0x08},
    {"Flanger 1", 0x43, 0x00},
    {"Flanger 2", 0x43, 0x01},
    {"Flanger 3", 0x43, 0x08},
}};

/// The variation types: the panel's 23, then Thru (the input as it is).
inline constexpr std::array<XgEffectEntry, 24> kXgVariationTypes{{
    {"Delay LCR", 0x05, 0x00},   {"Delay LR", 0x06, 0x00},     {"Echo", 0x07, 0x00},
    {"Cross Delay", 0x08, 0x00}, {"ER 1", 0x09, 0x00},         {"ER 2", 0x09, 0x01},
    {"Gate Reverb", 0x0A, 0x00}, {"Reverse Gate", 0x0B, 0x00}, {"Karaoke 1", 0x14, 0x00},
    {"Karaoke 2", 0x14, 0x01},   {"Karaoke 3", 0x14, 0x02},    {"Symphonic", 0x44, 0x00},
    {"Rotary Spk", 0x45, 0x00},  {"Tremolo", 0x46, 0x00},      {"Auto Pan", 0x47, 0x00},
    {"Phaser 1", 0x48, 0x00},    {"Phaser 2", 0x48, 0x08},     {"Distortion", 0x49, 0x00},
    {"Overdrive", 0x4A, 0x00},   {"Amp Sim", 0x4B, 0x00},      {"3 Band Eq", 0x4C, 0x00},
    {"2 Band Eq", 0x4D, 0x00},   {"Auto Wah", 0x4E, 0x00},     {"Thru", 0x40, 0x00},
}};

/// One block's types: the low byte of its type parameter's address (02 01 low), its types and how many of
/// them, from the first, the panel's list offers. XG System On chooses the first (kXgStartType).
struct XgBlockTypes {
    XgBlock block;
    std::uint8_t addressLow;
    std::span<const XgEffectEntry> types;
    std::size_t listed;

    /// The rows of the panel's list.
    constexpr std::span<const XgEffectEntry> panelList() const { return types.first(listed); }
};

inline constexpr std::array<XgBlockTypes, kXgBlockCount> kXgBlocks{{
    {XgBlock::Reverb, 0x00, kXgReverbTypes, 11},
    {XgBlock::Chorus, 0x20, kXgChorusTypes, 11},
    {XgBlock::Variation, 0x40, kXgVariationTypes, 23},
}};

constexpr const XgBlockTypes& xgBlock(XgBlock block) { return kXgBlocks[static_cast<std::size_t>(block)]; }

/// The type each block starts with (XG System On): Hall 1, Chorus 1, Delay LCR.
inline constexpr int kXgStartType = 0;
/// No type: the block gives no sound (a reverb or chorus of MSB 00, a number the block does not know).
inline constexpr int kXgNoType = -1;

/// The index of type (msb, lsb) among the block's types. An LSB the block does not know plays its MSB's
/// first type (LSB 00). An MSB it does not know is no type, except that the reverb plays Hall 1 for any
/// MSB but 00 (no effect).
constexpr int xgTypeIndex(XgBlock block, int msb, int lsb) {
    const std::span<const XgEffectEntry> types = xgBlock(block).types;
    int first = kXgNoType;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].msb != msb) continue;
        if (types[i].lsb == lsb) return static_cast<int>(i);
        if (first == kXgNoType && types[i].lsb == 0) first = static_cast<int>(i);
    }
    if (first == kXgNoType && block == XgBlock::Reverb && msb != 0) return kXgStartType;
    return first;
}

/// Whether a table that holds something for each of a block's types (its `type` naming the type's caption)
/// has one row for each, in the catalogue's order, so that a type's index finds its row.
template <typename Rows>
constexpr bool followsCatalogue(XgBlock block, const Rows& rows) {
    const std::span<const XgEffectEntry> types = xgBlock(block).types;
    if (rows.size() != types.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::string_view(rows[i].type) != types[i].caption) return false;
    }
    return true;
}

}  // namespace keyvora
