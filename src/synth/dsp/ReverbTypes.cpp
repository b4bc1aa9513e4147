// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cstddef>

#include "core/xg/XgEffectTypes.h"
#include "synth/dsp/ReverbSetting.h"

namespace keyvora {

namespace {

struct Room {
    const char* type;  // its caption in the catalogue
    ReverbSetting setting;
};

// Larger rooms ring longer, damped rooms sound darker, wide halls spread.
constexpr std::array<Room, 12> kRooms{{
    {"Hall 1", {0.72, 0.30, 1.00, 0.70}},
    {"Hall 2", {0.78, 0.40, 1.00, 0.70}},
    {"Room 1", {0.30, 0.55, 0.60, 0.60}},
    {"Room 2", {0.22, 0.45, 0.50, 0.60}},
    {"Room 3", {0.40, 0.50, 0.70, 0.60}},
    {"Stage 1", {0.65, 0.30, 0.90, 0.70}},
    {"Stage 2", {0.70, 0.25, 1.00, 0.70}},
    {"Plate", {0.60, 0.05, 0.80, 0.75}},
    {"White Room", {0.45, 0.15, 0.60, 0.65}},
    {"Tunnel", {0.95, 0.50, 1.00, 0.80}},
    {"Basement", {0.25, 0.70, 0.40, 0.60}},
    {"Canyon", {0.98, 0.40, 1.00, 0.80}},
}};

static_assert(followsCatalogue(XgBlock::Reverb, kRooms), "a room for each reverb type, in order");

}  // namespace

ReverbSetting reverbForType(int type) {
    if (type < 0 || type >= static_cast<int>(kRooms.size())) return {};  // no effect
    return kRooms[static_cast<std::size_t>(type)].setting;
}

ReverbSetting reverbForXgType(int msb, int lsb) {
    return reverbForType(xgTypeIndex(XgBlock::Reverb, msb, lsb));
}

}  // namespace keyvora
