// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the built-in synthesizer's output below full scale: loud chords are turned down for a moment
// instead of clipping.

namespace keyvora {

/// A stereo peak limiter with instant attack and a smooth release. It belongs to the one thread that
/// renders the sound.
class PeakLimiter {
  public:
    /// ceiling: the highest sample magnitude let through; releaseSeconds: how fast the level comes back.
    explicit PeakLimiter(double sampleRate, float ceiling = 0.891f, double releaseSeconds = 0.15);

    /// Limits frames of both channels in place.
    void process(float* left, float* right, int frames);

    /// The gain applied to the last frame (1 = none).
    float gain() const { return gain_; }

  private:
    float ceiling_;
    float release_;  // share of the distance to unity gain recovered per frame
    float gain_ = 1.0f;
};

}  // namespace keyvora
