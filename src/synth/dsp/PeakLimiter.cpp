// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/PeakLimiter.h"

#include <algorithm>
#include <cmath>

#include "synth/dsp/OutputGuard.h"

namespace keyvora {

namespace {
constexpr float kUnity = 0.99999f;  // closer than this to 1 is no limiting (−0.0001 dB)
}  // namespace

PeakLimiter::PeakLimiter(double sampleRate, float ceiling, double releaseSeconds, ClearCounter* clears)
    : ceiling_(ceiling),
      release_(static_cast<float>(1 - std::exp(-1 / (releaseSeconds * sampleRate)))),
      clears_(clears) {}

void PeakLimiter::process(float* left, float* right, int frames) {
    if (brokenSound(left, frames) || brokenSound(right, frames)) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        gain_ = 1.0f;
        if (clears_ != nullptr) clears_->add();
        return;
    }
    if (gain_ == 1.0f) {
        // Most blocks stay below the ceiling: one look over them and they pass untouched.
        float top = 0.0f;
        for (int i = 0; i < frames; ++i) top = std::max(top, std::max(std::abs(left[i]), std::abs(right[i])));
        if (top <= ceiling_) return;
    }
    for (int i = 0; i < frames; ++i) {
        const float magnitude = std::max(std::abs(left[i]), std::abs(right[i]));
        gain_ += (1.0f - gain_) * release_;
        if (magnitude * gain_ > ceiling_) gain_ = ceiling_ / magnitude;
        left[i] *= gain_;
        right[i] *= gain_;
    }
    if (gain_ > kUnity) gain_ = 1.0f;  // back to the quick way once the level has come back
}

}  // namespace keyvora
