// SPDX-License-Identifier: GPL-3.0-or-later
// What the XG layer costs the built-in synthesizer: the same 32-voice passage rendered by FluidSynth
// alone (its own message calls, its own output) and through Keyvora's built-in synthesizer (every message
// read by the XG layer, the output through the limiter). The difference is the layer's overhead.
// And what the effect section costs: 16 notes with reverb, chorus and variation all in use, through the
// built-in synthesizer (each part rendered on its own, mixed, the three effect blocks) against the same
// notes through FluidSynth's one stereo output with its own reverb and chorus and the limiter, the way the
// built-in synthesizer rendered before it had an effect section of its own.

#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "core/xg/XgEffectTypes.h"
#include "synth/dsp/PeakLimiter.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 512;  // frames per render call, as an audio output asks for them
constexpr int kBlocks = 94;  // about one second of sound per iteration
constexpr int kParts = 8;
constexpr int kNotesPerPart = 4;  // four-note chords on eight parts: 32 notes
// Programs with one voice per note in the SoundFont, so that 32 notes are 32 voices.
constexpr std::array<int, kParts> kPrograms = {24, 25, 32, 33, 56, 57, 58, 79};
constexpr std::array<int, kNotesPerPart> kChord = {0, 4, 7, 12};

using Message = std::vector<std::uint8_t>;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

/// The parts' set-up, sent once: a program, volume, pan and reverb send per part.
std::vector<Message> partSetUp() {
    std::vector<Message> messages;
    for (int part = 0; part < kParts; ++part) {
        const auto status = static_cast<std::uint8_t>(part);
        messages.push_back({std::uint8_t(0xC0 | status), std::uint8_t(kPrograms[part])});
        messages.push_back({std::uint8_t(0xB0 | status), 7, 100});
        messages.push_back({std::uint8_t(0xB0 | status), 10, std::uint8_t(16 + part * 12)});
        messages.push_back({std::uint8_t(0xB0 | status), 91, 40});
    }
    return messages;
}

/// The passage: a held chord on each part.
std::vector<Message> passageStart() {
    std::vector<Message> messages;
    for (int part = 0; part < kParts; ++part) {
        const auto status = static_cast<std::uint8_t>(part);
        for (int offset : kChord)
            messages.push_back({std::uint8_t(0x90 | status), std::uint8_t(48 + part * 2 + offset), 100});
    }
    return messages;
}

/// After the passage: all sound off on each part, so that every pass starts from silence.
std::vector<Message> passageEnd() {
    std::vector<Message> messages;
    for (int part = 0; part < kParts; ++part) messages.push_back({std::uint8_t(0xB0 | part), 120, 0});
    return messages;
}

/// FluidSynth alone, set up as the built-in synthesizer sets it up.
class PlainFluidSynth {
  public:
    PlainFluidSynth() {
        settings_ = new_fluid_settings();
        fluid_settings_setstr(settings_, "synth.midi-bank-select", "xg");
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setnum(settings_, "synth.gain", 0.85);
        synth_ = new_fluid_synth(settings_);
        fluid_synth_sfload(synth_, findSoundFont("/usr/share/sounds/sf2").c_str(), 1);
    }
    ~PlainFluidSynth() {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    void send(const Message& m) {
        const int channel = m[0] & 0x0F;
        switch (m[0] & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, channel, m[1]);
                break;
            case 0x90:
                fluid_synth_noteon(synth_, channel, m[1], m[2]);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, channel, m[1], m[2]);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, channel, m[1]);
                break;
            default:
                break;
        }
    }
    void render(float* left, float* right) {
        fluid_synth_write_float(synth_, kBlock, left, 0, 1, right, 0, 1);
    }
    int voices() { return fluid_synth_get_active_voice_count(synth_); }

  protected:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
};

/// The built-in synthesizer's rendering before its effect section: FluidSynth's reverb ("Hall 1") and
/// chorus ("Chorus 1") mixed into its one stereo output, then the limiter.
class FluidSynthOwnEffects : public PlainFluidSynth {
  public:
    FluidSynthOwnEffects() {
        fluid_synth_set_reverb_group_roomsize(synth_, -1, 0.72);
        fluid_synth_set_reverb_group_damp(synth_, -1, 0.30);
        fluid_synth_set_reverb_group_width(synth_, -1, 1.0);
        fluid_synth_set_reverb_group_level(synth_, -1, 0.70);
        fluid_synth_set_chorus_group_nr(synth_, -1, 3);
        fluid_synth_set_chorus_group_level(synth_, -1, 1.2);
        fluid_synth_set_chorus_group_speed(synth_, -1, 0.45);
        fluid_synth_set_chorus_group_depth(synth_, -1, 6.0);
    }
    void render(float* left, float* right) {
        std::fill(left, left + kBlock, 0.0f);
        std::fill(right, right + kBlock, 0.0f);
        float* out[] = {left, right};
        float* effects[] = {left, right, left, right};
        fluid_synth_process(synth_, kBlock, 4, effects, 2, out);
        limiter_.process(left, right, kBlock);
    }

  private:
    PeakLimiter limiter_{kRate};
};

/// Keyvora's built-in synthesizer, rendering offline.
class BuiltInSynth {
  public:
    BuiltInSynth() {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = kRate;
        synth_ = std::make_unique<SynthOut>(options);
        synth_->open(0, connection_);
    }
    void send(const Message& m) { connection_->send(m); }
    void render(float* left, float* right) { synth_->render(left, right, kBlock); }
    int voices() { return -1; }

  private:
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
};

/// Renders the passage once: the held chords for about a second, then silence. The time is the rendering
/// thread's own CPU time, which other programs on the machine do not inflate.
template <typename Synth>
double renderOnce(Synth& synth, std::vector<float>& left, std::vector<float>& right, int& voices) {
    static const std::vector<Message> start = passageStart(), end = passageEnd();
    const auto began = threadCpuSeconds();
    for (const Message& m : start) synth.send(m);
    for (int block = 0; block < kBlocks; ++block) {
        synth.render(left.data(), right.data());
        benchmark::DoNotOptimize(left.data());
    }
    const double seconds = threadCpuSeconds() - began;
    voices = synth.voices();
    for (const Message& m : end) synth.send(m);
    for (int block = 0; block < 8; ++block) synth.render(left.data(), right.data());
    return seconds;
}

template <typename Synth>
void renderPassage(benchmark::State& state) {
    Synth synth;
    std::vector<float> left(kBlock), right(kBlock);
    for (const Message& m : partSetUp()) synth.send(m);
    int voices = 0;
    for (auto _ : state) state.SetIterationTime(renderOnce(synth, left, right, voices));
    if (voices >= 0) state.counters["voices"] = voices;
}

/// Both in turn, pass after pass, so that the machine's changing load falls on both alike; reports the
/// XG layer's overhead in percent of FluidSynth's own time.
void xgLayerOverhead(benchmark::State& state) {
    PlainFluidSynth plain;
    BuiltInSynth builtIn;
    std::vector<float> left(kBlock), right(kBlock);
    for (const Message& m : partSetUp()) {
        plain.send(m);
        builtIn.send(m);
    }
    double plainSeconds = 0, builtInSeconds = 0;
    int voices = 0, unused = 0;
    for (auto _ : state) {
        const double a = renderOnce(plain, left, right, voices);
        const double b = renderOnce(builtIn, left, right, unused);
        plainSeconds += a;
        builtInSeconds += b;
        state.SetIterationTime(a + b);
    }
    state.counters["voices"] = voices;
    state.counters["fluidsynth_ms"] = 1000 * plainSeconds / state.iterations();
    state.counters["xg_layer_ms"] = 1000 * builtInSeconds / state.iterations();
    state.counters["overhead_pct"] = 100 * (builtInSeconds - plainSeconds) / plainSeconds;
}

/// 16 notes (two on each of eight parts) with reverb, chorus and variation sends on every part; the
/// variation switched on, with the type of the benchmark's argument.
std::vector<Message> effectSetUp(int variationType) {
    std::vector<Message> messages = {
        {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, std::uint8_t(variationType >> 8),
         std::uint8_t(variationType & 0x7F), 0xF7},
        {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7}};
    for (int part = 0; part < kParts; ++part) {
        const auto status = static_cast<std::uint8_t>(0xB0 | part);
        messages.push_back({std::uint8_t(0xC0 | part), std::uint8_t(kPrograms[part])});
        for (std::uint8_t controller : {91, 93, 94}) messages.push_back({status, controller, 64});
    }
    return messages;
}

std::vector<Message> sixteenNotes() {
    std::vector<Message> messages;
    for (int part = 0; part < kParts; ++part) {
        for (int offset : {0, 7})
            messages.push_back({std::uint8_t(0x90 | part), std::uint8_t(48 + part * 2 + offset), 100});
    }
    return messages;
}

/// Both in turn, pass after pass: the effect section's whole render against the render before it.
void effectSectionCost(benchmark::State& state) {
    FluidSynthOwnEffects before;
    BuiltInSynth builtIn;
    std::vector<float> left(kBlock), right(kBlock);
    for (const Message& m : effectSetUp(static_cast<int>(state.range(0)))) {
        before.send(m);
        builtIn.send(m);
    }
    const std::vector<Message> notes = sixteenNotes(), end = passageEnd();
    const auto once = [&](auto& synth) {
        const double began = threadCpuSeconds();
        for (const Message& m : notes) synth.send(m);
        for (int block = 0; block < kBlocks; ++block) {
            synth.render(left.data(), right.data());
            benchmark::DoNotOptimize(left.data());
        }
        const double seconds = threadCpuSeconds() - began;
        for (const Message& m : end) synth.send(m);
        for (int block = 0; block < 8; ++block) synth.render(left.data(), right.data());
        return seconds;
    };
    double beforeSeconds = 0, builtInSeconds = 0;
    for (auto _ : state) {
        const double a = once(before);
        const double b = once(builtIn);
        beforeSeconds += a;
        builtInSeconds += b;
        state.SetIterationTime(a + b);
    }
    const double audioSeconds = kBlocks * kBlock / kRate * static_cast<double>(state.iterations());
    state.counters["before_pct_core"] = 100 * beforeSeconds / audioSeconds;
    state.counters["now_pct_core"] = 100 * builtInSeconds / audioSeconds;
    state.counters["ratio"] = builtInSeconds / beforeSeconds;
}

BENCHMARK(renderPassage<PlainFluidSynth>)
    ->Name("FluidSynthAlone")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(renderPassage<BuiltInSynth>)
    ->Name("ThroughTheXgLayer")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(xgLayerOverhead)
    ->Name("XgLayerOverhead")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(10);
// No variation type (00: the block idle), then every type of the variation list, Delay LCR (the type after
// XG System On) first.
void everyVariationType(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(0x0000);
    for (const XgEffectEntry& type : kXgVariationTypes) benchmark->Arg(type.msb << 8 | type.lsb);
}
BENCHMARK(effectSectionCost)
    ->Name("EffectSectionCost")
    ->Apply(everyVariationType)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5);

}  // namespace
}  // namespace keyvora

BENCHMARK_MAIN();
