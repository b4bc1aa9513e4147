// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK MIDI client for tests that plays a MIDI controller: one MIDI output port that sends what the
// test hands it, each message in the next process cycle.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keyvora::test {

/// Sends from its output port "<client>:<port>" on the default JACK server.
class JackMidiSender {
  public:
    /// Opens the client under exactly this name and returns once JACK lists its port.
    explicit JackMidiSender(const std::string& clientName, const std::string& portName = "midi_out");
    ~JackMidiSender();
    JackMidiSender(const JackMidiSender&) = delete;
    JackMidiSender& operator=(const JackMidiSender&) = delete;

    bool ok() const { return port_ != nullptr; }
    std::string portName() const;
    /// Queues one message; it goes out as one JACK MIDI event.
    void send(const std::vector<std::uint8_t>& message);
    /// Waits until what was queued has gone out (a few process cycles).
    void flush() const;
    /// Closes the client: its port goes away as a pulled cable's would.
    void close();

  private:
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    jack_ringbuffer_t* ring_ = nullptr;  // test thread -> process thread: length, then the bytes
};

}  // namespace keyvora::test
