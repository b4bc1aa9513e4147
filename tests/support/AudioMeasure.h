// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures of rendered sound shared by the synthesizer's tests.

#include <cmath>
#include <numbers>
#include <vector>

namespace keyvora::test {

/// The root-mean-square level of the samples.
inline double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

/// Power of one frequency in the samples (Goertzel).
inline double powerAt(const std::vector<float>& samples, double frequency, double rate) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (float s : samples) {
        const double current = s + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

/// The strongest frequency between low and high, in steps of step Hz.
inline double dominantFrequency(const std::vector<float>& samples, double low, double high, double rate,
                                double step = 1) {
    double best = low, bestPower = -1;
    for (double f = low; f <= high; f += step) {
        const double power = powerAt(samples, f, rate);
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

}  // namespace keyvora::test
