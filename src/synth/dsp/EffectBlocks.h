// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer's own XG effect blocks: the variation block (23 types) and the chorus block
// (chorus, celeste and flanger types). The caller applies the send, return and dry levels.

#include <memory>

namespace keyvora {

class ClearCounter;
class EffectEngine;

/// What the variation and chorus blocks share: a type chosen by its index among the block's types in XG's
/// catalogue of effect types (core/xg/XgEffectTypes.h), played on stereo blocks.
/// Made (and every buffer of every type sized) before the audio starts; every other call happens on the one
/// thread that renders, and allocates, locks and blocks nothing.
class EffectBlock {
  public:
    ~EffectBlock();
    EffectBlock(const EffectBlock&) = delete;
    EffectBlock& operator=(const EffectBlock&) = delete;

    /// The type of that index (xgTypeIndex finds it from the XG number); no type (kXgNoType) mutes the
    /// block's output. A change makes no click.
    void setType(int type);
    /// Brings the memory of that type into use on the calling thread, which is not the one that renders:
    /// call it before the type is set, so that setting it faults in no fresh page.
    void prepareType(int type);
    /// Processes a block of any length: stereo input (the sum of the sends), stereo WET output (overwritten).
    /// A stretch whose output would be broken (not finite, or absurdly loud) is silence, and the block's
    /// state is cleared.
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames);
    /// Silences the state and returns to the start type (XG System On).
    void reset();
    /// True while the block's output is silent for any further silent input (for idle skipping later).
    bool silent() const;

  protected:
    explicit EffectBlock(std::unique_ptr<EffectEngine> engine);

  private:
    std::unique_ptr<EffectEngine> engine_;
};

/// XG's variation effect block, as the built-in synthesizer's renderer runs it: the 23 types of the
/// variation list (parameter 02 01 40), at XG's default parameters; 00 is no effect, 40 (Thru) passes its
/// input on. Start type Delay LCR.
class VariationBlock : public EffectBlock {
  public:
    /// clears: counts the stretches silenced as broken (none when null).
    explicit VariationBlock(double sampleRate, ClearCounter* clears = nullptr);
};

/// XG's chorus block: types 41 (Chorus 1-4), 42 (Celeste 1-4), 43 (Flanger 1-3) with their XG LSBs,
/// at XG's default parameters; flangers with feedback. Type 00 (or 40 "no effect") is none. Start type
/// Chorus 1 (41 00).
class ChorusBlock : public EffectBlock {
  public:
    explicit ChorusBlock(double sampleRate, ClearCounter* clears = nullptr);
};

}  // namespace keyvora
