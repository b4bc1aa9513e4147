// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the built-in synthesizer's MIDI input: the input's bytes choose a stream of messages
// (as the seeded stream test draws them) sent to an offline synthesizer between short renders. Whatever
// it is sent, nothing crashes or hangs, every sample is finite and under full scale once limited. Built
// with clang when configured with -DKEYVORA_FUZZ=ON:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKEYVORA_FUZZ=ON -DKEYVORA_SANITIZE=ON
//   ninja -C build/fuzz fuzz_synth_midi && build/fuzz/tests/synth/engine/fuzz_synth_midi -runs=1000000

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/RandomMidi.h"
#include "synth/output/SynthOut.h"

namespace {

using namespace keyvora;

/// One synthesizer for the whole run (loading the SoundFont takes far longer than an input). It carries its
/// state from one input to the next, as one long stream would: a reset (XG System On, GM On) costs far more
/// than the messages, so an input resets only when it says so.
struct Synth {
    Synth() {
        SynthOut::Options options;
        options.offline = true;
        synth = std::make_unique<SynthOut>(options);
        if (synth->open(0, connection) != midierr::kOk) std::abort();
    }
    void send(const std::vector<std::uint8_t>& m) { connection->send(m); }
    void render(int frames) {
        if (!synth->render(left.data(), right.data(), frames)) std::abort();
        for (int i = 0; i < frames; ++i) {
            const float l = left[static_cast<std::size_t>(i)], r = right[static_cast<std::size_t>(i)];
            if (!std::isfinite(l) || !std::isfinite(r) || std::abs(l) >= 1.0f || std::abs(r) >= 1.0f)
                std::abort();
        }
    }
    std::unique_ptr<SynthOut> synth;
    std::unique_ptr<OutputConnection> connection;
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Synth synth;
    // The input is read as the random source: each draw takes the next byte (zero once it is used up).
    std::size_t at = 0;
    const test::Draw draw = [&](int n) {
        const int value = at < size ? data[at] : 0;
        ++at;
        return value % n;
    };
    for (int messages = 0; at < size && messages < 64; ++messages) {
        synth.send(test::randomMidiMessage(draw));
        if (draw(4) == 0) synth.render(64 << draw(4));
    }
    synth.render(64);
    return 0;
}
