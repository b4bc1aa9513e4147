// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG layer's requests carried out on a FluidSynth synthesizer.

#include <array>
#include <vector>

#include "core/synth/XgLayer.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_voice_t fluid_voice_t;

namespace keyvora {

class XgMixer;

/// Drives one FluidSynth synthesizer and the mixer behind it for the XG layer. Every call is made on the one
/// thread that sends to the synthesizer: FluidSynth's thread-safe calls, the mixer's atomics, and the
/// values of the voices a note-on has just started or a note-off is about to release (FluidSynth's voices
/// are the sending side's; the audio thread renders from its own copies), so the audio thread may render
/// meanwhile.
class FluidXgSynth : public XgSynth {
  public:
    /// soundFontId: the SoundFont the programs are chosen from; mixer: where FluidSynth's parts are mixed,
    /// with the effect blocks.
    FluidXgSynth(fluid_synth_t* synth, int soundFontId, XgMixer& mixer);

    void noteOn(int channel, int key, int velocity, int pan) override;
    void noteOff(int channel, int key) override;
    void controlChange(int channel, int controller, int value) override;
    void selectProgram(int channel, int bank, int program) override;
    bool hasPreset(int bank, int program) const override;
    void channelPressure(int channel, int value) override;
    void pitchBend(int channel, int value) override;
    void setOffset(int channel, XgGen gen, double value) override;
    void setReverb(const ReverbSetting& setting) override;
    void setPartLevel(int channel, XgPartLevel level, int value) override;
    void setEffectLevel(XgEffectLevel level, int value) override;
    void setChorusType(int type) override;
    void setVariationType(int type) override;
    void reset() override;
    bool otherSysEx(const std::uint8_t* payload, std::size_t size) override;

  private:
    /// The part's pitch envelope, as the XG layer last set it.
    struct PitchEnvelope {
        double level = 0;    // where a note starts, from its pitch, cents
        double shift = 0;    // where a released note's pitch goes, from where it started, cents
        double attack = 0;   // timecents
        double release = 0;  // timecents
        bool acts() const { return level != 0 || shift != 0; }
    };

    /// The voices of the part's key that are on (started and not yet released), in voices_; their count.
    std::size_t voicesOn(int channel, int key);
    /// Gives the part's release shift to the voices of the key that are about to be released.
    void shiftReleasing(int channel, int key);

    fluid_synth_t* synth_;
    int soundFontId_;
    XgMixer& mixer_;
    std::array<PitchEnvelope, 16> pitch_{};
    std::vector<fluid_voice_t*> voices_;  // room for every voice FluidSynth can play at once
};

}  // namespace keyvora
