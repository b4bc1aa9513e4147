// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer's time for each period of an audio output of 64 frames at 48 kHz (1.33 ms),
// with 16 SoundFont notes, a VL voice and every block in use (reverb, chorus and variation sends on every
// part, the variation a system effect): once while the chorus and variation types change every 100 ms and
// XG System On comes every second (after which the parts are set up and the notes struck again), once
// without those changes. The messages are sent between periods, as the program's thread sends them beside
// the audio thread; only the render of each period is timed, in the rendering thread's own CPU time (a page
// faulted in counts, time taken by other programs on the machine does not). Reported: the 99.9th percentile
// and the longest period, in microseconds, beside the period itself.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "core/xg/XgEffectTypes.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

constexpr double kRate = 48000;
constexpr int kPeriod = 64;
constexpr int kPeriodsPerSecond = 750;  // 48,000 / 64
constexpr int kPeriodsPerChange = 75;   // 100 ms
constexpr int kSeconds = 10;            // audio per iteration
constexpr int kFadePeriods = 15;        // 20 ms: a change of type crossfades this long
constexpr double kPeriodMicroseconds = 1e6 * kPeriod / kRate;

using Message = std::vector<std::uint8_t>;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

Message effectType(int low, const XgEffectEntry& type) {
    return {
        0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, std::uint8_t(low), std::uint8_t(type.msb), std::uint8_t(type.lsb),
        0xF7};
}

/// The built-in synthesizer, offline, playing the passage period by period.
class Passage {
  public:
    Passage() : left_(kPeriod), right_(kPeriod) {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = kRate;
        synth_ = std::make_unique<SynthOut>(options);
        synth_->open(0, connection_);
        setUpAndPlay();
    }

    /// What came before a period: nothing, a change of the types or XG System On (with the set-up and
    /// the notes struck again) within the crossfade's 20 ms.
    enum After { kNothing, kTypeChange, kSystemOn };

    /// Renders seconds of the passage, with or without the changes, and appends each period's time (in
    /// microseconds) to times, and what came before it to after.
    void run(bool changes, std::vector<double>& times, std::vector<After>& after) {
        for (int period = 0; period < kSeconds * kPeriodsPerSecond; ++period) {
            ++count_;
            if (changes && count_ % kPeriodsPerSecond == 0) {
                send({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});  // XG System On
                setUpAndPlay();
                last_ = kSystemOn;
                since_ = 0;
            } else if (changes && count_ % kPeriodsPerChange == 0) {
                const auto& variations = kXgVariationTypes;
                const auto& choruses = kXgChorusTypes;
                ++change_;
                send(effectType(0x40, variations[change_ % variations.size()]));
                send(effectType(0x20, choruses[change_ % choruses.size()]));
                last_ = kTypeChange;
                since_ = 0;
            }
            const double began = threadCpuSeconds();
            synth_->render(left_.data(), right_.data(), kPeriod);
            times.push_back(1e6 * (threadCpuSeconds() - began));
            after.push_back(since_++ < kFadePeriods ? last_ : kNothing);
            benchmark::DoNotOptimize(left_.data());
        }
    }

    long clearings() const { return synth_->clearings(); }

  private:
    void send(const Message& m) { connection_->send(m); }

    /// The variation as a system effect; a VL voice on part 1 (the alto saxophone); 16 SoundFont notes on
    /// parts 2 to 5; reverb, chorus and variation sends on every part; all notes struck.
    void setUpAndPlay() {
        send({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7});
        for (const Message& m : {Message{0xB0, 0, 81}, Message{0xB0, 32, 112}, Message{0xC0, 65}}) send(m);
        const std::array<int, 4> programs = {24, 32, 56, 79};  // one SoundFont voice per note
        for (int part = 0; part <= 4; ++part) {
            const auto status = static_cast<std::uint8_t>(0xB0 | part);
            for (int controller : {91, 93, 94}) send({status, std::uint8_t(controller), 64});
            if (part > 0) send({std::uint8_t(0xC0 | part), std::uint8_t(programs[part - 1])});
        }
        send({0x90, 60, 100});
        for (int part = 1; part <= 4; ++part) {
            for (int offset : {0, 4, 7, 12})
                send({std::uint8_t(0x90 | part), std::uint8_t(48 + offset), 100});
        }
    }

    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    std::vector<float> left_, right_;
    long count_ = 0;
    std::size_t change_ = 0;
    After last_ = kNothing;
    int since_ = 1 << 20;  // periods since the last change
};

void periodTimes(benchmark::State& state) {
    const bool changes = state.range(0) == 1;
    Passage passage;
    std::vector<double> times;
    std::vector<Passage::After> after;
    for (auto _ : state) {
        const std::size_t first = times.size();
        passage.run(changes, times, after);
        double seconds = 0;
        for (std::size_t i = first; i < times.size(); ++i) seconds += times[i] * 1e-6;
        state.SetIterationTime(seconds);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))];
    };
    state.counters["period_us"] = kPeriodMicroseconds;
    state.counters["median_us"] = at(0.5);
    state.counters["p99_9_us"] = at(0.999);
    state.counters["max_us"] = sorted.back();
    // The first period that renders sound after the synthesizer is made touches its memory for the first
    // time, and is the longest: shown apart from the rest.
    state.counters["first_period_us"] = times.front();
    state.counters["max_after_first_us"] = *std::max_element(times.begin() + 1, times.end());
    state.counters["max_share_of_period"] = sorted.back() / kPeriodMicroseconds;
    state.counters["clearings"] = static_cast<double>(passage.clearings());
    if (changes) {
        // The longest period in each company: 20 ms after a change of the types, after XG System On, and
        // elsewhere.
        std::array<double, 3> longest{};
        for (std::size_t i = 0; i < times.size(); ++i)
            longest[static_cast<std::size_t>(after[i])] =
                std::max(longest[static_cast<std::size_t>(after[i])], times[i]);
        state.counters["max_after_type_change_us"] = longest[Passage::kTypeChange];
        state.counters["max_after_system_on_us"] = longest[Passage::kSystemOn];
        state.counters["max_elsewhere_us"] = longest[Passage::kNothing];
    }
    state.SetLabel(changes ? "types every 100 ms, System On every second" : "no changes");
}

BENCHMARK(periodTimes)
    ->Name("PeriodOf64FramesAt48k")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keyvora

BENCHMARK_MAIN();
