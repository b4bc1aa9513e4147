// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sound/SoundMessages.h"

#include "core/midi/Controllers.h"
#include "core/midi/modAPIMidi.h"

namespace keyvora {

namespace {

/// The variation connection: 01 the variation works as a system effect, 00 it is inserted in no part.
constexpr std::uint8_t kVariationConnect = 0x5A;
/// The effect blocks' address: 02 01, then the parameter.
constexpr std::uint8_t kEffectHigh = 0x02;
// Together with kEffectHigh this opens the address of the variation connection and of the effect
// types; the third address byte tells them apart.
constexpr std::uint8_t kEffectMid = 0x01;
/// The bend range the glide sets before it starts, in semitones.
constexpr std::uint8_t kBendSensitivity = 6;
/// A switch sends its controller with 127 when on, 0 when off.
constexpr std::uint8_t kSwitchOn = 127;

constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kPitchBend = 0xE0;
constexpr std::uint8_t kSysExEnd = 0xF7;

// Keeps the low eight bits and does not clamp to the 0..127 a MIDI data byte may hold, so callers
// must pass values already in range.
std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value); }

// The channel sits in the low half of the status byte, so channel 2 gives B2; the mask keeps
// higher bits from altering the message type in the upper half.
ByteString controlChange(int channel, int controller, int value) {
    return {byte(kControlChange | (channel & 0x0F)), byte(controller), byte(value)};
}

/// An XG parameter change with the address and data bytes given.
ByteString xgParameter(std::initializer_list<std::uint8_t> addressAndData) {
    ByteString out(std::begin(kXgParameterChange), std::end(kXgParameterChange));
    out.insert(out.end(), addressAndData);
    out.push_back(kSysExEnd);
    return out;
}

// The result is the slider value that reads as zero: with 64 a value of 52 shows -12, with 24 the
// transpose's 48 shows 24.
int captionOffset(Shown shown) {
    switch (shown) {
        case Shown::Value:
            return 0;
        case Shown::Semitones:
            return 24;
        case Shown::Centred:
        case Shown::Pan:
            return 64;
    }
    return 0;
}

}  // namespace

SoundMessages sliderMessages(const SliderRow& row, int value, int channel) {
    const SliderMessage& message = row.message;
    switch (message.kind) {
        case SendKind::PitchBend:
            return {};
        case SendKind::SysEx: {
            const auto& address = message.address;
            // A part row holds 00 as its middle byte and the channel replaces it, so Panpot on
            // channel 3 goes to 08 03 0E.
            const std::uint8_t middle = message.partByte ? byte(channel & 0x0F) : address[1];
            // The offset is added before narrowing: Transpose runs 0..48 and adds 40, so its
            // middle value 24 goes out as 64 (40 hex).
            return {xgParameter({address[0], middle, address[2], byte(value + message.dataOffset)})};
        }
        case SendKind::ControlChange:
            return {controlChange(channel, message.number, value)};
        // The order matters: the two selecting numbers must precede the data entry, and the
        // closing null keeps a later data entry from changing this parameter.
        case SendKind::VibratoParameter:
            // The XG vibrato parameters are NRPN 01 08 to 01 0A, closed with the null registered parameter.
            return {controlChange(channel, midicc::kNrpnMsb, 1),
                    controlChange(channel, midicc::kNrpnLsb, message.number),
                    controlChange(channel, midicc::kDataEntry, value),
                    controlChange(channel, midicc::kRpnMsb, midicc::kNullParameter),
                    controlChange(channel, midicc::kRpnLsb, midicc::kNullParameter)};
    }
    return {};
}

ByteString switchMessage(const SwitchRow& row, bool on, int channel) {
    // This row's controller is 0, which must not reach controlChange: it would go out as a bank
    // select.
    if (row.id == SoundSwitch::Variation) {
        return xgParameter({kEffectHigh, kEffectMid, kVariationConnect, byte(on ? 0x01 : 0x00)});
    }
    return controlChange(channel, row.controller, on ? kSwitchOn : 0);
}

ByteString effectTypeMessage(const EffectListRow& list, int item) {
    if (item < 0 || item >= static_cast<int>(list.entries.size())) return {};
    const XgEffectEntry& type = list.entries[static_cast<std::size_t>(item)];
    return xgParameter({kEffectHigh, kEffectMid, list.addressLow, type.msb, type.lsb});
}

SoundMessages bendSensitivity(int channel) {
    // RPN 00 00: pitch-bend sensitivity.
    return {controlChange(channel, midicc::kRpnMsb, 0), controlChange(channel, midicc::kRpnLsb, 0),
            controlChange(channel, midicc::kDataEntry, kBendSensitivity),
            controlChange(channel, midicc::kRpnMsb, midicc::kNullParameter),
            controlChange(channel, midicc::kRpnLsb, midicc::kNullParameter)};
}

ByteString pitchBend(int position, int channel) {
    // The low seven bits stay 0, so the bend moves in steps of 128: position 64 gives 64 * 128 =
    // 8192, the centre.
    return {byte(kPitchBend | (channel & 0x0F)), 0x00, byte(position)};
}

void sendMessage(modAPIMidi& midi, const ByteString& message) {
    // An empty message is how effectTypeMessage says "no entry"; it must be caught before front()
    // reads a first byte.
    if (message.empty()) return;
    if (message.front() == 0xF0) {
        midi.SendSysEx(message);
        return;
    }
    if (message.size() != 3) return;
    const int channel = message[0] & 0x0F;
    if ((message[0] & 0xF0) == kPitchBend) {
        midi.SendPitchBend(message[1], message[2], channel);
    } else {
        // Whatever is not a pitch bend is sent as a control change, so other three-byte channel
        // messages must not be passed in.
        midi.SendControlChange(message[1], message[2], channel);
    }
}

std::string sliderCaption(const SliderRow& row, int value) {
    const std::string head = std::string(row.valueName) + " = ";
    if (row.shown == Shown::Pan && value == 0) return head + "Rnd";
    return head + std::to_string(value - captionOffset(row.shown));
}

}  // namespace keyvora
