// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering every effect type allocates nothing: the blocks are made and sized before the audio starts.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/xg/XgEffectTypes.h"
#include "support/AllocationCounter.h"
#include "synth/dsp/EffectBlocks.h"
#include "synth/dsp/EffectTypes.h"

namespace keyvora {
namespace {

using test::allocations;

// Puts one variation block and one chorus block through the types of both XG tables and compares
// the allocation count before and after. Type lookups, type changes and the reset fall inside the
// counted stretch, so they may not allocate either.
TEST(EffectAllocation, RenderingEveryTypeAllocatesNothing) {
    VariationBlock variation(48000.0);
    ChorusBlock chorus(48000.0);
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    // A square wave with a period of 64 frames, 750 Hz at 48000, equal on both sides.
    for (std::size_t i = 0; i < inL.size(); ++i) inL[i] = inR[i] = (i % 64 < 32) ? 0.4f : -0.4f;

    // Read once the blocks and buffers exist, so that their own allocations stay out of the
    // difference.
    const long before = allocations.load();
    for (auto [block, kind] : {std::pair<EffectBlock*, XgBlock>{&variation, XgBlock::Variation},
                               std::pair<EffectBlock*, XgBlock>{&chorus, XgBlock::Chorus}}) {
        // Both tables go to each block, so the lookup also gets numbers from the other kind's
        // table.
        for (const auto& types : {std::span<const XgEffectEntry>(kXgVariationTypes),
                                  std::span<const XgEffectEntry>(kXgChorusTypes)}) {
            for (const XgEffectEntry& type : types) {
                block->setType(xgTypeIndex(kind, type.msb, type.lsb));
                // 8 calls of 512 frames make 4096, about 85 ms of sound per type.
                for (int n = 0; n < 8; ++n)
                    block->process(inL.data(), inR.data(), outL.data(), outR.data(), 512);
            }
        }
        block->setType(xgTypeIndex(kind, 0x30, 0));
        block->process(inL.data(), inR.data(), outL.data(), outR.data(), 512);
        block->reset();
        block->process(inL.data(), inR.data(), outL.data(), outR.data(), 300);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace keyvora
