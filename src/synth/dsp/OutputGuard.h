// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What keeps a broken sound from leaving a stage of the built-in synthesizer: each stage (an effect block,
// the reverb, the limiter, a VL voice) looks at its output once a block, and on a sample that is not a
// finite number or is absurdly loud it clears its own state and gives silence for that block. One counter
// for the whole synthesizer tells how often that happened.

#include <algorithm>
#include <atomic>
#include <cmath>

namespace keyvora {

/// How many times a stage of the synthesizer cleared itself after a broken output. Any stage adds from the
/// rendering thread; anyone may read it.
class ClearCounter {
  public:
    void add() { count_.fetch_add(1, std::memory_order_relaxed); }
    long count() const { return count_.load(std::memory_order_relaxed); }

  private:
    std::atomic<long> count_{0};
};

/// Far beyond anything a stage plays (+60 dBFS): an output this loud is a runaway, not music.
inline constexpr float kRunawayLevel = 1000.0f;

/// True when a sample of the frames is not a finite number or is beyond kRunawayLevel. One comparison per
/// sample that NaN fails too (a NaN is never at or below a level).
inline bool brokenSound(const float* samples, int frames) {
    bool broken = false;
    for (int i = 0; i < frames; ++i) broken |= !(std::abs(samples[i]) <= kRunawayLevel);
    return broken;
}

/// The larger magnitude of a and the sample, where a NaN sample counts as infinitely loud (std::max
/// would drop it).
inline float louder(float a, float sample) {
    return std::isnan(sample) ? INFINITY : std::max(a, std::abs(sample));
}

}  // namespace keyvora
