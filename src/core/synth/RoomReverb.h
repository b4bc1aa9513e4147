// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer's reverb block: a stereo room of parallel damped comb filters and serial
// all-pass diffusers, set by room size, damping, width and level (the ReverbSetting of each XG reverb
// type). It takes every reverb input the XG signal flow has: the parts' sends and the chorus and
// variation returns.

#include <vector>

#include "core/synth/ReverbSetting.h"

namespace keyvora {

class ClearCounter;

/// A stereo reverb. Made (every delay line sized) before the audio starts; every other call happens on the
/// one thread that renders, and allocates, locks and blocks nothing. Its lines keep their lengths in
/// seconds at any rate.
class RoomReverb {
  public:
    /// How long a change of the room's settings glides.
    static constexpr double kGlideSeconds = 0.01;

    /// clears: counts the blocks silenced as broken (none when null).
    explicit RoomReverb(double sampleRate, ClearCounter* clears = nullptr);

    /// The room; level 0 is no reverb. The first setting applies at once; a later change glides over
    /// kGlideSeconds from the settings reached, so it makes no click.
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
        /// Adds the comb's output for each frame of input to out; the feedback and damping move by their
        /// steps each frame.
        void process(const float* input, float* out, int frames, float feedback, float feedbackStep,
                     float damp, float dampStep);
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
    /// The four values the settings give, as the comb loops and the output take them.
    struct Values {
        float feedback = 0, damp = 0, wetSame = 0, wetCross = 0;
    };

    Side left_, right_;
    std::vector<float> input_;  // the mono input of one block
    Values now_, target_, step_;
    int glideLeft_ = 0;  // frames until now_ reaches target_
    int glideFrames_;
    bool jump_ = true;      // the next set() applies at once
    long quietFrames_ = 0;  // frames in a row of silent input and output
    long settleFrames_;
    ClearCounter* clears_;
};

}  // namespace keyvora
