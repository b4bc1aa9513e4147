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

  private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0;
        float process(float input, float feedback, float damp);
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
        float process(float input);
    };
    struct Side {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
        float process(float input, float feedback, float damp);
    };

    Side left_, right_;
    float feedback_ = 0, damp_ = 0, wetSame_ = 0, wetCross_ = 0;
};

}  // namespace keyvora
