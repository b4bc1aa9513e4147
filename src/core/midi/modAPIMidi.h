// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Encodes and sends every message Keyvora produces, with the 50 ms pause after each non-note message,
// and shows MIDI errors in the error box.

#include <functional>
#include <string>

#include "core/midi/MidiOutPort.h"
#include "core/midi/OutputState.h"

namespace keyvora {

/// Blocks the user-interface thread for the given time; tests install a recorder instead.
using PauseFunction = std::function<void(int milliseconds)>;
/// Shows a modal message box with an OK button and the program's title; returns when it is closed.
using MessageBoxFunction = std::function<void(const std::string& text)>;

/// The pause after every non-note message.
inline constexpr int kMessagePauseMs = 50;

/// The real pause: a plain sleep of the calling thread.
void sleepPause(int milliseconds);

/// The send procedures every subsystem uses.
class modAPIMidi {
  public:
    modAPIMidi(MidiOutPort& port, OutputState& state, PauseFunction pause, MessageBoxFunction messageBox);

    void SendControlChange(int controller, int value, int channel);
    void SendProgramChange(int program, int channel);
    void SendPitchBend(int leastSignificant, int mostSignificant, int channel);
    /// Sends a system-exclusive message as one long message: prepare, send, unprepare; each step's failure
    /// shows its own error box and ends the procedure.
    void SendSysEx(const ByteString& message);
    /// "Error in <context>" CR LF <description of result>.
    void ShowMidiError(const std::string& context, MidiResult result);

    /// Note-on and note-off go out at once, without pause; the result is not examined.
    void SendNoteOn(int note, int velocity, int channel);
    void SendNoteOff(int note, int channel);
    /// Any other channel message (status 80..EF with one or two data bytes) at once, without pause: what
    /// a MIDI controller sends comes as a stream.
    void SendChannelMessage(int status, int data1, int data2);

    MidiOutPort& port() { return port_; }
    /// The XG header F0 43 10 4C that starts every parameter change.
    const ByteString& sysExHeader() const { return state_.SysExHeader; }
    /// Runs the pause function (Reset Options pauses once before its first message).
    void pause(int milliseconds) { pause_(milliseconds); }

  private:
    /// Sends the channel message status, data1[, data2] (as many data bytes as the status calls for).
    void sendChannel(int status, int data1, int data2);
    void sendChannelThenPause(int status, int data1, int data2);

    MidiOutPort& port_;
    OutputState& state_;
    PauseFunction pause_;
    MessageBoxFunction messageBox_;
};

}  // namespace keyvora
