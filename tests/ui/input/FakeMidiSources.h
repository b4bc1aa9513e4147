// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MIDI sources for window tests: named sources whose bytes the test plays from a thread of its own, as
// the MIDI system would, and that can refuse to open or go away.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/input/MidiInputBackend.h"

namespace keyvora::test {

class FakeMidiSources : public MidiInputBackend {
  public:
    explicit FakeMidiSources(std::vector<std::string> names) : names_(std::move(names)) {}

    std::vector<std::string> sourceNames() override { return names_; }
    MidiResult open(int index, MidiInputReceiver& receiver, std::function<void()> vanished,
                    std::unique_ptr<MidiInputConnection>& connection) override {
        if (openFailure != midierr::kOk) return openFailure;
        if (index < 0 || index >= static_cast<int>(names_.size())) return midierr::kBadDeviceId;
        auto opened = std::make_unique<Connection>(*this, receiver, std::move(vanished));
        open_ = opened.get();
        connection = std::move(opened);
        return midierr::kOk;
    }
    std::string errorText(MidiResult result) override {
        return describeMidiResult(result) + " (the controller is busy)";
    }

    /// True while a source is open.
    bool connected() const { return open_ != nullptr; }
    /// Sends bytes from the open source, on a thread of its own, and returns once they are handed over.
    void play(std::vector<std::uint8_t> bytes) {
        MidiInputReceiver* receiver = open_ != nullptr ? &open_->receiver : nullptr;
        if (receiver == nullptr) return;
        std::thread([receiver, bytes] { receiver->receive(bytes.data(), bytes.size()); }).join();
    }
    /// The open source goes away, as an unplugged cable's.
    void vanish() {
        if (open_ == nullptr) return;
        open_->gone = true;
        std::thread(open_->onVanish).join();
    }

    MidiResult openFailure = midierr::kOk;
    std::vector<std::string> names_;

  private:
    struct Connection : MidiInputConnection {
        Connection(FakeMidiSources& owner, MidiInputReceiver& r, std::function<void()> v)
            : owner(owner), receiver(r), onVanish(std::move(v)) {}
        ~Connection() override { owner.open_ = nullptr; }
        bool vanished() const override { return gone; }
        FakeMidiSources& owner;
        MidiInputReceiver& receiver;
        std::function<void()> onVanish;
        std::atomic<bool> gone = false;
    };
    Connection* open_ = nullptr;
};

}  // namespace keyvora::test
