// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering every effect type allocates nothing: the blocks are made and sized before the audio starts.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/AllocationCounter.h"
#include "synth/dsp/EffectBlocks.h"
#include "synth/dsp/EffectTypes.h"

namespace keyvora {
namespace {

using test::allocations;

TEST(EffectAllocation, RenderingEveryTypeAllocatesNothing) {
    VariationBlock variation(48000.0);
    ChorusBlock chorus(48000.0);
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    for (std::size_t i = 0; i < inL.size(); ++i) inL[i] = inR[i] = (i % 64 < 32) ? 0.4f : -0.4f;

    const long before = allocations.load();
    for (EffectBlock* block : {static_cast<EffectBlock*>(&variation), static_cast<EffectBlock*>(&chorus)}) {
        for (const auto& types : {variationTypes(), chorusTypes()}) {
            for (const EffectPreset& type : types) {
                block->setType(type.msb, type.lsb);
                for (int n = 0; n < 8; ++n)
                    block->process(inL.data(), inR.data(), outL.data(), outR.data(), 512);
            }
        }
        block->setType(0x30, 0);
        block->process(inL.data(), inR.data(), outL.data(), outR.data(), 512);
        block->reset();
        block->process(inL.data(), inR.data(), outL.data(), outR.data(), 300);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace keyvora
