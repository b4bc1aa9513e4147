// SPDX-License-Identifier: GPL-3.0-or-later
// The VL part renders without allocating: every model is made before the sound starts. The program
// replaces the global operator new to count what the render asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "synth/vl/VlEngine.h"
#include "synth/vl/VlVoices.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace keyvora {
namespace {

class VlAllocationsAtRate : public testing::TestWithParam<double> {};

// At each output rate, every voice of the table plays, slurs, answers every slider and controller and is
// released, and plays its lowest and highest key with every control at either end, while the allocations
// are counted.
TEST_P(VlAllocationsAtRate, RenderingEveryVoiceWithEveryControlAllocatesNothing) {
    VlEngine engine(GetParam());
    allocations = 0;  // whatever another test of this program left
    std::vector<float> left(256), right(256);
    float loudest = 0;
    const auto render = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            counting = true;
            engine.process(left.data(), right.data(), 256);
            counting = false;
            for (float s : left) loudest = std::max(loudest, std::abs(s));
        }
    };
    for (int low = 0x03; low <= 0x0D; low += 2) engine.vlParameter(low, 0x15 + (low - 3) / 2);
    for (const VlVoiceSpec& voice : vlVoices()) {
        engine.vlProgram(voice.bank, voice.program);
        engine.vlNoteOn(60, 100);
        render(4);
        engine.vlNoteOn(67, 90);  // a slur
        for (int low = 0x04; low <= 0x0E; low += 2) engine.vlParameter(low, 127);
        engine.vlEqDepth(127);
        engine.vlController(2, 100);
        engine.vlController(21, 90);
        engine.vlChannelPressure(60);
        engine.vlPitchBend(12000);
        render(4);
        engine.vlNoteOff(67);
        engine.vlNoteOff(60);
        for (int low = 0x04; low <= 0x0E; low += 2) engine.vlParameter(low, 0);
        render(30);
        engine.vlReset();
        // The lowest and the highest key, with every control at one end and then at the other.
        for (int key : {0, 127}) {
            for (int end : {0, 127}) {
                engine.vlProgram(voice.bank, voice.program);
                for (int low = 0x04; low <= 0x0E; low += 2) engine.vlParameter(low, end);
                engine.vlEqDepth(end);
                engine.vlController(2, end);
                engine.vlController(21, end);
                engine.vlChannelPressure(end);
                engine.vlPitchBend(end == 0 ? 0 : 16383);
                engine.vlNoteOn(key, 127);
                render(8);
                engine.vlNoteOff(key);
                render(8);
                engine.vlReset();
            }
        }
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(loudest, 0.01f) << "the voices were heard";
}

INSTANTIATE_TEST_SUITE_P(Rates, VlAllocationsAtRate, testing::Values(44100.0, 48000.0, 88200.0, 96000.0));

// The counter counts: an allocation inside the counted span is seen.
TEST(VlAllocations, TheCounterSeesAnAllocation) {
    allocations = 0;
    counting = true;
    auto* p = new std::vector<int>(10);
    counting = false;
    delete p;
    EXPECT_GE(allocations.load(), 1);
}

}  // namespace
}  // namespace keyvora
