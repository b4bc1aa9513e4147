// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer's reverb block: a stereo room of parallel damped comb filters and serial
// all-pass diffusers, set by room size, damping, width and level (the ReverbSetting of each XG reverb
// type). It takes every reverb input the XG signal flow has: the parts' sends and the chorus and
// variation returns.

#include <vector>

#include "core/synth/XgLayer.h"

namespace keyvora {

/// A stereo reverb. Made (every delay line sized) before the audio starts; every other call happens on the
/// one thread that renders, and allocates, locks and blocks nothing.
class RoomReverb {
  public:
    explicit RoomReverb(double sampleRate);

    /// The room; level 0 is no reverb.
    void set(const ReverbSetting& setting);
    /// Processes frames: stereo input (the sum of the sends), stereo wet output (overwritten).
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames);
    /// Silences the room.
    void clear();
    /// True once the input has been silent and the output below -120 dBFS for longer than the room's
    /// longest line: its state has died away and, while the input stays silent, it need not run.
    bool silent() const { return quietFrames_ >= settleFrames_; }

  private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0;
        /// Adds the comb's output for each frame of input to out.
        void process(const float* input, float* out, int frames, float feedback, float damp);
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
        /// Passes the frames through in place.
        void process(float* samples, int frames);
    };
    struct Side {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
        std::vector<float> out;  // the side's sound before the width, one block
    };
    static constexpr int kBlock = 256;  // frames processed at once

    Side left_, right_;
    std::vector<float> input_;  // the mono input of one block
    float feedback_ = 0, damp_ = 0, wetSame_ = 0, wetCross_ = 0;
    long quietFrames_ = 0;  // frames in a row of silent input and output
    long settleFrames_;
};

}  // namespace keyvora
