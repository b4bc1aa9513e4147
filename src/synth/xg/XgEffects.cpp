// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/xg/XgEffects.h"

namespace keyvora {

namespace {

constexpr int kFullDry = 127;
constexpr int kSystemConnection = 1;

}  // namespace

// The block levels go first, so the variation connection already has its start value when the
// parts' dry levels are set and sendDry() reads it.
void XgEffectSection::reset() {
    for (const XgEffectLevelRow& row : kXgEffectLevels) setLevel(row.level, row.start);
    for (int channel = 0; channel < 16; ++channel) {
        for (std::size_t level = 0; level < kXgPartLevelCount; ++level)
            setPart(channel, static_cast<XgPartLevel>(level), kXgPartStart[level]);
    }
    target_.setChorusType(kXgStartType);
    target_.setVariationType(kXgStartType);
}

// A type takes two data bytes; a shorter message for a type address falls through to the level
// table. Only the levels are stored here, while types go straight to the mixer.
bool XgEffectSection::parameter(int low, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return false;
    if (low == xgBlock(XgBlock::Chorus).addressLow && size >= 2) {
        target_.setChorusType(xgTypeIndex(XgBlock::Chorus, data[0], data[1]));
        return true;
    }
    if (low == xgBlock(XgBlock::Variation).addressLow && size >= 2) {
        target_.setVariationType(xgTypeIndex(XgBlock::Variation, data[0], data[1]));
        return true;
    }
    for (const XgEffectLevelRow& row : kXgEffectLevels) {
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

// The value is stored first because sendDry() reads it back. The dry level cannot go out directly,
// since the connection decides whether it acts.
void XgEffectSection::setPart(int channel, XgPartLevel level, int value) {
    parts_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(level)] = value;
    if (level == XgPartLevel::Dry) {
        sendDry(channel);
    } else {
        target_.setPartLevel(channel, level, value);
    }
}

// With a stored dry level of 40, the mixer gets 127 under the insertion connection and 40 once the
// system connection is set.
void XgEffectSection::sendDry(int channel) {
    const bool system = level(XgEffectLevel::VariationConnection) == kSystemConnection;
    target_.setPartLevel(channel, XgPartLevel::Dry, system ? part(channel, XgPartLevel::Dry) : kFullDry);
}

void XgEffectSection::setLevel(XgEffectLevel which, int value) {
    // The old connection must be compared before it is overwritten below.
    const bool connectionChanged = which == XgEffectLevel::VariationConnection && level(which) != value;
    levels_[static_cast<std::size_t>(which)] = value;
    target_.setEffectLevel(which, value);
    // This comes after the store, since sendDry() reads the new connection; each part's kept dry
    // level then starts or stops acting.
    if (connectionChanged) {
        for (int channel = 0; channel < 16; ++channel) sendDry(channel);
    }
}

}  // namespace keyvora
