#pragma once
// The built-in synthesizer's own XG effect blocks: the variation block (23 types) and the chorus block
// (chorus, celeste and flanger types). The caller applies the send, return and dry levels.

#include <memory>

namespace keyvora {

/// XG's variation effect block, as the built-in synthesizer's renderer runs it. Made (and every buffer of
/// every type sized) before the audio starts; every other call happens on the one thread that renders, and
/// allocates, locks and blocks nothing.
class VariationBlock {
  public:
    explicit VariationBlock(double sampleRate);
    ~VariationBlock();
    VariationBlock(const VariationBlock&) = delete;
    VariationBlock& operator=(const VariationBlock&) = delete;

    /// The XG variation type (parameter 02 01 40, MSB and LSB). An unknown LSB plays the type's first one
    /// (LSB 0); an unknown MSB mutes the block's output; 00 is no effect. A change makes no click.
    void setType(int msb, int lsb);
    /// Processes a block of any length: stereo input (the sum of the sends), stereo WET output (overwritten).
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames);
    /// Silences the state and returns to the start type Delay LCR (XG System On).
    void reset();
    /// True while the block's output is silent for any further silent input (for idle skipping later).
    bool silent() const;

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

/// XG's chorus block: types 41 (Chorus 1-4), 42 (Celeste 1-4), 43 (Flanger 1-3) with their XG LSBs,
/// at XG's default parameters; flangers with feedback. Same rules; type 00 (or 40 "no effect") is none.
class ChorusBlock {
  public:
    explicit ChorusBlock(double sampleRate);
    ~ChorusBlock();
    ChorusBlock(const ChorusBlock&) = delete;
    ChorusBlock& operator=(const ChorusBlock&) = delete;

    /// The XG chorus type (parameter 02 01 20, MSB and LSB); unknown LSB plays LSB 0, unknown MSB mutes.
    void setType(int msb, int lsb);
    /// Processes a block of any length: stereo input (the sum of the sends), stereo WET output (overwritten).
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames);
    /// Silences the state and returns to the start type Chorus 1 (XG System On).
    void reset();
    /// True while the block's output is silent for any further silent input.
    bool silent() const;

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace keyvora
