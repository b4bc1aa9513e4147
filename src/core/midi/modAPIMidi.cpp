// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/modAPIMidi.h"

#include <array>
#include <chrono>
#include <thread>

namespace keyvora {

// Builds MIDI messages from plain numbers and sends them to the device whose handle is in the
// shared OutputState. Short messages go through sendChannel(), with controller, program and bend
// changes followed by a pause. System-exclusive messages take the steps prepare, send and
// unprepare, store each result in LastResult and show a failure in a message box.
void sleepPause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

modAPIMidi::modAPIMidi(MidiOutPort& port, OutputState& state, PauseFunction pause,
                       MessageBoxFunction messageBox)
    : port_(port), state_(state), pause_(std::move(pause)), messageBox_(std::move(messageBox)) {}

void modAPIMidi::sendChannel(int status, int data1, int data2) {
    const std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t>(status),
                                            static_cast<std::uint8_t>(data1),
                                            static_cast<std::uint8_t>(data2)};
    // Trims to the length the status calls for: 0xC5 sends two bytes and drops the third. A status
    // below 0x80 gives length 0, an empty message.
    const std::size_t size = shortMessageLength(bytes[0]);
    port_.send(state_.MidiOutHandle, MessageBytes(bytes).first(size));  // short messages are never checked
}

void modAPIMidi::sendChannelThenPause(int status, int data1, int data2) {
    sendChannel(status, data1, data2);
    pause_(kMessagePauseMs);
}

void modAPIMidi::SendControlChange(int controller, int value, int channel) {
    // The channel, 0 to 15, fills the low half of the status: channel 9 gives 0xB9. A channel of
    // 16 would spill into the next message kind.
    sendChannelThenPause(0xB0 + channel, controller, value);
}

void modAPIMidi::SendProgramChange(int program, int channel) {
    sendChannelThenPause(0xC0 + channel, program, 0);
}

void modAPIMidi::SendPitchBend(int leastSignificant, int mostSignificant, int channel) {
    // The bend is split into two 7-bit halves; the centre, 8192, is 0 and 64.
    sendChannelThenPause(0xE0 + channel, leastSignificant, mostSignificant);
}

void modAPIMidi::SendNoteOn(int note, int velocity, int channel) {
    sendChannel(0x90 + channel, note, velocity);
}

void modAPIMidi::SendNoteOff(int note, int channel) { sendChannel(0x80 + channel, note, 0); }

void modAPIMidi::SendChannelMessage(int status, int data1, int data2) { sendChannel(status, data1, data2); }

void modAPIMidi::SendSysEx(const ByteString& message) {
    // The port reads the caller's buffer during the send step; it is the caller's again after unprepare.
    state_.LastResult = port_.prepareLong(state_.MidiOutHandle, message);
    if (state_.LastResult != midierr::kOk) {
        ShowMidiError("preparing header", state_.LastResult);
        return;
    }
    state_.LastResult = port_.send(state_.MidiOutHandle, message);
    // The pause follows a failed send as well, before the message box opens.
    pause_(kMessagePauseMs);
    if (state_.LastResult != midierr::kOk) {
        ShowMidiError("sending long message", state_.LastResult);
        return;
    }
    state_.LastResult = port_.unprepareLong(state_.MidiOutHandle, message);
    if (state_.LastResult != midierr::kOk) ShowMidiError("unpreparing header", state_.LastResult);
}

void modAPIMidi::ShowMidiError(const std::string& context, MidiResult result) {
    // The port adds details of its latest failure only, so this has to run before another failing
    // call replaces them.
    messageBox_("Error in " + context + "\r\n" + port_.errorText(result));
}

}  // namespace keyvora
