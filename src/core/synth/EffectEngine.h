// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays one of a list of effect types, with a crossfade at each change of type.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "core/synth/EffectTypes.h"
#include "core/synth/FaustEffects.h"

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

    /// Brings the memory of the type that select(msb, lsb) would choose into use, on the calling thread
    /// (any thread but the one that renders): call it before that select() reaches the renderer.
    void prepare(int msb, int lsb);
    void select(int msb, int lsb);
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames);
    void reset();
    bool silent() const;

  private:
    static constexpr int kChunk = 256;
    static constexpr int kNone = -2;  // no type waiting (-1 is the muted block)
    int find(int msb, int lsb) const;
    void startFade(int next);
    void render(int index, const float* inL, const float* inR, float* outL, float* outR, int frames);
    /// Silences a type that has played since it was last silenced.
    void clearType(int index);
    /// A stretch with a broken input or output: silence out, the sounding types cleared, counted.
    void silenceBroken(float* outL, float* outR, int frames);

    std::span<const EffectPreset> types_;
    std::vector<std::unique_ptr<FaustEffect>> effects_;
    std::vector<long> tailFrames_;
    std::vector<char> played_;  // each type has computed since it was last cleared (the renderer's)
    ClearCounter* clears_;
    int active_ = 0;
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
