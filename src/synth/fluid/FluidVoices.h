// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voices of the built-in synthesizer: the XG layer's requests for notes, programs, controllers and
// generator offsets carried out on a FluidSynth synthesizer.

#include <array>
#include <vector>

#include "synth/xg/XgLayer.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_voice_t fluid_voice_t;

namespace keyvora {

/// Drives one FluidSynth synthesizer's voices for the XG layer. Every call is made on the one thread that
/// sends to the synthesizer: FluidSynth's thread-safe calls, and the values of the voices a note-on has just
/// started or a note-off is about to release (FluidSynth's voices are the sending side's; the audio thread
/// renders from its own copies), so the audio thread may render meanwhile.
class FluidVoices : public XgSynth {
  public:
    /// soundFontId: the SoundFont the programs are chosen from.
    FluidVoices(fluid_synth_t* synth, int soundFontId);

    void noteOn(int channel, int key, int velocity, int pan) override;
    void noteOff(int channel, int key) override;
    void controlChange(int channel, int controller, int value) override;
    void selectProgram(int channel, int bank, int program) override;
    bool hasPreset(int bank, int program) const override;
    void channelPressure(int channel, int value) override;
    void pitchBend(int channel, int value) override;
    void setOffset(int channel, XgGen gen, double value) override;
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
    std::array<PitchEnvelope, 16> pitch_{};
    std::vector<fluid_voice_t*> voices_;  // room for every voice FluidSynth can play at once
};

}  // namespace keyvora
