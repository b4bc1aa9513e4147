// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output port the window and engine tests play into: the program's own SystemMidiOut over recording
// devices, so opens, closes, resets and device names follow exactly the rules the program runs under.
// Every call on the port and every pause is logged in order, with the bytes the device got.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/midi/MidiOutPort.h"
#include "core/midi/SystemMidiOut.h"
#include "support/FakeBackend.h"

namespace keyvora::test {

class RecordingPort : public MidiOutPort {
  public:
    /// A send is logged as Long when it carries a system-exclusive message (F0 ...), otherwise as Short.
    enum class Call { Open, Close, Short, Reset, Prepare, Long, Unprepare, Pause };

    struct Event {
        Call call;
        DeviceHandle handle = 0;
        int deviceId = 0;  ///< Open: the id asked for; other calls: the device of the handle
        /// Short: the message as one value, status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
        std::uint32_t packed = 0;
        std::vector<std::uint8_t> bytes{};  ///< Short and Long: what the caller handed over
        int milliseconds = 0;               ///< Pause
        MidiResult result = 0;
        /// The messages that reached the device during this call (a reset's note-offs and pedal releases
        /// too).
        std::vector<std::vector<std::uint8_t>> delivered{};
        std::chrono::steady_clock::time_point at{};
    };

    /// deviceNames are the system's outputs, ids 0, 1, ...; id -1 is the built-in "MIDI Mapper".
    explicit RecordingPort(std::vector<std::string> deviceNames = {});

    /// Makes every later call of that kind return code without reaching the port (0 to succeed again).
    void failOn(Call call, MidiResult code) { failures_[call] = code; }
    /// Makes only the next call of one kind fail with code; later calls go through again.
    void failOnce(Call call, MidiResult code) {
        failures_[call] = code;
        once_.insert(call);
    }
    /// The JACK server every recording device goes with stops: the open devices are lost and the loss
    /// listener hears of it.
    void stopServer() { server_->stop(); }
    /// Appends a pause to the log; tests install this as the pause function.
    void notePause(int milliseconds);

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    /// The bytes of every message that reached a device, in order, including what reset sends.
    std::vector<std::vector<std::uint8_t>> sentMessages() const;
    /// Number of events of one kind.
    int count(Call call) const;

    /// The handle of the device opened last and not yet closed; 0 when none.
    DeviceHandle openHandle() const { return openHandle_; }
    /// The recording devices, for making a device refuse to open or to send.
    FakeBackend& mapperBackend() { return *mapper_; }
    FakeBackend& deviceBackend() { return *devices_; }

    void prepareToOpen(int deviceId) override { port_.prepareToOpen(deviceId); }
    int deviceCount() override;
    std::string productName(int deviceId) override;
    MidiResult open(DeviceHandle& handle, int deviceId) override;
    MidiResult close(DeviceHandle handle) override;
    MidiResult send(DeviceHandle handle, MessageBytes message) override;
    MidiResult reset(DeviceHandle handle) override;
    MidiResult prepareLong(DeviceHandle handle, MessageBytes message) override;
    MidiResult unprepareLong(DeviceHandle handle, MessageBytes message) override;
    std::string errorText(MidiResult result) override;
    bool lost(DeviceHandle handle) override { return port_.lost(handle); }
    MidiResult settle(DeviceHandle handle) override { return port_.settle(handle); }
    void setLossListener(std::function<void()> listener) override {
        port_.setLossListener(std::move(listener));
    }

  private:
    /// Runs one call on the port unless it is made to fail, and logs it with what the devices received.
    template <typename PortCall>
    MidiResult run(Event event, PortCall&& call);
    int deviceOf(DeviceHandle handle) const;

    std::shared_ptr<FakeServer> server_;
    FakeBackend* mapper_;   // owned by port_
    FakeBackend* devices_;  // owned by port_
    SystemMidiOut port_;
    std::map<Call, MidiResult> failures_;
    std::set<Call> once_;
    std::map<DeviceHandle, int> openDevices_;
    std::vector<Event> events_;
    DeviceHandle openHandle_ = 0;
};

}  // namespace keyvora::test
