// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK MIDI client for tests: one MIDI input port that keeps every message it receives, in order.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace keyvora::test {

/// One MIDI message as received.
using MidiBytes = std::vector<std::uint8_t>;

/// Records what arrives at its input port "<client>:<port>" on the default JACK server.
class JackMidiRecorder {
  public:
    /// Opens the client under exactly this name (a name JACK already knows fails: see ok()) and returns
    /// once JACK lists its port.
    explicit JackMidiRecorder(const std::string& clientName, const std::string& portName = "midi_in");
    ~JackMidiRecorder();
    JackMidiRecorder(const JackMidiRecorder&) = delete;
    JackMidiRecorder& operator=(const JackMidiRecorder&) = delete;

    /// True when the client and its port are registered and running.
    bool ok() const { return port_ != nullptr; }
    /// The port's full name as JACK reports it.
    std::string portName() const;
    /// The full names of the ports connected to ours, once there are count of them (JACK shows a change
    /// from its next process cycle on) or the timeout has passed.
    std::vector<std::string> connections(std::size_t count,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    /// Waits until at least count messages have arrived in all (or the timeout passes), then a few more
    /// process cycles for stragglers; returns every message received so far.
    std::vector<MidiBytes> waitForMessages(std::size_t count,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
    /// Closes the client; when it returns, JACK no longer lists the port.
    void close();

  private:
    static int process(jack_nframes_t frames, void* self);
    /// Waits until JACK lists the port of that name (listed) or no longer lists it; false on timeout.
    bool waitForListing(const std::string& name, bool listed) const;
    void drain();

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    jack_ringbuffer_t* ring_ = nullptr;  // process thread -> test thread: length, then the bytes
    std::vector<MidiBytes> received_;
};

}  // namespace keyvora::test
