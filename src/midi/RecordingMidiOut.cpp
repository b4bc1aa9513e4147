#include "midi/RecordingMidiOut.h"

#include <algorithm>

namespace keyvora {

RecordingMidiOut::RecordingMidiOut(std::vector<std::string> deviceNames) : names_(std::move(deviceNames)) {}

void RecordingMidiOut::notePause(int milliseconds) {
    Event e{Call::Pause};
    e.milliseconds = milliseconds;
    e.at = std::chrono::steady_clock::now();
    events_.push_back(std::move(e));
}

std::vector<std::vector<std::uint8_t>> RecordingMidiOut::sentMessages() const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& e : events_) {
        if ((e.call == Call::Short || e.call == Call::Long) && e.result == midierr::kOk) out.push_back(e.bytes);
    }
    return out;
}

int RecordingMidiOut::count(Call call) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [call](const Event& e) { return e.call == call; }));
}

MidiResult RecordingMidiOut::log(Event event) {
    event.at = std::chrono::steady_clock::now();
    if (auto it = failures_.find(event.call); it != failures_.end() && event.result == midierr::kOk) {
        event.result = it->second;
    }
    const MidiResult result = event.result;
    events_.push_back(std::move(event));
    return result;
}

int RecordingMidiOut::deviceCount() { return static_cast<int>(names_.size()); }

std::string RecordingMidiOut::productName(int deviceId) {
    if (deviceId < 0 || deviceId >= deviceCount()) return {};
    return names_[static_cast<std::size_t>(deviceId)].substr(0, 31);
}

MidiResult RecordingMidiOut::open(MidiOutHandle& handle, int deviceId) {
    Event e{Call::Open};
    e.deviceId = deviceId;
    if (deviceId < kMidiMapper || deviceId >= deviceCount()) e.result = midierr::kBadDeviceId;
    const MidiResult result = log(std::move(e));
    if (result == midierr::kOk) {
        openHandle_ = nextHandle_++;
        handle = openHandle_;
    }
    return result;
}

MidiResult RecordingMidiOut::close(MidiOutHandle handle) {
    Event e{Call::Close, handle};
    if (!isOpen(handle)) e.result = midierr::kInvalidHandle;
    const MidiResult result = log(std::move(e));
    if (result == midierr::kOk) openHandle_ = 0;
    return result;
}

MidiResult RecordingMidiOut::shortMessage(MidiOutHandle handle, std::uint32_t packed) {
    Event e{Call::Short, handle};
    e.packed = packed;
    e.bytes = unpackShortMessage(packed);
    if (!isOpen(handle)) e.result = midierr::kInvalidHandle;
    return log(std::move(e));
}

MidiResult RecordingMidiOut::reset(MidiOutHandle handle) {
    Event e{Call::Reset, handle};
    if (!isOpen(handle)) e.result = midierr::kInvalidHandle;
    return log(std::move(e));
}

MidiResult RecordingMidiOut::prepareHeader(MidiOutHandle handle, MidiHeader& header) {
    Event e{Call::Prepare, handle};
    if (!isOpen(handle)) e.result = midierr::kInvalidHandle;
    const MidiResult result = log(std::move(e));
    if (result == midierr::kOk) header.flags |= midihdr::kPrepared;
    return result;
}

MidiResult RecordingMidiOut::longMessage(MidiOutHandle handle, MidiHeader& header) {
    Event e{Call::Long, handle};
    if (header.data != nullptr) e.bytes.assign(header.data, header.data + header.bufferLength);
    if (!isOpen(handle)) {
        e.result = midierr::kInvalidHandle;
    } else if ((header.flags & midihdr::kPrepared) == 0) {
        e.result = midierr::kUnprepared;
    }
    const MidiResult result = log(std::move(e));
    if (result == midierr::kOk) header.flags |= midihdr::kDone;
    return result;
}

MidiResult RecordingMidiOut::unprepareHeader(MidiOutHandle handle, MidiHeader& header) {
    Event e{Call::Unprepare, handle};
    if (!isOpen(handle)) e.result = midierr::kInvalidHandle;
    const MidiResult result = log(std::move(e));
    if (result == midierr::kOk) header.flags &= ~midihdr::kPrepared;
    return result;
}

std::string RecordingMidiOut::errorText(MidiResult result) { return describeMidiResult(result); }

}  // namespace keyvora
