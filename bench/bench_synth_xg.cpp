// What the XG layer costs the built-in synthesizer: the same 32-voice passage rendered by FluidSynth
// alone (its own message calls, its own output) and through Keyvora's built-in synthesizer (every message
// read by the XG layer, the output through the limiter). The difference is the layer's overhead.

#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "backends/synth/SynthOut.h"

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
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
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

  private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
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
    void send(const Message& m) { connection_->send(m.data(), m.size()); }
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

}  // namespace
}  // namespace keyvora

BENCHMARK_MAIN();
