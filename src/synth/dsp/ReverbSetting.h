// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reverb block's settings, and the setting that plays each XG reverb type.

namespace keyvora {

/// Reverb settings in the synthesizer's terms (all 0 to 1).
struct ReverbSetting {
    double roomSize = 0, damping = 0, width = 0, level = 0;
    bool operator==(const ReverbSetting&) const = default;
};

/// The setting that sounds like the reverb type of that index in XG's catalogue (XgBlock::Reverb); no type
/// (kXgNoType) is no reverb.
ReverbSetting reverbForType(int type);

/// The reverb setting that sounds like the XG reverb type (type MSB, LSB); type 00 is no reverb.
ReverbSetting reverbForXgType(int msb, int lsb);

}  // namespace keyvora
