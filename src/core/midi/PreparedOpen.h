// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Prepare then open" for an output whose one device is slow to make (the built-in synthesizer): the
// device is made ahead, and the open that follows hands it over.

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "core/midi/PendingConnection.h"

namespace keyvora {

/// Makes a device ahead and hands it to the next open. `make` makes and opens the device and ties the
/// connection it returns to the lifetime it is given: the device counts as open while that lives. What a
/// preparation made, or the failure it met (reported once), goes to the next open; an open with nothing
/// prepared makes the device then.
class PreparedOpen {
  public:
    using Opened = PendingConnection::Opened;
    using Make = std::function<Opened(std::shared_ptr<void> lifetime)>;

    explicit PreparedOpen(Make make);
    /// A preparation still running on its own thread ends first.
    ~PreparedOpen();
    PreparedOpen(const PreparedOpen&) = delete;
    PreparedOpen& operator=(const PreparedOpen&) = delete;

    /// Makes the device now, or on a thread of its own, unless it is open or being made already.
    void prepare(bool onItsOwnThread);
    /// True while a connection it handed out lives.
    bool isOpen() const { return !open_.expired(); }
    /// kAllocated while open. While a preparation still runs on its own thread, the open returns at once
    /// with a PendingConnection (it keeps what it is sent and opens the device once it is made); else it
    /// hands out what was prepared, or the device made now. detail: the words the making ended with.
    MidiResult open(std::unique_ptr<OutputConnection>& connection, std::string& detail);

  private:
    struct Made {
        Opened opened;
        std::shared_ptr<void> lifetime;
    };
    static Made run(const Make& make);

    Make make_;
    std::future<Made> preparing_;
    std::weak_ptr<void> open_;
};

}  // namespace keyvora
