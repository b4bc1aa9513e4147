#pragma once
// The XG layer's requests carried out on a FluidSynth synthesizer.

#include "core/synth/XgLayer.h"

typedef struct _fluid_synth_t fluid_synth_t;

namespace keyvora {

/// Drives one FluidSynth synthesizer for the XG layer. Every call is one of FluidSynth's thread-safe
/// calls, so the audio thread may render meanwhile.
class FluidXgSynth : public XgSynth {
  public:
    /// soundFontId: the SoundFont the programs are chosen from.
    FluidXgSynth(fluid_synth_t* synth, int soundFontId);

    void noteOn(int channel, int key, int velocity, int pan) override;
    void noteOff(int channel, int key) override;
    void controlChange(int channel, int controller, int value) override;
    void selectProgram(int channel, int bank, int program) override;
    bool hasPreset(int bank, int program) const override;
    void channelPressure(int channel, int value) override;
    void pitchBend(int channel, int value) override;
    void setOffset(int channel, XgGen gen, double value) override;
    void setReverb(const ReverbSetting& setting) override;
    void setChorus(const ChorusSetting& setting) override;
    void reset() override;
    bool otherSysEx(const std::uint8_t* payload, std::size_t size) override;

  private:
    fluid_synth_t* synth_;
    int soundFontId_;
};

}  // namespace keyvora
