// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG part of the built-in synthesizer: it reads the bytes an XG tone generator would receive (parameter
// changes, effect types, the vibrato parameter numbers, controllers and notes) and turns them into what a
// SoundFont synthesizer can do: generator offsets per part, reverb and chorus settings, transposed and
// re-weighted notes. It knows nothing of FluidSynth: the voices (an XgSynth) and the mixer (an
// XgEffectTarget) carry its requests out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "synth/dsp/ReverbSetting.h"
#include "synth/vl/VlVoices.h"
#include "synth/xg/XgEffects.h"
#include "synth/xg/XgPart.h"

namespace keyvora {

/// SoundFont generators the XG layer offsets per part (units as in a SoundFont: cents, timecents,
/// centibels).
enum class XgGen : std::uint8_t {
    FilterCutoff,       ///< cents
    FilterQ,            ///< centibels
    Attack,             ///< volume envelope, timecents
    Decay,              ///< volume envelope, timecents
    Release,            ///< volume envelope, timecents
    Attenuation,        ///< centibels
    VibratoRate,        ///< vibrato and modulation LFO frequency, cents
    VibratoDepth,       ///< vibrato LFO to pitch, cents
    VibratoDelay,       ///< vibrato LFO delay, timecents
    WheelPitch,         ///< modulation LFO to pitch, cents
    WheelFilter,        ///< modulation LFO to filter cutoff, cents
    WheelAmplitude,     ///< modulation LFO to volume, centibels
    PitchEnvelope,      ///< modulation envelope to pitch, cents
    PitchEnvAttack,     ///< the pitch envelope's attack, timecents (not an offset: the time itself)
    PitchEnvRelease,    ///< the pitch envelope's release, timecents (not an offset: the time itself)
    PitchOffset,        ///< coarse tune, cents
    PitchReleaseShift,  ///< where a released note's pitch goes, from where its pitch envelope began, cents
    Count
};
constexpr std::size_t kXgGenCount = static_cast<std::size_t>(XgGen::Count);

/// What the XG layer asks of the synthesizer's voices (the mixer with the effect blocks is an
/// XgEffectTarget of its own).
class XgSynth {
  public:
    virtual ~XgSynth() = default;
    /// pan: −64 (left) to 63 (right) for this note alone; 0 keeps the part's pan.
    virtual void noteOn(int channel, int key, int velocity, int pan) = 0;
    virtual void noteOff(int channel, int key) = 0;
    virtual void controlChange(int channel, int controller, int value) = 0;
    /// Selects a SoundFont bank (128 for drum kits) and program.
    virtual void selectProgram(int channel, int bank, int program) = 0;
    virtual bool hasPreset(int bank, int program) const = 0;
    virtual void channelPressure(int channel, int value) = 0;
    virtual void pitchBend(int channel, int value) = 0;
    /// Sets one generator offset of a part; it acts on sounding notes too.
    virtual void setOffset(int channel, XgGen gen, double value) = 0;
    /// Silences every voice and returns every part and controller to its start state.
    virtual void reset() = 0;
    /// A system-exclusive message the XG layer does not take (GM, GS, tuning); payload without F0 and F7.
    virtual bool otherSysEx(const std::uint8_t* payload, std::size_t size) = 0;
};

/// The generator offsets a part's XG state stands for.
std::array<double, kXgGenCount> xgOffsets(const XgPart& part);

/// The XG velocity curve: velocity sense depth (64 = as played) and offset (64 = none), 1 to 127.
int xgVelocity(int velocity, int depth, int offset);

/// The portamento time, in milliseconds, of controller 5's value.
int portamentoMilliseconds(int value);

/// Reads the bytes of an XG tone generator and drives the voices (an XgSynth) and the mixer (an
/// XgEffectTarget) with them.
class XgLayer {
  public:
    XgLayer(XgSynth& synth, XgEffectTarget& mixer, std::uint32_t seed = 1);

    /// Takes one complete message (a channel message, a system-exclusive message from F0 to F7, or FF for
    /// a full reset). False when the bytes are not a message.
    bool receive(const std::uint8_t* bytes, std::size_t size);

    /// Puts the synthesizer and the layer into the XG start state (XG System On).
    void reset();

    /// The physical models that play the parts whose bank MSB is 81, with the VL parameters; without
    /// them such a part plays the SoundFont.
    void attachVl(VlSynth* vl) { vl_ = vl; }

    const XgPart& part(int channel) const { return parts_[static_cast<std::size_t>(channel)]; }
    int transpose() const { return transpose_; }
    ReverbSetting reverb() const { return reverb_; }
    /// The dry levels, the sends, the returns and the chorus and variation types.
    const XgEffectSection& effects() const { return effects_; }

  private:
    bool receiveSysEx(const std::uint8_t* payload, std::size_t size);
    void parameterChange(int high, int mid, int low, const std::uint8_t* data, std::size_t size);
    void partParameter(int channel, int parameter, int value);
    void controlChange(int channel, int controller, int value);
    void dataEntry(int channel, int value);
    /// Sets the part's value that the row names; true when its generator offsets are to follow.
    bool setField(int channel, const XgPartField* row, int value);
    void programChange(int channel, int program);
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);
    void applyOffsets(int channel);
    // A VL part's notes, controllers and parameters go to the VL models.
    void startNote(int channel, int key, int velocity, int pan);
    void stopNote(int channel, int key);
    void vlProgramChange(int channel, int program);
    void vlControlChange(int channel, int controller, int value);
    void vlChannelMessage(int channel, int status, int value);
    bool vlParameterChange(int high, int mid, int low, int value);

    XgPart& at(int channel) { return parts_[static_cast<std::size_t>(channel)]; }

    XgSynth& synth_;
    XgEffectTarget& mixer_;
    VlSynth* vl_ = nullptr;
    std::array<XgPart, 16> parts_{};
    std::array<std::array<double, kXgGenCount>, 16> applied_{};
    /// For each part and key played, the key that actually sounds (after transpose), −1 for none: a
    /// note-off reaches the note its note-on started, whatever the transpose became meanwhile.
    std::array<std::array<std::int8_t, 128>, 16> sounding_{};
    int transpose_ = 0;
    ReverbSetting reverb_;
    XgEffectSection effects_;
    std::minstd_rand random_;
};

}  // namespace keyvora
