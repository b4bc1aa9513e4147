// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer's engine: everything that turns MIDI bytes into sound, without an audio output.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/midi/MidiOutPort.h"
#include "synth/dsp/OutputGuard.h"
#include "synth/dsp/XgMixer.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace keyvora {

class FluidVoices;
class PeakLimiter;
class RenderIdle;
class VlEngine;
class XgLayer;

/// Owns the XG receiver (XgLayer), the voices (FluidSynth, one stereo pair per part, its own reverb and
/// chorus off), the VL part, the mixer with its effect blocks, the limiter and the rest state, all made at
/// one rate. receive() runs on the one thread that sends messages, render() on the one thread that renders;
/// the two may run at once. render() allocates, locks and waits for nothing.
class SynthEngine {
  public:
    /// An engine with nothing made yet: load() makes it.
    SynthEngine();
    /// Frees the synthesizer and its settings; whatever renders from it (an audio output) has stopped.
    ~SynthEngine();

    /// Makes the synthesizer for rate and loads the SoundFont: kOk, else kSynthFailed or kNoSoundFont with
    /// the cause in detail. FluidSynth keeps a rate within its own range; everything follows the rate it
    /// took.
    MidiResult load(const std::string& soundFont, double rate, std::string& detail);

    /// Takes one complete message (a channel message, a system-exclusive message from F0 to F7, FF for a
    /// full reset; system real-time and common messages are taken and do nothing). False when the bytes
    /// are no message it takes. Every message it reads wakes it from rest.
    bool receive(std::span<const std::uint8_t> bytes);

    /// Renders frames of stereo sound into left and right (overwritten), a stretch at a time; a stretch in
    /// which nothing can sound is written as silence without rendering. False when FluidSynth failed.
    bool render(float* left, float* right, int frames);

    const RenderIdle& idle() const { return *idle_; }
    /// Every clearing of a broken output: the mixer's stages and the VL voices alike.
    long clearings() const;
    double rate() const { return rate_; }
    /// The FluidSynth settings the synthesizer was made from; an audio output is made from them too.
    fluid_settings_t* settings() const { return settings_; }

  private:
    /// Renders the parts one by one, mixes them with the effect blocks into left and right (overwritten),
    /// limits them, and tells the idle state whether anything still sounds.
    bool renderStretch(float* left, float* right, int frames);

    // FluidSynth's handles, freed by the destructor; the unique_ptr members keep the engine from being
    // copied.
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    double rate_ = 0;
    ClearCounter clears_;  // every stage's clearings after a broken output; outlives them all
    std::unique_ptr<PeakLimiter> limiter_;  // used only by the thread that renders
    std::unique_ptr<RenderIdle> idle_;      // woken by every message; asked by the thread that renders
    std::unique_ptr<XgMixer> mixer_;
    std::array<float*, 2 * XgMixer::kParts> partBuffers_{};  // the mixer's part buffers, left and right
    std::unique_ptr<FluidVoices> voices_;
    std::unique_ptr<VlEngine> vl_;  // the parts whose bank MSB is 81
    std::unique_ptr<XgLayer> xg_;   // every message goes through the XG layer
};

}  // namespace keyvora
