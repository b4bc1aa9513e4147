// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One long-lived JACK client for questions to the running JACK server (is it there, what is connected,
// how far has it run), which also notices when the server goes away.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/midi/OutputBackend.h"

struct _jack_client;

namespace keyvora {

/// A silent JACK client of the default server (the one JACK_DEFAULT_SERVER names, else "default"); it
/// never starts a server. It connects on demand and stays connected until the server goes away.
///
/// libjack cannot survive a failed client open while a client of a vanished server is still open: closing
/// that client afterwards crashes inside the library. So once the server has gone, every JACK client of
/// the program must be closed (dropLostClient() for this one) before connect() tries a new server.
class JackProbe : public OutputServer {
  public:
    JackProbe();
    ~JackProbe() override;
    JackProbe(const JackProbe&) = delete;
    JackProbe& operator=(const JackProbe&) = delete;

    /// Connects and asks the server once for its ports, on a thread of its own: a process's first JACK
    /// client and its first port question take tens of milliseconds, which the program's start-up can
    /// spend on other work. Every other call of the probe waits until that thread has ended. When a server
    /// accepted the probe, `onServer` runs last on that thread (for other slow first steps with JACK).
    void connectAhead(std::function<void()> onServer = {});
    /// Waits until connectAhead()'s thread has ended (at once when none runs).
    void waitForAhead() const {
        if (ahead_.valid()) ahead_.wait();
    }
    /// Connects unless connected; true when a server accepts the probe. After a loss the lost client is
    /// closed first.
    bool connect();
    /// True while connected to a server that has not gone away.
    bool connected() const {
        waitForAhead();
        return client_ != nullptr && !lost_.load();
    }
    /// True when the server went away since the probe connected (set on a JACK thread).
    bool serverLost() const override {
        waitForAhead();
        return client_ != nullptr && lost_.load();
    }
    /// Closes the client of a server that went away; the next connect() tries afresh.
    void dropLostClient() override;

    /// Called on a JACK thread when the server goes away; set it before connecting.
    void setLossListener(std::function<void()> listener) override;

    /// The server's sample rate while connected; 0 when not.
    double sampleRate() const;
    /// True while the server has a port of that full name.
    bool portExists(const std::string& portName) const;
    /// Runs `close` (on the thread that drops the probe's client) before the probe's own client closes
    /// after a loss: other JACK clients of the program close first. Returns a number for forget().
    int beforeDrop(std::function<void()> close);
    void forget(int closer);

    /// Full names of the MIDI ports that take messages in (JACK's MIDI input ports: the devices), in the
    /// order the server lists them, as RtMidi's JACK outputs list them; empty when not connected.
    std::vector<std::string> midiInputPorts() const;
    /// Full names of the MIDI ports that send messages out (JACK's MIDI output ports: the sources), as
    /// RtMidi's JACK inputs list them; empty when not connected.
    std::vector<std::string> midiOutputPorts() const;
    /// Full names of the ports connected to the port of that full name; empty when there is none.
    std::vector<std::string> connections(const std::string& portName) const;
    /// Waits until the server carries a connection just asked for between the port of that full name and a
    /// port whose full name begins with `peerPrefix`: JACK lists it shortly after (up to 3 s on a loaded
    /// machine), and its process graph carries it some cycles later (what goes through before is lost), so
    /// three cycles more pass. False when it was never listed or the server went away.
    bool waitUntilCarried(const std::string& portName, const std::string& peerPrefix) const;
    /// Waits until the server has begun `cycles` more process cycles; false when the timeout passed first.
    bool waitForCycles(int cycles, std::chrono::milliseconds timeout) const;

    /// libjack's report that the server went away (a JACK thread).
    static void onShutdown(int status, const char* reason, void* self);

  private:
    bool connectNow();
    void dropLostNow();
    std::vector<std::string> midiPorts(unsigned long flags) const;
    _jack_client* client_ = nullptr;
    std::atomic<bool> lost_{false};
    std::mutex listenerMutex_;
    std::mutex closersMutex_;
    std::vector<std::pair<int, std::function<void()>>> closers_;
    int nextCloser_ = 1;
    std::function<void()> listener_;
    std::shared_future<void> ahead_;  // set once, on the thread that owns the probe, before it is shared
};

/// True when a JACK server runs and accepts clients (asked through a probe of its own).
bool jackServerRunning();

}  // namespace keyvora
