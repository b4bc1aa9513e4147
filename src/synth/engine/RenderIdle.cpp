// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/engine/RenderIdle.h"

#include <cmath>

namespace keyvora {

RenderIdle::RenderIdle(double sampleRate, int block, double holdSeconds)
    : block_(block > 0 ? block : 1), holdFrames_(std::lround(sampleRate * holdSeconds)) {}

bool RenderIdle::skip(int frames) {
    // Taken before the stretch renders: a message that comes later stays for the next stretch.
    if (woken_.load(std::memory_order_relaxed) && woken_.exchange(false, std::memory_order_acquire)) {
        quietFrames_ = 0;
        idle_.store(false, std::memory_order_relaxed);
        return false;
    }
    if (!idle_.load(std::memory_order_relaxed) || frames % block_ != 0) return false;
    skipped_.store(skipped_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    return true;
}

void RenderIdle::rendered(bool silent, int frames) {
    quietFrames_ = silent ? quietFrames_ + frames : 0;
    if (quietFrames_ >= holdFrames_) idle_.store(true, std::memory_order_relaxed);
}

}  // namespace keyvora
