// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/xg/XgEffects.h"

namespace keyvora {

namespace {

// A part's levels after XG System On: dry at full, reverb send 40, no chorus or variation send.
constexpr std::array<int, kXgPartLevelCount> kPartStart = {127, 40, 0, 0};

struct EffectLevelRow {
    int low;  // address 02 01 low
    XgEffectLevel level;
    int start;  // after XG System On; a return of 64 is unity gain
};

constexpr EffectLevelRow kEffectLevels[] = {
    {0x0C, XgEffectLevel::ReverbReturn, 64},       {0x2C, XgEffectLevel::ChorusReturn, 64},
    {0x2E, XgEffectLevel::ChorusToReverb, 0},      {0x56, XgEffectLevel::VariationReturn, 64},
    {0x58, XgEffectLevel::VariationToReverb, 0},   {0x59, XgEffectLevel::VariationToChorus, 0},
    {0x5A, XgEffectLevel::VariationConnection, 0},
};

constexpr int kFullDry = 127;
constexpr int kSystemConnection = 1;

}  // namespace

void XgEffectSection::reset() {
    for (const EffectLevelRow& row : kEffectLevels) setLevel(row.level, row.start);
    for (int channel = 0; channel < 16; ++channel) {
        for (std::size_t level = 0; level < kXgPartLevelCount; ++level)
            setPart(channel, static_cast<XgPartLevel>(level), kPartStart[level]);
    }
    chorus_ = kStartChorus;
    variation_ = kStartVariation;
    target_.setChorusType(chorus_.msb, chorus_.lsb);
    target_.setVariationType(variation_.msb, variation_.lsb);
}

bool XgEffectSection::parameter(int low, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return false;
    if ((low == 0x20 || low == 0x40) && size >= 2) {
        XgEffectType& type = low == 0x20 ? chorus_ : variation_;
        type = {data[0], data[1]};
        low == 0x20 ? target_.setChorusType(type.msb, type.lsb)
                    : target_.setVariationType(type.msb, type.lsb);
        return true;
    }
    for (const EffectLevelRow& row : kEffectLevels) {
        if (row.low != low) continue;
        // The connection has two settings; any other value is the system connection's neighbour, insertion.
        setLevel(row.level,
                 row.level == XgEffectLevel::VariationConnection ? (data[0] == 1 ? 1 : 0) : data[0]);
        return true;
    }
    return false;
}

bool XgEffectSection::controlChange(int channel, int controller, int value) {
    switch (controller) {
        case 91:
            setPart(channel, XgPartLevel::Reverb, value);
            return true;
        case 93:
            setPart(channel, XgPartLevel::Chorus, value);
            return true;
        case 94:
            setPart(channel, XgPartLevel::Variation, value);
            return true;
        default:
            return false;
    }
}

void XgEffectSection::setDry(int channel, int value) { setPart(channel, XgPartLevel::Dry, value); }

void XgEffectSection::setPart(int channel, XgPartLevel level, int value) {
    parts_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(level)] = value;
    if (level == XgPartLevel::Dry) {
        sendDry(channel);
    } else {
        target_.setPartLevel(channel, level, value);
    }
}

void XgEffectSection::sendDry(int channel) {
    const bool system = level(XgEffectLevel::VariationConnection) == kSystemConnection;
    target_.setPartLevel(channel, XgPartLevel::Dry, system ? part(channel, XgPartLevel::Dry) : kFullDry);
}

void XgEffectSection::setLevel(XgEffectLevel which, int value) {
    const bool connectionChanged = which == XgEffectLevel::VariationConnection && level(which) != value;
    levels_[static_cast<std::size_t>(which)] = value;
    target_.setEffectLevel(which, value);
    if (connectionChanged) {
        for (int channel = 0; channel < 16; ++channel) sendDry(channel);
    }
}

}  // namespace keyvora
