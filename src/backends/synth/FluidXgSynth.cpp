// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/synth/FluidXgSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

#include "core/synth/XgMixer.h"

namespace keyvora {

namespace {

constexpr int kChannels = 16;

// FluidSynth's pan runs from -500 (hard left) to 500 (hard right), in 0.1 %.
constexpr double kHardSide = 500;
// A part's pan (controller 10) from hard left at 0 and 1 (XG's L63) through the exact centre at 64 to hard
// right at 127 (R63): FluidSynth reads the controller as value / 128, so its own pan modulator is widened
// by 64/63 to reach the right side at 127 (and passes the left side a little, where the pan stops).
constexpr double kPartPanSpan = kHardSide * 64 / 63;
// A note's own pan (Panpot "random", -63 to 63) spans the whole field around the centre.
constexpr double kNotePanStep = kHardSide / 63;

// The modulation envelope's stages as a SoundFont leaves them: no delay, hold or decay, full sustain.
constexpr float kNoTime = -12000;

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
        case XgGen::PitchOffset:
            return GEN_COARSETUNE;
        case XgGen::PitchEnvAttack:  // set on each voice whose envelope is free
        case XgGen::PitchEnvRelease:
        case XgGen::PitchReleaseShift:  // given to each voice at its release
        case XgGen::Count:
            break;
    }
    return GEN_LAST;
}

/// A modulator from a source to a generator.
struct Modulator {
    Modulator(int source, int flags, int destination, double amount) : mod(new_fluid_mod()) {
        fluid_mod_set_source1(mod, source, flags);
        fluid_mod_set_source2(mod, FLUID_MOD_NONE, 0);
        fluid_mod_set_dest(mod, destination);
        fluid_mod_set_amount(mod, amount);
    }
    ~Modulator() { delete_fluid_mod(mod); }
    Modulator(const Modulator&) = delete;
    Modulator& operator=(const Modulator&) = delete;
    fluid_mod_t* mod;
};

/// True when the voice's zone leaves its modulation envelope to nobody: it sends it neither to the pitch nor
/// to the filter, so the part's pitch envelope may take it over. A zone that plays its own envelope keeps it.
bool envelopeFree(fluid_voice_t* voice) {
    return fluid_voice_gen_get(voice, GEN_MODENVTOPITCH) == 0 &&
           fluid_voice_gen_get(voice, GEN_MODENVTOFILTERFC) == 0;
}

void setVoiceGen(fluid_voice_t* voice, int gen, float value) {
    fluid_voice_gen_set(voice, gen, value);
    fluid_voice_update_param(voice, gen);
}

void addVoiceGen(fluid_voice_t* voice, int gen, float value) {
    fluid_voice_gen_incr(voice, gen, value);
    fluid_voice_update_param(voice, gen);
}

}  // namespace

FluidXgSynth::FluidXgSynth(fluid_synth_t* synth, int soundFontId, XgMixer& mixer)
    : synth_(synth), soundFontId_(soundFontId), mixer_(mixer) {
    // The modulation wheel's vibrato is the part's own (its pitch, filter and amplitude depths), not the
    // SoundFont's fixed 50 cents.
    const Modulator wheelVibrato(1, FLUID_MOD_CC | FLUID_MOD_LINEAR | FLUID_MOD_UNIPOLAR | FLUID_MOD_POSITIVE,
                                 GEN_VIBLFOTOPITCH, 50);
    fluid_synth_remove_default_mod(synth_, wheelVibrato.mod);
    const Modulator partPan(10, FLUID_MOD_CC | FLUID_MOD_LINEAR | FLUID_MOD_BIPOLAR | FLUID_MOD_POSITIVE,
                            GEN_PAN, kPartPanSpan);
    fluid_synth_add_default_mod(synth_, partPan.mod, FLUID_SYNTH_OVERWRITE);
    voices_.resize(static_cast<std::size_t>(std::max(1, fluid_synth_get_polyphony(synth_))) + 1);
}

std::size_t FluidXgSynth::voicesOn(int channel, int key) {
    fluid_synth_get_voicelist(synth_, voices_.data(), static_cast<int>(voices_.size()), -1);
    std::size_t count = 0;
    for (fluid_voice_t* voice : voices_) {
        if (voice == nullptr) break;
        if (fluid_voice_is_on(voice) && fluid_voice_get_channel(voice) == channel &&
            fluid_voice_get_key(voice) == key)
            voices_[count++] = voice;
    }
    return count;
}

void FluidXgSynth::noteOn(int channel, int key, int velocity, int pan) {
    // A voice still on for this key is released by the note-on: it moves as any released note.
    shiftReleasing(channel, key);
    fluid_synth_noteon(synth_, channel, key, velocity);
    const PitchEnvelope& pitch = pitch_[static_cast<std::size_t>(channel)];
    if (pan == 0 && !pitch.acts()) return;
    const std::size_t started = voicesOn(channel, key);
    for (std::size_t i = 0; i < started; ++i) {
        fluid_voice_t* voice = voices_[i];
        // The note's own place, around the part's pan; only this note's voices move.
        if (pan != 0) addVoiceGen(voice, GEN_PAN, static_cast<float>(pan * kNotePanStep));
        if (!pitch.acts()) continue;
        if (envelopeFree(voice)) {
            // The pitch envelope's own shape: it rises over the attack, stays up while held and falls over
            // the release; the part's offsets move the pitch with it.
            for (const auto& [gen, value] : {std::pair{GEN_MODENVDELAY, kNoTime},
                                             {GEN_MODENVHOLD, kNoTime},
                                             {GEN_MODENVDECAY, kNoTime},
                                             {GEN_MODENVSUSTAIN, 0.0f},
                                             {GEN_MODENVATTACK, static_cast<float>(pitch.attack)},
                                             {GEN_MODENVRELEASE, static_cast<float>(pitch.release)}})
                setVoiceGen(voice, gen, value);
        } else {
            // The zone's own envelope stays as it is, and the part's pitch envelope leaves this voice alone.
            addVoiceGen(voice, GEN_COARSETUNE, static_cast<float>(-pitch.level / 100));
            addVoiceGen(voice, GEN_MODENVTOPITCH, static_cast<float>(pitch.level));
        }
    }
    // Hands the voices' new values to the audio thread (FluidSynth does so as each of its calls ends).
    fluid_synth_get_active_voice_count(synth_);
}

void FluidXgSynth::noteOff(int channel, int key) {
    shiftReleasing(channel, key);
    fluid_synth_noteoff(synth_, channel, key);
}

void FluidXgSynth::shiftReleasing(int channel, int key) {
    // Once released, the pitch and the pitch envelope's depth move by the part's release shift in opposite
    // directions: no step at the release, and the falling envelope ends at the release level. Only the
    // voices released now move; an older voice of the same key, already releasing, keeps its values.
    const double shift = pitch_[static_cast<std::size_t>(channel)].shift;
    if (shift == 0) return;
    const std::size_t releasing = voicesOn(channel, key);
    for (std::size_t i = 0; i < releasing; ++i) {
        fluid_voice_t* voice = voices_[i];
        if (!envelopeFree(voice)) continue;
        addVoiceGen(voice, GEN_FINETUNE, static_cast<float>(shift));
        addVoiceGen(voice, GEN_MODENVTOPITCH, static_cast<float>(-shift));
    }
}

void FluidXgSynth::controlChange(int channel, int controller, int value) {
    fluid_synth_cc(synth_, channel, controller, value);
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
    PitchEnvelope& pitch = pitch_[static_cast<std::size_t>(channel)];
    switch (gen) {
        case XgGen::PitchReleaseShift:
            pitch.shift = value;
            return;
        case XgGen::PitchEnvAttack:
            pitch.attack = value;
            return;
        case XgGen::PitchEnvRelease:
            pitch.release = value;
            return;
        case XgGen::PitchOffset:
            pitch.level = value;
            break;
        default:
            break;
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

void FluidXgSynth::setChorusType(int type) { mixer_.setChorusType(type); }

void FluidXgSynth::setVariationType(int type) { mixer_.setVariationType(type); }

void FluidXgSynth::reset() {
    fluid_synth_system_reset(synth_);
    mixer_.clear();
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int gen = 0; gen < static_cast<int>(kXgGenCount); ++gen) {
            const int fluidGen = fluidGenerator(static_cast<XgGen>(gen));
            if (fluidGen != GEN_LAST) fluid_synth_set_gen(synth_, channel, fluidGen, 0);
        }
        pitch_[static_cast<std::size_t>(channel)] = {};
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
