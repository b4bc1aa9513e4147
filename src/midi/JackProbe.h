#pragma once
// Questions to the running JACK server, asked through a short-lived client that keeps libjack quiet
// when no server runs.

#include <chrono>
#include <string>
#include <vector>

struct _jack_client;

namespace keyvora {

/// A silent JACK client for looking at the server's ports; connects to the default server (the one
/// JACK_DEFAULT_SERVER names, else "default") and never starts one.
class JackProbe {
public:
    JackProbe();
    ~JackProbe();
    JackProbe(const JackProbe&) = delete;
    JackProbe& operator=(const JackProbe&) = delete;

    /// True when a JACK server accepted the probe.
    bool connected() const { return client_ != nullptr; }
    /// Full names of the ports connected to the port of that full name; empty when there is none.
    std::vector<std::string> connections(const std::string& portName) const;
    /// Waits until the server has begun `cycles` more process cycles; false when the timeout passed first.
    bool waitForCycles(int cycles, std::chrono::milliseconds timeout) const;

private:
    _jack_client* client_ = nullptr;
};

/// True when a JACK server runs and accepts clients.
bool jackServerRunning();

}  // namespace keyvora
