// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/synth/FluidXgSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

#include "core/synth/XgMixer.h"

namespace keyvora {

namespace {

constexpr int kChannels = 16;

// A released note's pitch shift rides on two controllers that MIDI leaves undefined, reserved here: the
// shift up and the shift down, in steps of 10 cents.
constexpr int kShiftUpController = 14;
constexpr int kShiftDownController = 15;
constexpr double kShiftStepCents = 10;
constexpr double kShiftRangeCents = 127 * kShiftStepCents;

// A note's polyphonic pressure carries its place (0 to 63, 32 the part's pan) and, from 64 up, that its key
// is still held: the note-on sets place + 64, the note-off takes the 64 away.
constexpr int kHeld = 64;
constexpr int kCentrePlace = 32;
constexpr double kPlaceSpan = 1000 * 127.0 / kCentrePlace;  // place 0 and 64 hard left and right of the part

/// The FluidSynth generator behind each offset of the XG layer.
int fluidGenerator(XgGen gen) {
    switch (gen) {
        case XgGen::FilterCutoff:
            return GEN_FILTERFC;
        case XgGen::FilterQ:
            return GEN_FILTERQ;
        case XgGen::Attack:
            return GEN_VOLENVATTACK;
        case XgGen::Decay:
            return GEN_VOLENVDECAY;
        case XgGen::Release:
            return GEN_VOLENVRELEASE;
        case XgGen::Attenuation:
            return GEN_ATTENUATION;
        case XgGen::VibratoRate:
            return GEN_VIBLFOFREQ;
        case XgGen::VibratoDepth:
            return GEN_VIBLFOTOPITCH;
        case XgGen::VibratoDelay:
            return GEN_VIBLFODELAY;
        case XgGen::WheelPitch:
            return GEN_MODLFOTOPITCH;
        case XgGen::WheelFilter:
            return GEN_MODLFOTOFILTERFC;
        case XgGen::WheelAmplitude:
            return GEN_MODLFOTOVOL;
        case XgGen::PitchEnvelope:
            return GEN_MODENVTOPITCH;
        case XgGen::PitchEnvAttack:
            return GEN_MODENVATTACK;
        case XgGen::PitchEnvRelease:
            return GEN_MODENVRELEASE;
        case XgGen::PitchOffset:
            return GEN_COARSETUNE;
        case XgGen::PitchReleaseShift:  // two controllers, not a generator
        case XgGen::Count:
            break;
    }
    return GEN_LAST;
}

/// A modulator from a source (times a second one, when given) to a generator.
struct Modulator {
    Modulator(int source, int flags, int destination, double amount, int source2 = FLUID_MOD_NONE,
              int flags2 = 0)
        : mod(new_fluid_mod()) {
        fluid_mod_set_source1(mod, source, flags);
        fluid_mod_set_source2(mod, source2, flags2);
        fluid_mod_set_dest(mod, destination);
        fluid_mod_set_amount(mod, amount);
    }
    ~Modulator() { delete_fluid_mod(mod); }
    Modulator(const Modulator&) = delete;
    Modulator& operator=(const Modulator&) = delete;
    fluid_mod_t* mod;
};

}  // namespace

FluidXgSynth::FluidXgSynth(fluid_synth_t* synth, int soundFontId, XgMixer& mixer)
    : synth_(synth), soundFontId_(soundFontId), mixer_(mixer) {
    // The modulation wheel's vibrato is the part's own (its pitch, filter and amplitude depths), not the
    // SoundFont's fixed 50 cents.
    const Modulator wheelVibrato(1, FLUID_MOD_CC | FLUID_MOD_LINEAR | FLUID_MOD_UNIPOLAR | FLUID_MOD_POSITIVE,
                                 GEN_VIBLFOTOPITCH, 50);
    fluid_synth_remove_default_mod(synth_, wheelVibrato.mod);
    // Each note's own pan rides on its key's polyphonic pressure (see kHeld): the pressure itself, less
    // the held flag's 64 while held and less the centre always, whether held or released.
    constexpr int pressure = FLUID_MOD_KEYPRESSURE;
    constexpr int linear = FLUID_MOD_GC | FLUID_MOD_LINEAR | FLUID_MOD_UNIPOLAR | FLUID_MOD_POSITIVE;
    constexpr int held = FLUID_MOD_GC | FLUID_MOD_SWITCH | FLUID_MOD_UNIPOLAR | FLUID_MOD_POSITIVE;
    constexpr int released = FLUID_MOD_GC | FLUID_MOD_SWITCH | FLUID_MOD_UNIPOLAR | FLUID_MOD_NEGATIVE;
    const double centre = kPlaceSpan * kCentrePlace / 127, flag = kPlaceSpan * kHeld / 127;
    const Modulator modulators[] = {
        {pressure, linear, GEN_PAN, kPlaceSpan},
        {pressure, held, GEN_PAN, -flag - centre},
        {pressure, released, GEN_PAN, -centre},
        // Once released, the pitch and the pitch envelope's depth move by the part's release shift in
        // opposite directions: no step at the release, and the falling envelope ends at the release level.
        {pressure, released, GEN_FINETUNE, kShiftRangeCents, kShiftUpController, FLUID_MOD_CC | linear},
        {pressure, released, GEN_MODENVTOPITCH, -kShiftRangeCents, kShiftUpController, FLUID_MOD_CC | linear},
        {pressure, released, GEN_FINETUNE, -kShiftRangeCents, kShiftDownController, FLUID_MOD_CC | linear},
        {pressure, released, GEN_MODENVTOPITCH, kShiftRangeCents, kShiftDownController,
         FLUID_MOD_CC | linear},
    };
    for (const Modulator& modulator : modulators)
        fluid_synth_add_default_mod(synth_, modulator.mod, FLUID_SYNTH_OVERWRITE);
}

void FluidXgSynth::noteOn(int channel, int key, int velocity, int pan) {
    const int place = std::clamp(kCentrePlace + (pan + (pan > 0 ? 1 : 0)) / 2, 0, kHeld - 1);
    places_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)] =
        static_cast<std::uint8_t>(place);
    fluid_synth_key_pressure(synth_, channel, key, kHeld + place);
    fluid_synth_noteon(synth_, channel, key, velocity);
}

void FluidXgSynth::noteOff(int channel, int key) {
    fluid_synth_key_pressure(synth_, channel, key,
                             places_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)]);
    fluid_synth_noteoff(synth_, channel, key);
}

void FluidXgSynth::controlChange(int channel, int controller, int value) {
    if (controller == kShiftUpController || controller == kShiftDownController) return;  // ours
    fluid_synth_cc(synth_, channel, controller, value);
    if (controller == 121) sendShift(channel);  // in case resetting the controllers cleared it
}

void FluidXgSynth::sendShift(int channel) {
    const int steps = shifts_[static_cast<std::size_t>(channel)];
    fluid_synth_cc(synth_, channel, kShiftUpController, std::max(0, steps));
    fluid_synth_cc(synth_, channel, kShiftDownController, std::max(0, -steps));
}

void FluidXgSynth::selectProgram(int channel, int bank, int program) {
    fluid_synth_program_select(synth_, channel, soundFontId_, bank, program);
}

bool FluidXgSynth::hasPreset(int bank, int program) const {
    fluid_sfont_t* soundFont = fluid_synth_get_sfont_by_id(synth_, soundFontId_);
    return soundFont != nullptr && fluid_sfont_get_preset(soundFont, bank, program) != nullptr;
}

void FluidXgSynth::channelPressure(int channel, int value) {
    fluid_synth_channel_pressure(synth_, channel, value);
}

void FluidXgSynth::pitchBend(int channel, int value) { fluid_synth_pitch_bend(synth_, channel, value); }

void FluidXgSynth::setOffset(int channel, XgGen gen, double value) {
    if (gen == XgGen::PitchReleaseShift) {
        shifts_[static_cast<std::size_t>(channel)] = static_cast<int>(
            std::lround(std::clamp(value, -kShiftRangeCents, kShiftRangeCents) / kShiftStepCents));
        sendShift(channel);
        return;
    }
    // Coarse tune counts semitones; the layer speaks in cents.
    const double scaled = gen == XgGen::PitchOffset ? value / 100 : value;
    fluid_synth_set_gen(synth_, channel, fluidGenerator(gen), static_cast<float>(scaled));
    // The vibrato rate is also the rate of the wheel's modulation.
    if (gen == XgGen::VibratoRate)
        fluid_synth_set_gen(synth_, channel, GEN_MODLFOFREQ, static_cast<float>(value));
}

void FluidXgSynth::setReverb(const ReverbSetting& setting) { mixer_.setReverb(setting); }

void FluidXgSynth::setPartLevel(int channel, XgPartLevel level, int value) {
    mixer_.setPartLevel(channel, level, value);
}

void FluidXgSynth::setEffectLevel(XgEffectLevel level, int value) { mixer_.setEffectLevel(level, value); }

void FluidXgSynth::setChorusType(int msb, int lsb) { mixer_.setChorusType(msb, lsb); }

void FluidXgSynth::setVariationType(int msb, int lsb) { mixer_.setVariationType(msb, lsb); }

void FluidXgSynth::reset() {
    fluid_synth_system_reset(synth_);
    mixer_.clear();
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int gen = 0; gen < static_cast<int>(kXgGenCount); ++gen) {
            const int fluidGen = fluidGenerator(static_cast<XgGen>(gen));
            if (fluidGen != GEN_LAST) fluid_synth_set_gen(synth_, channel, fluidGen, 0);
        }
        shifts_[static_cast<std::size_t>(channel)] = 0;
        sendShift(channel);
        fluid_synth_set_gen(synth_, channel, GEN_MODLFOFREQ, 0);
        // An XG part glides to every new note while portamento is on, not only to overlapping ones.
        fluid_synth_set_portamento_mode(synth_, channel, FLUID_CHANNEL_PORTAMENTO_MODE_EACH_NOTE);
    }
}

bool FluidXgSynth::otherSysEx(const std::uint8_t* payload, std::size_t size) {
    return fluid_synth_sysex(synth_, reinterpret_cast<const char*>(payload), static_cast<int>(size), nullptr,
                             nullptr, nullptr, 0) == FLUID_OK;
}

}  // namespace keyvora
