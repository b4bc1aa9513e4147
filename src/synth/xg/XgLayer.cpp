// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/xg/XgLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace keyvora {

namespace {

// How far one step of an XG offset parameter (−64 to +63 around 64) moves a SoundFont generator.
constexpr double kBrightnessCents = 60;  // ±64 steps: about ±3 octaves of filter cutoff
constexpr double kResonanceCb = 3;       // up to about 19 dB of resonance
constexpr double kAttackTc = 150;        // a 1 ms attack becomes about 0.25 s at +63
constexpr double kEnvelopeTc = 60;       // decay and release: about ×9 and ÷9 at the ends
constexpr double kVibratoRateCents = 20;
constexpr double kVibratoDepthCents = 2;
constexpr double kVibratoDelayTc = 170;
constexpr double kWheelPitchCents = 5;  // the default depth 10 gives 50 cents at full wheel
constexpr double kWheelFilterCents = 19;
constexpr double kWheelAmplitudeCb = 1.5;
constexpr double kWheelLevelCb = 240;  // amplitude control ±64 at full wheel: about ±24 dB
constexpr double kPitchLevelCents = 10;
constexpr double kPitchEnvBaseTc = -3986;  // a pitch glide of 0.1 s at the default times
constexpr double kMaxAttenuationCb = 1440;
constexpr double kSoftPedalCb = 40;        // the soft pedal: 4 dB quieter ...
constexpr double kSoftPedalCents = -1200;  // ... and an octave less bright
constexpr double kPortamentoScaleMs = 10;  // 64 glides for 0.15 s, 127 for 2.4 s

constexpr int kDrumPart = 9;
constexpr int kDrumBank = 128;

double offset(int value) { return value - 64; }

/// GM System On (7E dd 09 01, GM2's 09 03) or GS Reset (41 dd 42 12 40 00 7F 00 41), payload without F0
/// and F7.
bool isGmOrGsReset(const std::uint8_t* payload, std::size_t size) {
    if (size == 4 && payload[0] == 0x7E && payload[2] == 0x09)
        return payload[3] == 0x01 || payload[3] == 0x03;
    static constexpr std::uint8_t kGsReset[] = {0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41};
    return size == 2 + std::size(kGsReset) && payload[0] == 0x41 &&
           std::equal(std::begin(kGsReset), std::end(kGsReset), payload + 2);
}

}  // namespace

std::array<double, kXgGenCount> xgOffsets(const XgPart& part) {
    std::array<double, kXgGenCount> gens{};
    const auto set = [&gens](XgGen gen, double value) { gens[static_cast<std::size_t>(gen)] = value; };
    const double wheel = part.modulation / 127.0;
    set(XgGen::FilterCutoff,
        offset(part.brightness) * kBrightnessCents + (part.softPedal ? kSoftPedalCents : 0));
    set(XgGen::FilterQ, std::max(0.0, offset(part.harmonic) * kResonanceCb));
    set(XgGen::Attack, offset(part.attack) * kAttackTc);
    set(XgGen::Decay, offset(part.decay) * kEnvelopeTc);
    set(XgGen::Release, offset(part.release) * kEnvelopeTc);
    const double wheelLevel = offset(part.wheelAmplitude) / 64 * wheel * kWheelLevelCb;
    const double soft = part.softPedal ? kSoftPedalCb : 0;
    set(XgGen::Attenuation, std::clamp(soft - wheelLevel, -kMaxAttenuationCb, kMaxAttenuationCb));
    set(XgGen::VibratoRate, offset(part.vibratoRate) * kVibratoRateCents);
    set(XgGen::VibratoDepth, offset(part.vibratoDepth) * kVibratoDepthCents);
    set(XgGen::VibratoDelay, offset(part.vibratoDelay) * kVibratoDelayTc);
    set(XgGen::WheelPitch, wheel * part.wheelPitch * kWheelPitchCents);
    set(XgGen::WheelFilter, wheel * part.wheelFilter * kWheelFilterCents);
    set(XgGen::WheelAmplitude, wheel * part.wheelLfoAmp * kWheelAmplitudeCb);
    if (part.pitchInitial != 64 || part.pitchRelease != 64) {
        // The note starts away from its pitch and glides to it over the pitch attack: a constant offset
        // taken back by the modulation envelope as it rises. At the release both move by the distance to
        // the release level, so that the falling envelope takes the pitch there.
        const double level = offset(part.pitchInitial) * kPitchLevelCents;
        set(XgGen::PitchOffset, level);
        set(XgGen::PitchEnvelope, -level);
        set(XgGen::PitchReleaseShift, offset(part.pitchRelease) * kPitchLevelCents - level);
        set(XgGen::PitchEnvAttack, kPitchEnvBaseTc + offset(part.pitchAttack) * kEnvelopeTc);
        set(XgGen::PitchEnvRelease, kPitchEnvBaseTc + offset(part.pitchReleaseTime) * kEnvelopeTc);
    }
    return gens;
}

int portamentoMilliseconds(int value) {
    return static_cast<int>(std::lround(kPortamentoScaleMs * (std::exp2(value / 16.0) - 1)));
}

int xgVelocity(int velocity, int depth, int offsetValue) {
    const int curved = velocity * depth / 64 + offsetValue - 64;
    return std::clamp(curved, 1, 127);
}

XgLayer::XgLayer(XgSynth& synth, XgEffectTarget& mixer, std::uint32_t seed)
    : synth_(synth), mixer_(mixer), effects_(mixer), random_(seed) {
    for (auto& keys : sounding_) keys.fill(-1);
}

void XgLayer::reset() {
    synth_.reset();
    mixer_.clear();
    parts_ = {};
    at(kDrumPart).drum = true;
    for (auto& gens : applied_) gens.fill(0);
    for (auto& keys : sounding_) keys.fill(-1);
    transpose_ = 0;
    for (int channel = 0; channel < 16; ++channel) applyOffsets(channel);
    reverb_ = reverbForType(kXgStartType);
    mixer_.setReverb(reverb_);
    effects_.reset();
    if (vl_ != nullptr) vl_->vlReset();
}

bool XgLayer::receive(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return false;
    const std::uint8_t status = bytes[0];
    if (status == 0xF0) {
        if (size < 2 || bytes[size - 1] != 0xF7) return false;
        return receiveSysEx(bytes + 1, size - 2);
    }
    if (status == 0xFF) {
        reset();
        return true;
    }
    if (status < 0x80 || status > 0xEF) return false;
    const std::size_t needed = (status & 0xE0) == 0xC0 ? 2 : 3;
    if (size < needed || bytes[1] > 0x7F || (needed == 3 && bytes[2] > 0x7F)) return false;
    const int channel = status & 0x0F;
    const int data1 = bytes[1];
    const int data2 = needed == 3 ? bytes[2] : 0;
    switch (status & 0xF0) {
        case 0x80:
            noteOff(channel, data1);
            break;
        case 0x90:
            data2 == 0 ? noteOff(channel, data1) : noteOn(channel, data1, data2);
            break;
        case 0xA0:
            break;  // polyphonic pressure: no SoundFont voice here responds to it
        case 0xB0:
            controlChange(channel, data1, data2);
            break;
        case 0xC0:
            programChange(channel, data1);
            break;
        case 0xD0:
            synth_.channelPressure(channel, data1);
            vlChannelMessage(channel, 0xD0, data1);
            break;
        default:
            synth_.pitchBend(channel, data1 | (data2 << 7));
            vlChannelMessage(channel, 0xE0, data1 | (data2 << 7));
            break;
    }
    return true;
}

bool XgLayer::receiveSysEx(const std::uint8_t* payload, std::size_t size) {
    // Yamaha (43), parameter change (1n, any device number n), XG (4C), address, data.
    const bool xg = size >= 3 && payload[0] == 0x43 && (payload[1] & 0xF0) == 0x10 && payload[2] == 0x4C;
    if (!xg) {
        const bool taken = synth_.otherSysEx(payload, size);
        // A GM or GS reset has put the synthesizer's parts back to their start; the layer's parts and the
        // offsets it holds as applied follow, or a later message would be taken as already in effect.
        if (isGmOrGsReset(payload, size)) reset();
        return taken;
    }
    if (size < 7) return true;  // a module passes over what it cannot read
    for (std::size_t i = 3; i < size; ++i) {
        if (payload[i] > 0x7F) return false;
    }
    parameterChange(payload[3], payload[4], payload[5], payload + 6, size - 6);
    return true;
}

void XgLayer::parameterChange(int high, int mid, int low, const std::uint8_t* data, std::size_t size) {
    if (vlParameterChange(high, mid, low, data[0])) return;
    if (high == 0x00 && mid == 0x00) {
        if ((low == 0x7E || low == 0x7F) && data[0] == 0x00) {
            reset();  // XG System On, XG All Parameter Reset
        } else if (low == 0x06) {
            transpose_ = std::clamp(data[0] - 64, -24, 24);
        }
        return;
    }
    if (high == 0x02 && mid == 0x01) {
        if (low == xgBlock(XgBlock::Reverb).addressLow && size >= 2) {
            reverb_ = reverbForType(xgTypeIndex(XgBlock::Reverb, data[0], data[1]));
            mixer_.setReverb(reverb_);
        } else {
            effects_.parameter(low, data, size);
        }
        return;
    }
    if (high == 0x08 && mid < 16) partParameter(mid, low, data[0]);
}

void XgLayer::partParameter(int channel, int parameter, int value) {
    switch (parameter) {
        case 0x0E:
            at(channel).pan = value;
            // 0 is a random pan for each note around the centre; the notes carry it themselves.
            synth_.controlChange(channel, 10, value == 0 ? 64 : value);
            vlControlChange(channel, 10, value == 0 ? 64 : value);
            return;
        case 0x11:
            effects_.setDry(channel, value);
            return;
        case 0x23: {
            // Pitch Bend Control: the wheel's range, 0x28 to 0x58 for -24 to +24 semitones, given to the
            // part's voices as their pitch-bend sensitivity (a downward range bends as far, the same way).
            const int semitones = std::abs(std::clamp(value - 0x40, -24, 24));
            const int steps[][2] = {{101, 0}, {100, 0}, {6, semitones}, {38, 0}, {101, 127}, {100, 127}};
            for (const auto& [controller, data] : steps) {
                synth_.controlChange(channel, controller, data);
                vlControlChange(channel, controller, data);
            }
            return;
        }
        default:
            if (setField(channel, xgPartField(&XgPartField::address, parameter), value))
                applyOffsets(channel);
            return;
    }
}

void XgLayer::controlChange(int channel, int controller, int value) {
    XgPart& part = at(channel);
    if (controller == 5) {
        // The synthesizer counts portamento time in milliseconds (controllers 5 and 37 together); an XG
        // part's time grows steeply with the value, to a few seconds at 127.
        const int ms = portamentoMilliseconds(value);
        synth_.controlChange(channel, 5, ms / 128);
        synth_.controlChange(channel, 37, ms % 128);
        return;
    }
    synth_.controlChange(channel, controller, value);
    vlControlChange(channel, controller, value);
    if (effects_.controlChange(channel, controller, value)) return;
    switch (controller) {
        case 6:
            dataEntry(channel, value);
            return;
        case 10:
            part.pan = std::max(1, value);
            return;  // a controller's 0 is hard left, not random
        case 67:
            part.softPedal = value >= 64;
            break;
        case 98:
            part.nrpnLsb = value;
            part.nrpnSelected = true;
            return;
        case 99:
            part.nrpnMsb = value;
            part.nrpnSelected = true;
            return;
        case 100:
        case 101:
            part.nrpnSelected = false;
            return;
        case 121:  // reset all controllers
            part.modulation = 0;
            part.softPedal = false;
            break;
        default:
            if (!setField(channel, xgPartField(&XgPartField::controller, controller), value)) return;
            break;
    }
    applyOffsets(channel);
}

void XgLayer::dataEntry(int channel, int value) {
    const XgPart& part = at(channel);
    if (!part.nrpnSelected || part.nrpnMsb != 0x01) return;
    if (setField(channel, xgPartField(&XgPartField::nrpn, part.nrpnLsb), value)) applyOffsets(channel);
}

bool XgLayer::setField(int channel, const XgPartField* row, int value) {
    if (row == nullptr) return false;
    at(channel).*(row->field) = value;
    return row->offsets;
}

void XgLayer::programChange(int channel, int program) {
    XgPart& part = at(channel);
    vlProgramChange(channel, program);
    part.drum = part.bankMsb == 126 || part.bankMsb == 127;
    int bank = 0;
    if (part.drum) {
        bank = kDrumBank;
    } else if (part.bankMsb == 64) {
        // XG sound effects come in families of 16 programs, in the order of General MIDI's last eight.
        program = 120 + program / 16;
    } else if (part.bankMsb == 0 && synth_.hasPreset(part.bankLsb, program)) {
        bank = part.bankLsb;  // a variation the SoundFont has; otherwise its General MIDI voice
    }
    if (!synth_.hasPreset(bank, program)) program = bank == kDrumBank ? 0 : program;
    synth_.selectProgram(channel, bank, program);
}

void XgLayer::noteOn(int channel, int key, int velocity) {
    XgPart& part = at(channel);
    const int sounding = part.drum ? key : key + transpose_;
    auto& slot = sounding_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)];
    if (slot >= 0 && slot != sounding) stopNote(channel, slot);
    if (sounding < 0 || sounding > 127) {
        slot = -1;
        return;
    }
    slot = static_cast<std::int8_t>(sounding);
    const int pan = part.pan == 0 ? std::uniform_int_distribution<int>(-63, 63)(random_) : 0;
    startNote(channel, sounding, xgVelocity(velocity, part.velocityDepth, part.velocityOffset), pan);
}

void XgLayer::noteOff(int channel, int key) {
    auto& slot = sounding_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)];
    if (slot >= 0) stopNote(channel, slot);
    slot = -1;
}

void XgLayer::startNote(int channel, int key, int velocity, int pan) {
    if (at(channel).vl) {
        vl_->vlNoteOn(key, velocity);
    } else {
        synth_.noteOn(channel, key, velocity, pan);
    }
}

void XgLayer::stopNote(int channel, int key) {
    if (at(channel).vl) {
        vl_->vlNoteOff(key);
    } else {
        synth_.noteOff(channel, key);
    }
}

void XgLayer::vlProgramChange(int channel, int program) {
    XgPart& part = at(channel);
    const bool wasVl = part.vl;
    part.vl = vl_ != nullptr && part.bankMsb == kVlBankMsb;
    if (part.vl) {
        vl_->vlProgram(part.bankLsb, program);
    } else if (wasVl) {
        vl_->vlSilence();  // the part goes back to the SoundFont
    }
}

void XgLayer::vlControlChange(int channel, int controller, int value) {
    if (at(channel).vl) vl_->vlController(controller, value);
}

void XgLayer::vlChannelMessage(int channel, int status, int value) {
    if (!at(channel).vl) return;
    if (status == 0xD0) {
        vl_->vlChannelPressure(value);
    } else {
        vl_->vlPitchBend(value);
    }
}

bool XgLayer::vlParameterChange(int high, int mid, int low, int value) {
    // 09 00 pp: the VL part's own parameters; 08 00 71: the depth of its filter and EQ.
    if (vl_ == nullptr) return false;
    if (high == 0x09 && mid == 0x00) {
        vl_->vlParameter(low, value);
        return true;
    }
    if (high == 0x08 && mid == 0x00 && low == 0x71) {
        vl_->vlEqDepth(value);
        return true;
    }
    return false;
}

void XgLayer::applyOffsets(int channel) {
    const auto gens = xgOffsets(at(channel));
    auto& applied = applied_[static_cast<std::size_t>(channel)];
    for (std::size_t i = 0; i < kXgGenCount; ++i) {
        if (gens[i] == applied[i]) continue;
        synth_.setOffset(channel, static_cast<XgGen>(i), gens[i]);
        applied[i] = gens[i];
    }
}

}  // namespace keyvora
