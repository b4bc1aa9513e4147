// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/modAPIMidi.h"

#include <chrono>
#include <thread>

namespace keyvora {

void sleepPause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

modAPIMidi::modAPIMidi(MidiOutPort& port, OutputState& state, PauseFunction pause,
                       MessageBoxFunction messageBox)
    : port_(port), state_(state), pause_(std::move(pause)), messageBox_(std::move(messageBox)) {}

void modAPIMidi::sendShortThenPause(std::uint32_t packed) {
    port_.shortMessage(state_.MidiOutHandle, packed);  // short messages are never checked
    pause_(kMessagePauseMs);
}

void modAPIMidi::SendControlChange(int controller, int value, int channel) {
    sendShortThenPause(packShortMessage(0xB0 + channel, controller, value));
}

void modAPIMidi::SendProgramChange(int program, int channel) {
    sendShortThenPause(packShortMessage(0xC0 + channel, program, 0));
}

void modAPIMidi::SendPitchBend(int leastSignificant, int mostSignificant, int channel) {
    sendShortThenPause(packShortMessage(0xE0 + channel, leastSignificant, mostSignificant));
}

void modAPIMidi::SendNoteOn(int note, int velocity, int channel) {
    port_.shortMessage(state_.MidiOutHandle, packShortMessage(0x90 + channel, note, velocity));
}

void modAPIMidi::SendNoteOff(int note, int channel) {
    port_.shortMessage(state_.MidiOutHandle, packShortMessage(0x80 + channel, note, 0));
}

void modAPIMidi::SendChannelMessage(int status, int data1, int data2) {
    port_.shortMessage(state_.MidiOutHandle, packShortMessage(status, data1, data2));
}

void modAPIMidi::SendSysEx(const ByteString& message) {
    // The header points into the caller's buffer, which outlives the unprepare step below.
    MidiHeader header;
    header.data = message.data();
    header.bufferLength = static_cast<std::uint32_t>(message.size());
    header.bytesRecorded = header.bufferLength;

    state_.LastResult = port_.prepareHeader(state_.MidiOutHandle, header);
    if (state_.LastResult != midierr::kOk) {
        ShowMidiError("preparing header", state_.LastResult);
        return;
    }
    state_.LastResult = port_.longMessage(state_.MidiOutHandle, header);
    pause_(kMessagePauseMs);
    if (state_.LastResult != midierr::kOk) {
        ShowMidiError("sending long message", state_.LastResult);
        return;
    }
    header.flags = 0;
    state_.LastResult = port_.unprepareHeader(state_.MidiOutHandle, header);
    if (state_.LastResult != midierr::kOk) ShowMidiError("unpreparing header", state_.LastResult);
}

void modAPIMidi::ShowMidiError(const std::string& context, MidiResult result) {
    messageBox_("Error in " + context + "\r\n" + port_.errorText(result));
}

}  // namespace keyvora
