// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offline renders through an effect block and the measures the effect tests read from them.

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "core/xg/XgEffectTypes.h"
#include "synth/dsp/EffectBlocks.h"

namespace keyvora::test {

inline constexpr double kRate = 48000.0;

struct Stereo {
    std::vector<float> left, right;
};

inline int frames(double seconds) { return static_cast<int>(seconds * kRate); }

/// The block's type of that XG number, as the XG layer finds it.
inline int variationType(int msb, int lsb) { return xgTypeIndex(XgBlock::Variation, msb, lsb); }
inline int chorusType(int msb, int lsb) { return xgTypeIndex(XgBlock::Chorus, msb, lsb); }

/// Renders `input(frame)` (the same on both sides unless `rightInput` is given) through the block, in
/// blocks of 128 frames as the renderer would.
inline Stereo render(EffectBlock& block, int count, const std::function<float(int)>& input,
                     const std::function<float(int)>& rightInput = {}) {
    Stereo in{std::vector<float>(count), std::vector<float>(count)};
    for (int i = 0; i < count; ++i) {
        in.left[i] = input(i);
        in.right[i] = rightInput ? rightInput(i) : in.left[i];
    }
    Stereo out{std::vector<float>(count), std::vector<float>(count)};
    for (int done = 0; done < count; done += 128) {
        const int n = std::min(128, count - done);
        block.process(in.left.data() + done, in.right.data() + done, out.left.data() + done,
                      out.right.data() + done, n);
    }
    return out;
}

inline std::function<float(int)> sine(double hz, double amplitude) {
    return [=](int i) {
        return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
    };
}

inline std::function<float(int)> impulse() {
    return [](int i) { return i == 0 ? 1.0f : 0.0f; };
}

inline std::function<float(int)> noise(double amplitude, std::uint32_t seed = 1) {
    auto state = std::make_shared<std::uint32_t>(seed);
    return [=](int) {
        *state = *state * 1664525u + 1013904223u;
        return static_cast<float>(amplitude * (static_cast<double>(*state >> 8) / 8388608.0 - 1.0));
    };
}

/// The first frame at or after `from` whose magnitude reaches `threshold`, or -1.
inline int firstAbove(const std::vector<float>& x, float threshold, int from = 0) {
    for (int i = from; i < static_cast<int>(x.size()); ++i)
        if (std::abs(x[i]) >= threshold) return i;
    return -1;
}

inline double ms(int frame) { return frame * 1000.0 / kRate; }

inline double peak(const std::vector<float>& x, int from, int to) {
    double p = 0;
    for (int i = std::max(0, from); i < std::min<int>(to, x.size()); ++i)
        p = std::max(p, double(std::abs(x[i])));
    return p;
}

inline double energy(const std::vector<float>& x, int from, int to) {
    double e = 0;
    for (int i = std::max(0, from); i < std::min<int>(to, x.size()); ++i) e += double(x[i]) * x[i];
    return e;
}

/// The magnitude of one frequency in x[from, from + count) (Goertzel).
inline double magnitude(const std::vector<float>& x, int from, int count, double hz) {
    const double w = 2 * std::numbers::pi * hz / kRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s0 = x[from + i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / count * 2;
}

/// RMS over consecutive windows of `window` frames.
inline std::vector<double> envelope(const std::vector<float>& x, int window) {
    std::vector<double> e;
    for (int i = 0; i + window <= static_cast<int>(x.size()); i += window)
        e.push_back(std::sqrt(energy(x, i, i + window) / window));
    return e;
}

/// The strongest frequency (between lo and hi, in steps) of a sequence sampled at `rate`.
inline double strongest(const std::vector<double>& seq, double rate, double lo, double hi, double step) {
    double mean = 0;
    for (double v : seq) mean += v;
    mean /= seq.size();
    double best = 0, bestHz = 0;
    for (double hz = lo; hz <= hi; hz += step) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < seq.size(); ++i)
            sum += (seq[i] - mean) * std::polar(1.0, -2 * std::numbers::pi * hz * i / rate);
        if (std::abs(sum) > best) best = std::abs(sum), bestHz = hz;
    }
    return bestHz;
}

/// Magnitude spectrum of x[from, from + n), n a power of two, with a Hann window.
inline std::vector<double> spectrum(const std::vector<float>& x, int from, int n) {
    std::vector<std::complex<double>> a(n);
    for (int i = 0; i < n; ++i) a[i] = x[from + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= n; len <<= 1) {
        const auto w = std::polar(1.0, -2 * std::numbers::pi / len);
        for (int i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (int k = 0; k < len / 2; ++k, wn *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> m(n / 2);
    for (int i = 0; i < n / 2; ++i) m[i] = std::abs(a[i]);
    return m;
}

}  // namespace keyvora::test
