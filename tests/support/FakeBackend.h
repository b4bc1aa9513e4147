// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A backend for tests of the system port: named devices that log what they are sent.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/midi/OutputBackend.h"
#include "core/midi/PendingConnection.h"

namespace keyvora::test {

/// Devices that keep every message in `sent` (device index, bytes) and can be made to fail.
class FakeBackend : public OutputBackend {
  public:
    explicit FakeBackend(std::vector<std::string> names = {}) : names_(std::move(names)) {}
    ~FakeBackend() override {
        if (lifeLog != nullptr) lifeLog->push_back("backend gone");
    }

    int deviceCount() override { return static_cast<int>(names_.size()); }
    /// Cut as the system's outputs cut their names, so long names reach the menus as they would.
    std::string productName(int index) override {
        return index >= 0 && index < deviceCount() ? cutProductName(names_[static_cast<std::size_t>(index)])
                                                   : std::string();
    }
    void prepareToOpen(int index) override { calls.push_back("prepare " + std::to_string(index)); }
    MidiResult open(int index, std::unique_ptr<OutputConnection>& connection) override {
        calls.push_back("open " + std::to_string(index));
        if (index < 0 || index >= deviceCount()) return midierr::kBadDeviceId;
        if (openFailure != midierr::kOk) return openFailure;
        if (beingMade) {
            // Still being made: the device is ready once `made` is set, or when settle() waits for it.
            connection = std::make_unique<PendingConnection>(
                [this] { return made; },
                [this, index] {
                    calls.push_back("made " + std::to_string(index));
                    PendingConnection::Opened opened;
                    opened.result = madeFailure;
                    opened.detail = madeFailureDetail;
                    if (madeFailure == midierr::kOk)
                        opened.connection = std::make_unique<Connection>(*this, index);
                    return opened;
                });
            ++opened;
            return midierr::kOk;
        }
        connection = std::make_unique<Connection>(*this, index);
        ++opened;
        return midierr::kOk;
    }
    std::string failureDetail() const override { return openFailureDetail; }

    MidiResult openFailure = midierr::kOk;  ///< what open returns instead of opening
    std::string openFailureDetail;
    bool beingMade = false;                 ///< open returns while the device is still being made ...
    bool made = false;                      ///< ... until this is set (or settle() waits for it) ...
    MidiResult madeFailure = midierr::kOk;  ///< ... and then ends with this
    std::string madeFailureDetail;
    MidiResult sendFailure = midierr::kOk;  ///< what every send returns instead of sending
    bool viaJack = false;                   ///< the devices go with their JACK server (FakeServer)
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    int opened = 0;
    int closed = 0;
    std::vector<std::string> calls;               ///< "prepare N" and "open N", in order
    std::vector<std::string>* lifeLog = nullptr;  ///< notes "closed" and "backend gone", which outlive us

  private:
    class Connection : public OutputConnection {
      public:
        Connection(FakeBackend& backend, int index) : backend_(backend), index_(index) {}
        ~Connection() override {
            ++backend_.closed;
            if (backend_.lifeLog != nullptr) backend_.lifeLog->push_back("closed");
        }
        MidiResult send(MessageBytes message) override {
            if (backend_.sendFailure != midierr::kOk) return backend_.sendFailure;
            backend_.sent.emplace_back(index_, std::vector<std::uint8_t>(message.begin(), message.end()));
            return midierr::kOk;
        }
        std::string failureDetail() const override { return "fake device refused"; }
        bool usesJack() const override { return backend_.viaJack; }

      private:
        FakeBackend& backend_;
        int index_;
    };

    std::vector<std::string> names_;
};

/// The JACK server fake devices reach their outputs through. stop() ends it as a real server's end
/// does: it counts as lost, and the loss listener hears of it (here on the caller's thread).
class FakeServer : public OutputServer {
  public:
    bool serverLost() const override { return lost_; }
    void dropLostClient() override { lost_ = false; }
    void setLossListener(std::function<void()> listener) override { listener_ = std::move(listener); }

    void stop() {
        lost_ = true;
        if (listener_) listener_();
    }

  private:
    bool lost_ = false;
    std::function<void()> listener_;
};

}  // namespace keyvora::test
