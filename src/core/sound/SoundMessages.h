// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the sound controls send, as bytes: for a row of SoundControls.h, a value and the current channel,
// the complete MIDI messages in the order they go out. Pure functions: the sound model and the export of
// a take's set-up send what they return, and nothing else decides a sound control's bytes. The captions
// the labels show for a value are here too.

#include <string>
#include <vector>

#include "core/midi/OutputState.h"
#include "core/sound/SoundControls.h"

namespace keyvora {

class modAPIMidi;

/// Complete MIDI messages: a channel message with its status byte, or a system exclusive from F0 to F7.
using SoundMessages = std::vector<ByteString>;

/// The head of every XG parameter change: F0, Yamaha's id 43, parameter change on device 0 (10), XG 4C.
inline constexpr std::uint8_t kXgParameterChange[] = {0xF0, 0x43, 0x10, 0x4C};

/// The messages a slider sends for `value` on `channel` (0..15): one XG parameter change (a part row
/// addresses the channel's part), one control change, or the five control changes of a vibrato
/// parameter. None for the pitch bend, whose glide sends its own (bendSensitivity, pitchBend).
SoundMessages sliderMessages(const SliderRow& row, int value, int channel);

/// The message a switch sends when it goes on or off: its controller with 127 or 0 on `channel`, or for
/// the variation switch the variation connection 02 01 5A, whatever the channel.
ByteString switchMessage(const SwitchRow& row, bool on, int channel);

/// The effect-type message of a list's entry `item` (its position in the list): 02 01 and the list's
/// address, then the type's two bytes. Empty for an item the list does not have (it shows no entry).
ByteString effectTypeMessage(const EffectListRow& list, int item);

/// The pitch-bend sensitivity the glide sets before it starts: 6 semitones, closed with the null
/// parameter number.
SoundMessages bendSensitivity(int channel);
/// One step of the glide: the bend with `position` (0..127, centre 64) as its most significant byte.
ByteString pitchBend(int position, int channel);

/// Sends one message through the output port's procedure for its kind, with the pause after it.
void sendMessage(modAPIMidi& midi, const ByteString& message);

/// The caption a slider's label shows for a value: "Panpot = -12", "Dry = 127", "Panpot = Rnd".
std::string sliderCaption(const SliderRow& row, int value);

}  // namespace keyvora
