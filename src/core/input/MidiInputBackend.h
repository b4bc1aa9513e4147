// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What Keyvora needs from the system's MIDI sources: a list of them, and a connection to one that hands
// over the bytes it sends, on a thread of the MIDI system's own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/midi/MidiOutPort.h"

namespace keyvora {

/// Takes the bytes a source sends, as the MIDI system hands them over: whole messages, parts of one or
/// several at once. Called on the MIDI system's thread, never on two threads at once.
class MidiInputReceiver {
  public:
    virtual ~MidiInputReceiver() = default;
    virtual void receive(const std::uint8_t* bytes, std::size_t size) = 0;
};

/// One source that is open; closing is destroying it, and once the destructor has returned the receiver
/// is called no more.
class MidiInputConnection {
  public:
    virtual ~MidiInputConnection() = default;
    /// True once the source has gone away (its device unplugged, its JACK client or server gone).
    virtual bool vanished() const = 0;
};

/// The system's MIDI sources: readable ALSA sequencer ports and the MIDI output ports of JACK clients,
/// without Keyvora's own ports.
class MidiInputBackend {
  public:
    virtual ~MidiInputBackend() = default;
    /// Lists the sources afresh; indexes stay valid until the next call.
    virtual std::vector<std::string> sourceNames() = 0;
    /// Opens source `index` of the latest listing; `receiver` gets its bytes from then on, and
    /// `vanished` is called (on any thread) when the source goes away.
    virtual MidiResult open(int index, MidiInputReceiver& receiver, std::function<void()> vanished,
                            std::unique_ptr<MidiInputConnection>& connection) = 0;
    /// Description of a result code, with the MIDI system's own words about the last failed open.
    virtual std::string errorText(MidiResult result) { return describeMidiResult(result); }
};

/// No MIDI system at all: no sources.
class NoMidiSources : public MidiInputBackend {
  public:
    std::vector<std::string> sourceNames() override { return {}; }
    MidiResult open(int, MidiInputReceiver&, std::function<void()>,
                    std::unique_ptr<MidiInputConnection>&) override {
        return midierr::kBadDeviceId;
    }
};

}  // namespace keyvora
