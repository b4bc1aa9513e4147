// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures of a rendered stereo sound for the effect section's tests: how its level and its place move
// over time, how bright it is, and where it rises again (a repeat).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/AudioMeasure.h"

namespace keyvora::test {

/// A stereo sound at a sample rate.
struct Sound {
    std::vector<float> left, right;
    double rate = 48000;

    std::size_t at(double seconds) const {
        return std::min(left.size(), static_cast<std::size_t>(std::max(0.0, seconds) * rate));
    }
    /// Both channels summed (halved) between two times in seconds.
    std::vector<float> mono(double from, double to) const {
        std::vector<float> out;
        for (std::size_t i = at(from); i < at(to); ++i) out.push_back(0.5f * (left[i] + right[i]));
        return out;
    }
    std::vector<float> side(const std::vector<float>& channel, double from, double to) const {
        return {channel.begin() + static_cast<std::ptrdiff_t>(at(from)),
                channel.begin() + static_cast<std::ptrdiff_t>(at(to))};
    }
    /// One channel (0 left, 1 right) or, by default, both summed (halved) between two times.
    std::vector<float> slice(double from, double to, int channel = -1) const {
        return channel == 0 ? side(left, from, to) : channel == 1 ? side(right, from, to) : mono(from, to);
    }
    double level(double from, double to) const { return rms(mono(from, to)); }
    /// The levels of consecutive windows of `window` seconds between two times.
    std::vector<double> levels(double from, double to, double window) const {
        std::vector<double> out;
        for (double t = from; t + window <= to + 1e-9; t += window) out.push_back(level(t, t + window));
        return out;
    }
    /// How much the level moves: the spread of 10 ms levels against their mean.
    double levelModulation(double from, double to) const { return spread(levels(from, to, 0.010)); }
    /// How much the place moves: the spread of the right channel's share in 20 ms windows.
    double placeModulation(double from, double to) const {
        std::vector<double> shares;
        for (double t = from; t + 0.020 <= to + 1e-9; t += 0.020) {
            const double l = rms(side(left, t, t + 0.020)), r = rms(side(right, t, t + 0.020));
            if (l + r > 0) shares.push_back(r / (l + r));
        }
        return deviation(shares);
    }
    /// The RMS frequency: the energy of the sound's slope against its own energy.
    double brightness(double from, double to) const {
        const std::vector<float> m = mono(from, to);
        std::vector<float> slope;
        for (std::size_t i = 1; i < m.size(); ++i) slope.push_back(m[i] - m[i - 1]);
        return rms(slope) / rms(m) * rate / (2 * std::numbers::pi);
    }
    /// The power of the partials 2 to 8 of the fundamental near `near` against the fundamental's own: the
    /// upper harmonics.
    double upperHarmonics(double near, double from, double to) const {
        const std::vector<float> m = mono(from, to);
        const double fundamental = dominantFrequency(m, 0.95 * near, 1.05 * near, rate, 0.25);
        double upper = 0;
        for (int k = 2; k <= 8; ++k) upper += powerAt(m, k * fundamental, rate);
        return upper / powerAt(m, fundamental, rate);
    }
    /// The times at which the 10 ms level rises to at least twice that of the 30 ms before it, and above
    /// `floor`: the starts of the sound and of each repeat.
    std::vector<double> rises(double from, double to, double floor) const {
        std::vector<double> out;
        const std::vector<double> l = levels(from, to, 0.010);
        for (std::size_t i = 3; i < l.size(); ++i) {
            const double before = std::max({l[i - 1], l[i - 2], l[i - 3]});
            if (l[i] > floor && l[i] > 2 * before) out.push_back(from + 0.010 * static_cast<double>(i));
        }
        return out;
    }

    static double mean(const std::vector<double>& values) {
        double sum = 0;
        for (double v : values) sum += v;
        return values.empty() ? 0 : sum / static_cast<double>(values.size());
    }
    /// The standard deviation of the values.
    static double deviation(const std::vector<double>& values) {
        const double m = mean(values);
        std::vector<double> squares;
        for (double v : values) squares.push_back((v - m) * (v - m));
        return std::sqrt(mean(squares));
    }
    /// The standard deviation against the mean.
    static double spread(const std::vector<double>& values) {
        return mean(values) > 0 ? deviation(values) / mean(values) : 0;
    }
};

}  // namespace keyvora::test
