// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the RtMidi clients of the outputs and the inputs share: their errors as Keyvora's result codes,
// their creation, the listing of the system's ports and the names of ALSA's ports.

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/midi/MidiOutPort.h"

namespace keyvora {

/// Collects what RtMidi reports through its error callback; with a callback set, RtMidi neither throws
/// nor prints after construction.
struct RtMidiErrors {
    bool failed = false;
    RtMidiError::Type type = RtMidiError::UNSPECIFIED;
    std::string text;

    void clear() {
        failed = false;
        text.clear();
    }
    static void record(RtMidiError::Type type, const std::string& text, void* sink) {
        auto* errors = static_cast<RtMidiErrors*>(sink);
        if (errors->failed) return;  // the first report says the most
        errors->failed = true;
        errors->type = type;
        errors->text = text;
    }
};

/// RtMidi's interface to JACK, or else to the ALSA sequencer.
inline RtMidi::Api apiOf(bool jack) { return jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA; }

/// Result of creating an RtMidi client.
inline MidiResult creationResult(RtMidiError::Type type) {
    switch (type) {
        case RtMidiError::DRIVER_ERROR:
            return midierr::kNoDriver;
        case RtMidiError::MEMORY_ERROR:
            return midierr::kNoMemory;
        default:
            return midierr::kError;
    }
}

/// Result of opening a port.
inline MidiResult openResult(RtMidiError::Type type) {
    switch (type) {
        case RtMidiError::NO_DEVICES_FOUND:
        case RtMidiError::INVALID_DEVICE:
        case RtMidiError::INVALID_PARAMETER:
            return midierr::kBadDeviceId;
        case RtMidiError::MEMORY_ERROR:
            return midierr::kNoMemory;
        default:
            return midierr::kError;
    }
}

/// An RtMidi client whose errors land in `errors`; null (with errors filled) when it cannot be created.
template <typename Client>
std::unique_ptr<Client> makeRtMidiClient(RtMidi::Api api, const std::string& clientName,
                                         RtMidiErrors& errors) {
    try {
        auto client = std::make_unique<Client>(api, clientName);
        client->setErrorCallback(&RtMidiErrors::record, &errors);
        return client;
    } catch (const RtMidiError& error) {
        RtMidiErrors::record(error.getType(), error.getMessage(), &errors);
        return nullptr;
    }
}

/// The names of the ports an RtMidi client lists, in its order, without one that went away while asked.
template <typename Client>
std::vector<std::string> listedPorts(Client& client, RtMidiErrors& errors) {
    std::vector<std::string> names;
    const unsigned count = client.getPortCount();
    for (unsigned number = 0; number < count; ++number) {
        errors.clear();
        std::string name = client.getPortName(number);
        if (!errors.failed && !name.empty()) names.push_back(std::move(name));
    }
    return names;
}

/// RtMidi's number of the port of that name as the client lists it now (ports that came or went since a
/// listing shift the numbers); none when it is gone.
template <typename Client>
std::optional<unsigned> portNumber(Client& client, const std::string& name) {
    const unsigned count = client.getPortCount();
    for (unsigned number = 0; number < count; ++number) {
        if (client.getPortName(number) == name) return number;
    }
    return std::nullopt;
}

/// Opens the client's port `ourPort` on the system's port of that name, looked up afresh.
template <typename Client>
MidiResult openNamedPort(Client& client, const std::string& systemName, const std::string& ourPort,
                         RtMidiErrors& errors) {
    const std::optional<unsigned> number = portNumber(client, systemName);
    errors.clear();
    if (!number) {
        RtMidiErrors::record(RtMidiError::INVALID_DEVICE, "the port " + systemName + " is gone", &errors);
        return midierr::kBadDeviceId;
    }
    client.openPort(*number, ourPort);
    if (errors.failed) return openResult(errors.type);
    return client.isPortOpen() ? midierr::kOk : midierr::kError;
}

/// True for a port of one of Keyvora's own clients, by the port's "client:port" name.
bool isOwnPort(const std::string& portName);
/// An ALSA port's name from RtMidi's "client:port 20:0", without the address.
std::string alsaPortName(const std::string& rtMidiName);

/// True when the ALSA sequencer's device opens: without it ALSA prints its failure on stderr and RtMidi
/// throws, so the sequencer is asked only then.
inline bool sequencerReachable(const std::string& device) { return access(device.c_str(), R_OK | W_OK) == 0; }

}  // namespace keyvora
