// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the system port needs from each kind of output: a list of devices and, once one is open, a way to
// hand it complete messages. Handles and note bookkeeping live in the system port, not here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/midi/MidiOutPort.h"

namespace keyvora {

/// One opened output device; closing is destroying it.
class OutputConnection {
  public:
    virtual ~OutputConnection() = default;
    /// Sends one complete message (see MessageBytes); the connection keeps no pointer into it.
    virtual MidiResult send(MessageBytes message) = 0;
    /// The MIDI system's own words about the last failed send; empty when there are none.
    virtual std::string failureDetail() const { return {}; }
    /// True when the device is reached through a JACK server, and goes with it.
    virtual bool usesJack() const { return false; }
    /// Waits until the device is ready and tells how its open ended: an open that returned while its
    /// device was still being made (see OutputBackend::prepareToOpen) ends here; on a failure,
    /// failureDetail() has its words. A connection opened whole is ready at once.
    virtual MidiResult settle() { return midierr::kOk; }
};

/// A family of output devices (the system's MIDI ports, the built-in synthesizer).
class OutputBackend {
  public:
    virtual ~OutputBackend() = default;
    /// Gets ready to list and open devices (reaches the servers it asks), so that the listing that follows
    /// is quick; it may do so on a thread of its own, which the listing waits for. The program calls it as
    /// its start-up begins. Listing works without it.
    virtual void prepare() {}
    /// Device index of the latest listing is about to be opened: what its open would take long for is
    /// done now, possibly on a thread of its own. An open() while that thread still works may return
    /// before the device is ready: its connection keeps what it is sent, in order, until then, and its
    /// settle() waits for it. Only open() may follow it on another thread.
    virtual void prepareToOpen(int /*index*/) {}
    /// Gives back what prepare() made ahead for an open that went elsewhere (the program's device is
    /// open): a JACK client made ahead runs with every cycle of its server, so it stays only while it may
    /// still be used.
    virtual void dropPrepared() {}
    /// Lists the devices afresh; indexes 0 .. count-1 stay valid until the next call.
    virtual int deviceCount() = 0;
    /// Name of device index from the latest listing, at most 31 bytes; empty for an unknown index.
    virtual std::string productName(int index) = 0;
    /// Opens device index of the latest listing (listing first if there is none yet).
    virtual MidiResult open(int index, std::unique_ptr<OutputConnection>& connection) = 0;
    /// The MIDI system's own words about the last failed open; empty when there are none.
    virtual std::string failureDetail() const { return {}; }
};

/// A server the outputs reach their devices through and that can go away as a whole: the JACK server.
/// When it has gone, the port closes every connection through it and then calls dropLostClient(),
/// before anything asks the server again.
class OutputServer {
  public:
    virtual ~OutputServer() = default;
    /// True when the server went away since it was last reached (set on another thread).
    virtual bool serverLost() const = 0;
    /// Closes the link of a server that went away; the next question reaches for the server afresh.
    virtual void dropLostClient() = 0;
    /// Called, on another thread, when the server goes away.
    virtual void setLossListener(std::function<void()> listener) = 0;
};

/// Longest product name, as the device menu shows it.
inline constexpr std::size_t kMaxProductNameLength = 31;

/// Cuts a name to kMaxProductNameLength bytes without splitting a UTF-8 character.
std::string cutProductName(const std::string& name);

}  // namespace keyvora
