#include "midi/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace keyvora {

PeakLimiter::PeakLimiter(double sampleRate, float ceiling, double releaseSeconds)
    : ceiling_(ceiling), release_(static_cast<float>(1 - std::exp(-1 / (releaseSeconds * sampleRate)))) {}

void PeakLimiter::process(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float magnitude = std::max(std::abs(left[i]), std::abs(right[i]));
        gain_ += (1.0f - gain_) * release_;
        if (magnitude * gain_ > ceiling_) gain_ = ceiling_ / magnitude;
        left[i] *= gain_;
        right[i] *= gain_;
    }
}

}  // namespace keyvora
