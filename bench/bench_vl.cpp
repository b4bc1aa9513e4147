// SPDX-License-Identifier: GPL-3.0-or-later
// What a VL voice costs: one sounding physical model of each family with every VL control moved (the
// whole sound chain at work), as a share of one core at 48 kHz; the longest 64-frame period while notes
// start; and the built-in synthesizer's render of 16 SoundFont notes with and without a VL voice beside
// them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "synth/output/SynthOut.h"
#include "synth/vl/VlEngine.h"
#include "synth/vl/VlVoices.h"

namespace keyvora {
namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 512;
constexpr int kBlocks = 94;  // about one second of sound per pass

using Message = std::vector<std::uint8_t>;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

/// The first voice of the table played by a family.
const VlVoiceSpec& firstVoiceOf(VlFamily family) {
    for (const VlVoiceSpec& voice : vlVoices()) {
        if (voice.family == family) return voice;
    }
    return vlVoices().front();
}

const char* const kFamilyNames[] = {"Saxophone", "Clarinet", "Flute", "Bottle",   "Brass",
                                    "Bowed",     "Plucked",  "Sitar", "FreeReed", "ModalBar"};

/// One held VL note, its voice chosen from the family in range(0), with every slider away from 64.
void oneVlVoice(benchmark::State& state) {
    const auto family = static_cast<VlFamily>(state.range(0));
    const VlVoiceSpec& voice = firstVoiceOf(family);
    VlEngine engine(kRate);
    engine.vlProgram(voice.bank, voice.program);
    for (int low = 0x04; low <= 0x0E; low += 2) engine.vlParameter(low, 100);
    engine.vlEqDepth(100);
    std::vector<float> left(kBlock), right(kBlock);
    double cpu = 0;
    int passes = 0;
    for (auto _ : state) {
        engine.vlNoteOn(60, 100);  // the struck and plucked families start again each pass
        const double began = threadCpuSeconds();
        for (int block = 0; block < kBlocks; ++block) {
            engine.process(left.data(), right.data(), kBlock);
            benchmark::DoNotOptimize(left.data());
        }
        const double seconds = threadCpuSeconds() - began;
        engine.vlNoteOff(60);
        state.SetIterationTime(seconds);
        cpu += seconds;
        ++passes;
    }
    const double audioSeconds = double(kBlocks) * kBlock / kRate;
    state.counters["core_pct"] = 100 * cpu / (passes * audioSeconds);
    state.SetLabel(kFamilyNames[state.range(0)]);
}

/// The built-in synthesizer with 16 SoundFont notes on parts 2 to 5 and, when `withVl`, a VL note on part
/// 1 (the alto saxophone).
class Passage {
  public:
    explicit Passage(bool withVl) : withVl_(withVl), left_(kBlock), right_(kBlock) {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = kRate;
        synth_ = std::make_unique<SynthOut>(options);
        synth_->open(0, connection_);
        if (withVl_) {
            for (const Message& m : {Message{0xB0, 0, 81}, Message{0xB0, 32, 112}, Message{0xC0, 65}})
                send(m);
        }
        const std::array<int, 4> programs = {24, 32, 56, 79};  // one SoundFont voice per note
        for (int part = 1; part <= 4; ++part)
            send({std::uint8_t(0xC0 | part), std::uint8_t(programs[part - 1])});
    }

    /// About a second of the held notes; returns the rendering thread's CPU seconds.
    double renderOnce() {
        if (withVl_) send({0x90, 60, 100});
        for (int part = 1; part <= 4; ++part) {
            for (int offset : {0, 4, 7, 12})
                send({std::uint8_t(0x90 | part), std::uint8_t(48 + offset), 100});
        }
        const double began = threadCpuSeconds();
        for (int block = 0; block < kBlocks; ++block) {
            synth_->render(left_.data(), right_.data(), kBlock);
            benchmark::DoNotOptimize(left_.data());
        }
        const double seconds = threadCpuSeconds() - began;
        for (int part = 0; part <= 4; ++part) send({std::uint8_t(0xB0 | part), 120, 0});
        for (int block = 0; block < 8; ++block) synth_->render(left_.data(), right_.data(), kBlock);
        return seconds;
    }

  private:
    void send(const Message& m) { connection_->send(m); }

    bool withVl_;
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    std::vector<float> left_, right_;
};

/// Both passages in turn, pass after pass, so that the machine's changing load falls on both alike.
void vlBesideSixteenNotes(benchmark::State& state) {
    Passage plain(false), withVl(true);
    double plainSeconds = 0, vlSeconds = 0;
    for (auto _ : state) {
        const double a = plain.renderOnce();
        const double b = withVl.renderOnce();
        plainSeconds += a;
        vlSeconds += b;
        state.SetIterationTime(a + b);
    }
    const double audioSeconds = double(kBlocks) * kBlock / kRate * state.iterations();
    state.counters["sixteen_notes_core_pct"] = 100 * plainSeconds / audioSeconds;
    state.counters["with_vl_core_pct"] = 100 * vlSeconds / audioSeconds;
}

/// Periods of 64 frames at 48 kHz on one VL part whose notes start as costly as they can: a low note
/// (the longest bore to fill) with the hardest tongue (the model run silently until it speaks), a new one
/// every 8 periods, or 50 queued in one period when range(0) is 1. Reports the longest period and the
/// 99.9th percentile, in microseconds, against the period's 1333 µs.
void vlNoteOnPeriods(benchmark::State& state) {
    constexpr int kPeriod = 64;
    const bool queued = state.range(0) == 1;
    VlEngine engine(kRate);
    engine.vlProgram(112, 58);      // Bras-Tuba
    engine.vlParameter(0x08, 127);  // Tonguing
    std::vector<float> left(kPeriod), right(kPeriod);
    std::vector<double> periods;
    periods.reserve(1 << 16);
    int key = 28;
    for (auto _ : state) {
        for (int period = 0; period < 800; ++period) {
            if (period % 8 == 0) {
                const int count = queued ? 50 : 1;
                for (int i = 0; i < count; ++i) {
                    engine.vlNoteOff(key);
                    key = key == 40 ? 28 : key + 1;
                    engine.vlNoteOn(key, 100);
                }
            }
            const double began = threadCpuSeconds();
            engine.process(left.data(), right.data(), kPeriod);
            benchmark::DoNotOptimize(left.data());
            const double seconds = threadCpuSeconds() - began;
            periods.push_back(seconds);
            state.SetIterationTime(seconds);
        }
    }
    std::sort(periods.begin(), periods.end());
    state.counters["max_us"] = 1e6 * periods.back();
    state.counters["p99_9_us"] = 1e6 * periods[periods.size() * 999 / 1000];
    state.counters["period_us"] = 1e6 * kPeriod / kRate;
    state.SetLabel(queued ? "50 note-ons queued in one period" : "one note-on every 8 periods");
}

BENCHMARK(oneVlVoice)
    ->Name("OneVlVoice")
    ->DenseRange(0, static_cast<int>(kVlFamilyCount) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(vlNoteOnPeriods)
    ->Name("VlNoteOnPeriods")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(vlBesideSixteenNotes)
    ->Name("VlBesideSixteenSoundFontNotes")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keyvora

BENCHMARK_MAIN();
