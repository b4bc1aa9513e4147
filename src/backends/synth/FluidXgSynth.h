// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG layer's requests carried out on a FluidSynth synthesizer.

#include <array>

#include "core/synth/XgLayer.h"

typedef struct _fluid_synth_t fluid_synth_t;

namespace keyvora {

class XgMixer;

/// Drives one FluidSynth synthesizer and the mixer behind it for the XG layer. Every call is one of
/// FluidSynth's thread-safe calls or sets the mixer's atomics, so the audio thread may render meanwhile.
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
    void setChorusType(int msb, int lsb) override;
    void setVariationType(int msb, int lsb) override;
    void reset() override;
    bool otherSysEx(const std::uint8_t* payload, std::size_t size) override;

  private:
    /// Sets the part's release shift controllers.
    void sendShift(int channel);

    fluid_synth_t* synth_;
    int soundFontId_;
    XgMixer& mixer_;
    std::array<std::array<std::uint8_t, 128>, 16> places_{};  // each key's place, from its note-on
    std::array<int, 16> shifts_{};                            // each part's release shift, in 10-cent steps
};

}  // namespace keyvora
