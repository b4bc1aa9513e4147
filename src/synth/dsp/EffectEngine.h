// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays one of a list of effect types, with a crossfade at each change of type.

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

#include "synth/dsp/EffectTypes.h"
#include "synth/dsp/FaustEffects.h"

namespace keyvora {

class ClearCounter;

/// Every type of the list made, set and sized up front; one plays (or none: muted). A change of type fades
/// the old one out while the new one, silenced, fades in. A stretch whose output is broken (not finite, or
/// absurdly loud) comes out silent, and the types that made it are cleared.
class EffectEngine {
  public:
    /// clears: counts the stretches silenced as broken (none when null).
    EffectEngine(std::span<const EffectPreset> types, double sampleRate, ClearCounter* clears = nullptr);
    ~EffectEngine();

    /// Brings the memory of type `index` (of the types given) into use, and silences every type the
    /// renderer has let go of, on the calling thread (any thread but the one that renders): call it before
    /// select(index) reaches the renderer, which then finds the type silent and ready.
    void prepare(int index);
    /// Plays type `index`; one the list does not have (kXgNoType) mutes the output.
    void select(int index);
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames);
    void reset();
    bool silent() const;

  private:
    static constexpr int kChunk = 256;
    static constexpr int kNone = -2;  // no type waiting (-1 is the muted block)
    /// The index itself, or -1 for one the list does not have.
    int checked(int index) const;
    /// Where each type stands between the renderer and the thread that prepares types.
    enum TypeState : int {
        kClean,     ///< silent and free: the renderer may take it as it is
        kInUse,     ///< the renderer's
        kDirty,     ///< let go of by the renderer, its state still sounding: to be silenced
        kClearing,  ///< being silenced by a preparing thread
    };

    void startFade(int next);
    void render(int index, const float* inL, const float* inR, float* outL, float* outR, int frames);
    /// The renderer takes a type, silent: a type left dirty is silenced here (when no preparing thread
    /// did); false while a preparing thread silences it (the renderer tries again at its next stretch).
    bool take(int index);
    /// The renderer lets go of a type; the next prepare() silences it.
    void release(int index);
    /// Silences every type the renderer has let go of (a preparing thread).
    void tidy();
    /// A stretch with a broken input or output: silence out, the sounding types cleared, counted.
    void silenceBroken(float* outL, float* outR, int frames);

    std::span<const EffectPreset> types_;
    std::vector<std::unique_ptr<FaustEffect>> effects_;
    std::vector<long> tailFrames_;
    std::unique_ptr<std::atomic<int>[]> states_;  // each type's TypeState
    ClearCounter* clears_;
    int active_ = -1;
    int previous_ = -1;
    int pending_ = kNone;
    int fadeFrames_;
    int fadeLeft_ = 0;
    long quietFrames_ = 0;     // frames in a row of silent input
    long outQuietFrames_ = 0;  // frames in a row of silent output
    long gapFrames_;           // the longest silence between two repeats of a type
    std::array<float, kChunk> newL_{}, newR_{}, oldL_{}, oldR_{};
};

}  // namespace keyvora
