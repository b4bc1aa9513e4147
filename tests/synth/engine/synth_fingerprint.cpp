// SPDX-License-Identifier: GPL-3.0-or-later
// Prints a fingerprint of the built-in synthesizer's offline render of three fixed MIDI sequences: the
// SoundFont voices alone, the effect blocks at work, and a VL voice. A change that means to leave the
// sound alone (a move of code, a new home for a table) is checked by running this before and after it:
// the lines must be identical, to the bit.
//
//   synth_fingerprint [RATE]      RATE in Hz, 48000 when not given

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "synth/output/SynthOut.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Step {
    double atSeconds;
    Bytes bytes;
};

const Bytes kSystemOn = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

Bytes xg(std::uint8_t high, std::uint8_t mid, std::uint8_t low, std::uint8_t value) {
    return {0xF0, 0x43, 0x10, 0x4C, high, mid, low, value, 0xF7};
}
Bytes xg2(std::uint8_t high, std::uint8_t mid, std::uint8_t low, std::uint8_t msb, std::uint8_t lsb) {
    return {0xF0, 0x43, 0x10, 0x4C, high, mid, low, msb, lsb, 0xF7};
}

// Piano, strings and drums over two parts with pan, expression, pitch bend and the sustain pedal.
std::vector<Step> soundFontSequence() {
    return {
        {0.00, kSystemOn},       {0.05, {0xC0, 0}},       {0.05, {0xC1, 48}},     {0.05, {0xB1, 10, 20}},
        {0.10, {0x90, 60, 100}}, {0.10, {0x90, 64, 90}},  {0.15, {0x91, 55, 80}}, {0.20, {0x99, 36, 110}},
        {0.30, {0x99, 38, 100}}, {0.40, {0xB0, 64, 127}}, {0.45, {0x80, 60, 0}},  {0.50, {0xE1, 0x00, 0x50}},
        {0.60, {0xB1, 11, 70}},  {0.70, {0x90, 67, 120}}, {0.90, {0xB0, 64, 0}},  {1.00, {0x80, 64, 0}},
        {1.10, {0x81, 55, 0}},   {1.20, {0x80, 67, 0}},
    };
}

// Reverb, chorus and variation types chosen, sends moved, the variation in the system connection.
std::vector<Step> effectSequence() {
    return {
        {0.00, kSystemOn},
        {0.05, xg2(0x02, 0x01, 0x00, 0x01, 0x01)},  // reverb Hall 2
        {0.05, xg2(0x02, 0x01, 0x20, 0x41, 0x02)},  // chorus Chorus 3
        {0.05, xg2(0x02, 0x01, 0x40, 0x05, 0x00)},  // variation Delay LCR
        {0.05, xg(0x02, 0x01, 0x5A, 0x01)},         // variation connection: system
        {0.05, {0xB0, 91, 100}},
        {0.05, {0xB0, 93, 80}},
        {0.05, {0xB0, 94, 90}},
        {0.05, {0xC0, 24}},
        {0.10, {0x90, 60, 110}},
        {0.30, {0x80, 60, 0}},
        {0.40, xg2(0x02, 0x01, 0x40, 0x49, 0x00)},  // variation Distortion
        {0.45, {0x90, 64, 100}},
        {0.70, {0x80, 64, 0}},
        {0.75, xg2(0x02, 0x01, 0x40, 0x46, 0x00)},  // variation Tremolo
        {0.80, {0x90, 67, 100}},
        {1.10, {0x80, 67, 0}},
    };
}

// The VL list's alto saxophone: breath, a slur and a pitch bend.
std::vector<Step> vlSequence() {
    return {
        {0.00, kSystemOn},          {0.05, {0xB0, 0, 81}},  {0.05, {0xB0, 32, 112}}, {0.05, {0xC0, 65}},
        {0.10, {0x90, 62, 100}},    {0.30, {0xB0, 2, 100}}, {0.40, {0x90, 65, 90}},  {0.45, {0x80, 62, 0}},
        {0.60, {0xE0, 0x00, 0x48}}, {0.80, {0x80, 65, 0}},
    };
}

/// FNV-1a over the bytes of every sample, left then right per frame.
std::uint64_t fingerprint(const std::vector<float>& left, const std::vector<float>& right) {
    std::uint64_t hash = 1469598103934665603ULL;
    auto add = [&hash](float sample) {
        unsigned char raw[sizeof sample];
        std::memcpy(raw, &sample, sizeof sample);
        for (unsigned char c : raw) hash = (hash ^ c) * 1099511628211ULL;
    };
    for (std::size_t i = 0; i < left.size(); ++i) {
        add(left[i]);
        add(right[i]);
    }
    return hash;
}

int render(const char* name, const std::vector<Step>& steps, double rate) {
    keyvora::SynthOut::Options options;
    options.offline = true;
    options.sampleRate = rate;
    keyvora::SynthOut synth(options);
    std::unique_ptr<keyvora::OutputConnection> connection;
    if (synth.open(0, connection) != keyvora::midierr::kOk) {
        std::fprintf(stderr, "synth_fingerprint: the synthesizer did not open: %s\n",
                     synth.failureDetail().c_str());
        return 1;
    }
    // The VL models' noise comes from the C library's generator: seed it so a run repeats.
    std::srand(1);
    const auto total = static_cast<std::size_t>(1.5 * rate);
    std::vector<float> left(total), right(total);
    std::size_t done = 0;
    constexpr int kPeriod = 64;
    for (const Step& step : steps) {
        const auto at = std::min(total, static_cast<std::size_t>(step.atSeconds * rate));
        while (done < at) {
            const int frames = static_cast<int>(std::min<std::size_t>(kPeriod, at - done));
            synth.render(left.data() + done, right.data() + done, frames);
            done += static_cast<std::size_t>(frames);
        }
        connection->send(step.bytes);
    }
    while (done < total) {
        const int frames = static_cast<int>(std::min<std::size_t>(kPeriod, total - done));
        synth.render(left.data() + done, right.data() + done, frames);
        done += static_cast<std::size_t>(frames);
    }
    float peak = 0;
    for (std::size_t i = 0; i < total; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    std::printf("%-10s %6.0f Hz  %016llx  peak %.6f\n", name, rate,
                static_cast<unsigned long long>(fingerprint(left, right)), static_cast<double>(peak));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double rate = argc > 1 ? std::atof(argv[1]) : 48000;
    if (!(rate >= 8000 && rate <= 192000)) {
        std::fprintf(stderr, "usage: synth_fingerprint [RATE]\n");
        return 2;
    }
    int failed = 0;
    failed |= render("soundfont", soundFontSequence(), rate);
    failed |= render("effects", effectSequence(), rate);
    failed |= render("vl", vlSequence(), rate);
    return failed;
}
