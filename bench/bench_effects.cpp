// SPDX-License-Identifier: GPL-3.0-or-later
// What each effect type of the built-in synthesizer's variation and chorus blocks costs: stereo noise at
// 48 kHz in blocks of 256 frames. The "core_%" counter is the share of one core the type takes in real time
// (in percent; Google Benchmark prints an inverted rate with a seconds suffix).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/xg/XgEffectTypes.h"
#include "synth/dsp/EffectBlocks.h"

namespace keyvora {
namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 256;

template <typename Block>
void renderType(benchmark::State& state, int type) {
    Block block(kRate);
    block.setType(type);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    std::uint32_t seed = 1;
    for (int i = 0; i < kBlock; ++i) {
        seed = seed * 1664525u + 1013904223u;
        inL[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        inR[i] = -inL[i];
    }
    for (int i = 0; i < 20; ++i) block.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
    for (auto _ : state) {
        block.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["core_%"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerTypes() {
    for (int index = 0; index < static_cast<int>(kXgVariationTypes.size()); ++index) {
        const XgEffectEntry& type = kXgVariationTypes[static_cast<std::size_t>(index)];
        char name[48];
        std::snprintf(name, sizeof name, "Variation/%02X_%02X", type.msb, type.lsb);
        benchmark::RegisterBenchmark(name,
                                     [index](benchmark::State& s) { renderType<VariationBlock>(s, index); });
    }
    for (int index = 0; index < static_cast<int>(kXgChorusTypes.size()); ++index) {
        const XgEffectEntry& type = kXgChorusTypes[static_cast<std::size_t>(index)];
        char name[48];
        std::snprintf(name, sizeof name, "Chorus/%02X_%02X", type.msb, type.lsb);
        benchmark::RegisterBenchmark(name,
                                     [index](benchmark::State& s) { renderType<ChorusBlock>(s, index); });
    }
}

}  // namespace
}  // namespace keyvora

int main(int argc, char** argv) {
    keyvora::registerTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
