// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer rendering offline with the VL list's voices chosen as the window chooses them,
// and the measures of what a listener hears in the VL voices' tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/voices/VoiceList.h"
#include "support/AudioMeasure.h"
#include "synth/output/SynthOut.h"

namespace keyvora::test {

constexpr double kVlRate = 48000;

using Bytes = std::vector<std::uint8_t>;

inline Bytes cc(int controller, int value) { return {0xB0, std::uint8_t(controller), std::uint8_t(value)}; }
inline Bytes noteOn(int key, int velocity = 127) { return {0x90, std::uint8_t(key), std::uint8_t(velocity)}; }
inline Bytes noteOff(int key) { return {0x80, std::uint8_t(key), 0}; }
inline Bytes vl(int low, int value) {
    return {0xF0, 0x43, 0x10, 0x4C, 0x09, 0x00, std::uint8_t(low), std::uint8_t(value), 0xF7};
}
inline Bytes eqDepth(int value) {
    return {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x71, std::uint8_t(value), 0xF7};
}

/// The addresses of the VL sliders (09 00 pp).
enum VlSlider {
    kPressure = 0x04,
    kEmbouchure = 0x06,
    kTonging = 0x08,
    kScream = 0x0A,
    kBreath = 0x0C,
    kGrowl = 0x0E
};

/// The built-in synthesizer, offline, with one VL voice chosen on channel 1 as the voice browser does.
class VlRig {
  public:
    explicit VlRig(const VoiceRow& voice) {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = kVlRate;
        synth_ = std::make_unique<SynthOut>(options);
        EXPECT_EQ(synth_->open(0, connection_), midierr::kOk);
        send(cc(91, 0));  // no reverb, to hear the model alone
        send(cc(0, 81));
        send(cc(32, voice.bank));
        send({0xC0, std::uint8_t(voice.program)});
        for (int low = 0x03; low <= 0x0D; low += 2) send(vl(low, 0x15 + (low - 3) / 2));
    }

    void send(const Bytes& bytes) { ASSERT_EQ(connection_->send(bytes), midierr::kOk); }
    void play(double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * kVlRate);
        const std::size_t start = left_.size();
        left_.resize(start + frames);
        right_.resize(start + frames);
        ASSERT_TRUE(synth_->render(left_.data() + start, right_.data() + start, static_cast<int>(frames)));
    }
    /// The left channel between two times (the VL part sits in the middle).
    std::vector<float> slice(double from, double to) const {
        const auto first = std::min(left_.size(), static_cast<std::size_t>(from * kVlRate));
        const auto last = std::min(left_.size(), static_cast<std::size_t>(to * kVlRate));
        return {left_.begin() + static_cast<std::ptrdiff_t>(first),
                left_.begin() + static_cast<std::ptrdiff_t>(last)};
    }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

  private:
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    std::vector<float> left_, right_;
};

/// The VL list as the program carries it.
inline QList<VoiceRow> vlList() { return readVoiceList(":/data/VL.TXT"); }

/// The first voice of a category ("Reed", "Bras" ...) in the VL list.
inline VoiceRow firstOf(const std::string& category) {
    for (const VoiceRow& row : vlList()) {
        if (row.name.toStdString().rfind(category + "-", 0) == 0) return row;
    }
    ADD_FAILURE() << "no VL voice of " << category;
    return {};
}

/// The VL list's voice of that name ("Bras-FluglHr").
inline VoiceRow voiceNamed(const std::string& name) {
    for (const VoiceRow& row : vlList()) {
        if (row.name.trimmed().toStdString() == name) return row;
    }
    ADD_FAILURE() << "no VL voice " << name;
    return {};
}

inline double keyHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

/// The frequency within ±range cents of hz where the sound is strongest, in cents from hz.
inline double pitchCents(const std::vector<float>& samples, double hz, double rate = kVlRate,
                         double range = 60) {
    double best = 0, bestPower = -1;
    for (double cents = -range; cents <= range; cents += 0.5) {
        const double power = powerAt(samples, hz * std::exp2(cents / 1200), rate);
        if (power > bestPower) {
            bestPower = power;
            best = cents;
        }
    }
    return best;
}

/// Power spectrum of the first power-of-two frames (Hann window).
inline std::vector<double> spectrum(const std::vector<float>& samples, std::size_t size = 8192) {
    size = std::min(size,
                    std::size_t{1} << static_cast<int>(std::log2(std::max<std::size_t>(samples.size(), 2))));
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < size; ++i) {
        a[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / size));
    }
    for (std::size_t i = 1, j = 0; i < size; ++i) {  // bit reversal
        std::size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= size; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / len);
        for (std::size_t i = 0; i < size; i += len) {
            std::complex<double> step = 1;
            for (std::size_t k = 0; k < len / 2; ++k, step *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * step;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> power(size / 2);
    for (std::size_t i = 0; i < size / 2; ++i) power[i] = std::norm(a[i]);
    return power;
}

/// Spectral flatness between 200 Hz and 10 kHz: geometric over arithmetic mean of the power (1 = noise).
inline double flatness(const std::vector<float>& samples) {
    const auto power = spectrum(samples);
    const double binHz = kVlRate / (2.0 * power.size());
    double logSum = 0, sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < power.size(); ++i) {
        const double hz = i * binHz;
        if (hz < 200 || hz > 10000) continue;
        logSum += std::log(power[i] + 1e-20);
        sum += power[i];
        ++count;
    }
    return std::exp(logSum / count) / (sum / count);
}

/// The share of the power above `aboveHz`.
inline double shareAbove(const std::vector<float>& samples, double aboveHz) {
    const auto power = spectrum(samples);
    const double binHz = kVlRate / (2.0 * power.size());
    double high = 0, all = 0;
    for (std::size_t i = 1; i < power.size(); ++i) {
        all += power[i];
        if (i * binHz >= aboveHz) high += power[i];
    }
    return high / all;
}

/// The power-weighted mean frequency (the spectral centroid).
inline double centroid(const std::vector<float>& samples) {
    const auto power = spectrum(samples);
    const double binHz = kVlRate / (2.0 * power.size());
    double weighted = 0, all = 0;
    for (std::size_t i = 1; i < power.size(); ++i) {
        weighted += power[i] * i * binHz;
        all += power[i];
    }
    return weighted / all;
}

/// The level in consecutive windows of `seconds`.
inline std::vector<double> levels(const std::vector<float>& samples, double seconds) {
    const auto window = static_cast<std::size_t>(seconds * kVlRate);
    std::vector<double> out;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        out.push_back(rms(std::vector<float>(samples.begin() + at, samples.begin() + at + window)));
    }
    return out;
}

/// How strongly the level moves at 20 to 70 Hz, against its mean (2 ms windows).
inline double roughness(const std::vector<float>& samples) {
    const std::vector<double> level = levels(samples, 0.002);
    double mean = 0;
    for (double l : level) mean += l / level.size();
    std::vector<float> moving;
    for (double l : level) moving.push_back(static_cast<float>(l - mean));
    double power = 0;
    for (double hz = 20; hz <= 70; hz += 1) power += powerAt(moving, hz, 500);
    return std::sqrt(power) / (mean * level.size());
}

/// Seconds from the key press (the first sample) until the level (5 ms windows) first reaches 90 % of
/// its highest.
inline double attackSeconds(const std::vector<float>& samples) {
    const std::vector<double> level = levels(samples, 0.005);
    const double top = *std::max_element(level.begin(), level.end());
    std::size_t reach = 0;
    while (reach < level.size() && level[reach] < 0.9 * top) ++reach;
    return reach * 0.005;
}

}  // namespace keyvora::test
