// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The generated DSP classes of the effect families, made by family and set by their entries' labels.

#include <cstddef>
#include <memory>
#include <mutex>

#include "synth/dsp/EffectTypes.h"

class dsp;

namespace keyvora {

/// One effect family's DSP, made and sized for a sample rate, with its entries found by label.
class FaustEffect {
  public:
    FaustEffect(EffectFamily family, int sampleRate);
    ~FaustEffect();
    FaustEffect(const FaustEffect&) = delete;
    FaustEffect& operator=(const FaustEffect&) = delete;

    /// Sets the entry with this label; a label the family does not have is a fault in the type table.
    void set(const char* label, float value);
    /// Silences the state (the delay lines and filters); allocates nothing.
    void clear();
    /// Brings the state's pages into memory (writing its silent state) the first time it is called, so
    /// that the thread that renders never meets a fresh page. Call it on any thread before the effect's
    /// first compute(); later calls do nothing.
    void prepare();
    /// Stereo in, stereo out, frames at most as long as the caller's buffers.
    void compute(const float* inL, const float* inR, float* outL, float* outR, int frames);

    /// Gives a generated DSP object's pages back (see makeDsp).
    struct Release {
        std::size_t bytes = 0;
        void operator()(::dsp* dsp) const;
    };

  private:
    std::unique_ptr<::dsp, Release> dsp_;
    struct Entries;
    std::unique_ptr<Entries> entries_;
    std::once_flag prepared_;
};

}  // namespace keyvora
