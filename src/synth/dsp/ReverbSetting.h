// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reverb's setting as the mixer and the reverb block take it.

namespace keyvora {

/// Reverb settings in the synthesizer's terms (all 0 to 1).
struct ReverbSetting {
    double roomSize = 0, damping = 0, width = 0, level = 0;
    bool operator==(const ReverbSetting&) const = default;
};

}  // namespace keyvora
