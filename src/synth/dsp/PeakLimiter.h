// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the built-in synthesizer's output below full scale: loud chords are turned down for a moment
// instead of clipping.

namespace keyvora {

class ClearCounter;

/// A stereo peak limiter with instant attack and a smooth release. It belongs to the one thread that
/// renders the sound. Whatever it is given, what it lets out is finite and below its ceiling: a block with
/// a sample that is no finite number (or absurdly loud) comes out as silence, and the limiter starts afresh.
class PeakLimiter {
  public:
    static constexpr float kCeiling = 0.891f;  // -1 dBFS
    static constexpr double kReleaseSeconds = 0.15;

    /// ceiling: the highest sample magnitude let through; releaseSeconds: how fast the level comes back;
    /// clears: counts the blocks silenced as broken (none when null).
    explicit PeakLimiter(double sampleRate, float ceiling = kCeiling, double releaseSeconds = kReleaseSeconds,
                         ClearCounter* clears = nullptr);

    /// Limits frames of both channels in place.
    void process(float* left, float* right, int frames);
    /// Back to unity gain, as at the start (XG System On, a reset).
    void reset() { gain_ = 1.0f; }

    /// The gain applied to the last frame (1 = none).
    float gain() const { return gain_; }

  private:
    float ceiling_;
    float release_;  // share of the distance to unity gain recovered per frame
    float gain_ = 1.0f;
    ClearCounter* clears_;
};

}  // namespace keyvora
