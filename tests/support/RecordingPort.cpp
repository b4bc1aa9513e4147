// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingPort.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace keyvora::test {

namespace {

std::unique_ptr<FakeBackend> makeBackend(std::vector<std::string> names, FakeBackend*& keep) {
    auto backend = std::make_unique<FakeBackend>(std::move(names));
    keep = backend.get();
    return backend;
}

}  // namespace

RecordingPort::RecordingPort(std::vector<std::string> deviceNames)
    : server_(std::make_shared<FakeServer>()),
      port_(makeBackend({"MIDI Mapper"}, mapper_), makeBackend(std::move(deviceNames), devices_), server_) {
    mapper_->viaJack = true;
    devices_->viaJack = true;
}

void RecordingPort::notePause(int milliseconds) {
    Event e{Call::Pause};
    e.milliseconds = milliseconds;
    e.at = std::chrono::steady_clock::now();
    events_.push_back(std::move(e));
}

std::vector<std::vector<std::uint8_t>> RecordingPort::sentMessages() const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& e : events_) out.insert(out.end(), e.delivered.begin(), e.delivered.end());
    return out;
}

int RecordingPort::count(Call call) const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [call](const Event& e) { return e.call == call; }));
}

int RecordingPort::deviceOf(DeviceHandle handle) const {
    const auto it = openDevices_.find(handle);
    return it == openDevices_.end() ? 0 : it->second;
}

template <typename PortCall>
MidiResult RecordingPort::run(Event event, PortCall&& call) {
    event.at = std::chrono::steady_clock::now();
    if (const auto it = failures_.find(event.call); it != failures_.end() && it->second != midierr::kOk) {
        event.result = it->second;
        if (once_.erase(event.call) > 0) failures_.erase(it);
    } else {
        const std::size_t mapperFrom = mapper_->sent.size();
        const std::size_t devicesFrom = devices_->sent.size();
        event.result = call();
        // A call reaches one device, so at most one of the two has new messages.
        for (const FakeBackend* backend : {mapper_, devices_}) {
            const std::size_t from = backend == mapper_ ? mapperFrom : devicesFrom;
            for (std::size_t i = from; i < backend->sent.size(); ++i)
                event.delivered.push_back(backend->sent[i].second);
        }
    }
    const MidiResult result = event.result;
    events_.push_back(std::move(event));
    return result;
}

int RecordingPort::deviceCount() { return port_.deviceCount(); }

std::string RecordingPort::productName(int deviceId) { return port_.productName(deviceId); }

MidiResult RecordingPort::open(DeviceHandle& handle, int deviceId) {
    Event e{Call::Open};
    e.deviceId = deviceId;
    DeviceHandle opened = 0;
    const MidiResult result = run(std::move(e), [&] { return port_.open(opened, deviceId); });
    if (result == midierr::kOk) {
        openDevices_[opened] = deviceId;
        openHandle_ = opened;
        handle = opened;
    }
    return result;
}

MidiResult RecordingPort::close(DeviceHandle handle) {
    const MidiResult result =
        run(Event{Call::Close, handle, deviceOf(handle)}, [&] { return port_.close(handle); });
    if (result == midierr::kOk) {
        openDevices_.erase(handle);
        if (handle == openHandle_) openHandle_ = 0;
    }
    return result;
}

MidiResult RecordingPort::send(DeviceHandle handle, MessageBytes message) {
    const bool systemExclusive = !message.empty() && message.front() == 0xF0;
    Event e{systemExclusive ? Call::Long : Call::Short, handle, deviceOf(handle)};
    e.bytes.assign(message.begin(), message.end());
    if (!systemExclusive) {
        for (std::size_t i = 0; i < message.size() && i < 3; ++i)
            e.packed |= std::uint32_t{message[i]} << (8 * i);
    }
    return run(std::move(e), [&] { return port_.send(handle, message); });
}

MidiResult RecordingPort::reset(DeviceHandle handle) {
    return run(Event{Call::Reset, handle, deviceOf(handle)}, [&] { return port_.reset(handle); });
}

MidiResult RecordingPort::prepareLong(DeviceHandle handle, MessageBytes message) {
    return run(Event{Call::Prepare, handle, deviceOf(handle)},
               [&] { return port_.prepareLong(handle, message); });
}

MidiResult RecordingPort::unprepareLong(DeviceHandle handle, MessageBytes message) {
    return run(Event{Call::Unprepare, handle, deviceOf(handle)},
               [&] { return port_.unprepareLong(handle, message); });
}

std::string RecordingPort::errorText(MidiResult result) { return port_.errorText(result); }

}  // namespace keyvora::test
