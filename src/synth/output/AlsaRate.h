// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rate an ALSA playback device plays at, asked before the synthesizer is made for it.

#include <string>

namespace keyvora {

/// The rate ALSA's playback device `device` grants when asked for `wanted` Hz in stereo: `wanted` for a
/// device that plays it (or resamples to its own), the device's own rate for one that plays only that; 0
/// when the device cannot be opened or refuses stereo playback. The device is closed again before this
/// returns.
double alsaPlaybackRate(const std::string& device, double wanted);

}  // namespace keyvora
