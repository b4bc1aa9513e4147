// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the built-in synthesizer may stop rendering: nothing it has been told since the hold time began has
// made a sound, and nothing still sounds.

#include <atomic>

namespace keyvora {

/// The renderer's idle state. Any thread that hands the synthesizer a message wakes it; the one thread that
/// renders asks before each stretch whether to render and reports after it whether the stretch was silent.
/// Idle begins once every stretch of a hold time (counted from the last message, so a note whose sound
/// starts late is not missed) was silent; the first message after it renders again at once. Nothing here
/// allocates, locks or waits.
class RenderIdle {
  public:
    /// Long enough for a voice's delayed start and a sample's silent lead-in.
    static constexpr double kHoldSeconds = 1.0;

    /// `block`: the renderer's own block. Only stretches of whole blocks are skipped, so that a renderer
    /// that starts a note at its next block (FluidSynth) keeps its grid, and a note after a rest sounds at
    /// the very frame it would have sounded at without one.
    explicit RenderIdle(double sampleRate, int block = 1, double holdSeconds = kHoldSeconds);

    // ---- any thread ----
    /// A message has reached the synthesizer (call it after the message is handed over).
    void wake() { woken_.store(true, std::memory_order_release); }
    /// True while the renderer skips.
    bool idle() const { return idle_.load(std::memory_order_relaxed); }
    /// The frames written as silence without rendering, since the start.
    long skippedFrames() const { return skipped_.load(std::memory_order_relaxed); }

    // ---- the rendering thread ----
    /// Before a stretch of frames: true when it need not be rendered (the caller writes silence).
    bool skip(int frames);
    /// After a rendered stretch of frames: whether nothing sounded in it and nothing is left to sound.
    void rendered(bool silent, int frames);

  private:
    int block_;
    long holdFrames_;
    long quietFrames_ = 0;  // silent frames in a row since the last message or sound
    std::atomic<bool> woken_{false};
    std::atomic<bool> idle_{false};
    std::atomic<long> skipped_{0};
};

}  // namespace keyvora
