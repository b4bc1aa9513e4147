#pragma once
// Test backend: keeps every call with the time it arrived and fails on request.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "midi/MidiOutPort.h"

namespace keyvora {

/// Records what is sent instead of sending it; used by the tests.
class RecordingMidiOut : public MidiOutPort {
public:
    enum class Call { Open, Close, Short, Reset, Prepare, Long, Unprepare, Pause };

    struct Event {
        Call call;
        MidiOutHandle handle = 0;
        int deviceId = 0;                   // Open
        std::uint32_t packed = 0;           // Short
        std::vector<std::uint8_t> bytes{};  // Long (and Short, unpacked)
        int milliseconds = 0;               // Pause
        MidiResult result = 0;
        std::chrono::steady_clock::time_point at{};
    };

    explicit RecordingMidiOut(std::vector<std::string> deviceNames = {});

    /// Makes every later call of that kind return code (0 to succeed again).
    void failOn(Call call, MidiResult code) { failures_[call] = code; }
    /// Appends a pause to the log; tests install this as the pause function.
    void notePause(int milliseconds);

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    /// The bytes of every message actually handed over (short and long), in order.
    std::vector<std::vector<std::uint8_t>> sentMessages() const;
    /// Number of events of one kind.
    int count(Call call) const;

    int deviceCount() override;
    std::string productName(int deviceId) override;
    MidiResult open(MidiOutHandle& handle, int deviceId) override;
    MidiResult close(MidiOutHandle handle) override;
    MidiResult shortMessage(MidiOutHandle handle, std::uint32_t packed) override;
    MidiResult reset(MidiOutHandle handle) override;
    MidiResult prepareHeader(MidiOutHandle handle, MidiHeader& header) override;
    MidiResult longMessage(MidiOutHandle handle, MidiHeader& header) override;
    MidiResult unprepareHeader(MidiOutHandle handle, MidiHeader& header) override;
    std::string errorText(MidiResult result) override;

    MidiOutHandle openHandle() const { return openHandle_; }

private:
    MidiResult log(Event event);
    bool isOpen(MidiOutHandle handle) const { return handle != 0 && handle == openHandle_; }

    std::vector<std::string> names_;
    std::map<Call, MidiResult> failures_;
    std::vector<Event> events_;
    MidiOutHandle openHandle_ = 0;
    MidiOutHandle nextHandle_ = 0x100;
};

}  // namespace keyvora
