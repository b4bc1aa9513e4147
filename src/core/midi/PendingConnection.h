// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A connection handed out while its device is still being made on another thread (the built-in
// synthesizer at start-up): what it is sent waits, in order, and goes out once the device is ready.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/midi/OutputBackend.h"

namespace keyvora {

class PendingConnection : public OutputConnection {
  public:
    /// How the open ended: the device's connection, or the open's result and words.
    struct Opened {
        MidiResult result = midierr::kOk;
        std::unique_ptr<OutputConnection> connection;
        std::string detail;
    };

    /// `ready` tells, without waiting, whether the device has been made; `finish` waits for it if need be
    /// and opens it, on the thread that uses the connection. `lifetime` lives as long as this connection.
    PendingConnection(std::function<bool()> ready, std::function<Opened()> finish,
                      std::shared_ptr<void> lifetime = {});

    /// Before the device is ready the message waits (the device gets it first thing once it is); after a
    /// failed open it is dropped, since settle() reports that failure once for all.
    MidiResult send(MessageBytes message) override;
    std::string failureDetail() const override;
    bool usesJack() const override;
    MidiResult settle() override;

  private:
    void finishOpen();

    std::shared_ptr<void> lifetime_;  // declared first: the last to go
    // What `finish` holds (the thread making the device, its library) outlives the device's connection,
    // which is declared after it and so goes first.
    std::function<bool()> ready_;
    std::function<Opened()> finish_;
    bool finished_ = false;
    MidiResult result_ = midierr::kOk;
    std::string detail_;
    std::unique_ptr<OutputConnection> connection_;
    // The messages waiting, one after the other, and where each ends in it; room for a start-up's worth is
    // made at once, so that a send seldom grows them.
    std::vector<std::uint8_t> waiting_;
    std::vector<std::size_t> waitingEnds_;
};

}  // namespace keyvora
