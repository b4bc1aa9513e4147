// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/SystemMidiOut.h"

namespace keyvora {

namespace {

constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kControlChange = 0xB0;
// Pedals reset releases, in the order it sends them.
constexpr std::array<std::uint8_t, 3> kPedalControllers = {64, 66, 67};  // sustain, sostenuto, soft

}  // namespace

std::string cutProductName(const std::string& name) {
    if (name.size() <= kMaxProductNameLength) return name;
    std::size_t end = kMaxProductNameLength;
    // Step back over continuation bytes (10xxxxxx) so that the cut lands on a character boundary.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

void SoundingNotes::track(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3) return;
    const std::uint8_t kind = bytes[0] & 0xF0;
    const std::size_t channel = bytes[0] & 0x0F;
    const std::uint8_t key = bytes[1] & 0x7F;
    if (kind == kNoteOn && bytes[2] > 0) {
        sounding_[channel].set(key);
    } else if (kind == kNoteOn || kind == kNoteOff) {
        sounding_[channel].reset(key);
    }
}

std::vector<std::vector<std::uint8_t>> SoundingNotes::releaseMessages() const {
    std::vector<std::vector<std::uint8_t>> messages;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (std::uint8_t key = 0; key < 128; ++key) {
            if (sounding_[channel].test(key)) messages.push_back({std::uint8_t(kNoteOff | channel), key, 0});
        }
    }
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (std::uint8_t pedal : kPedalControllers)
            messages.push_back({std::uint8_t(kControlChange | channel), pedal, 0});
    }
    return messages;
}

void SoundingNotes::clear() { sounding_ = {}; }

SystemMidiOut::SystemMidiOut(std::unique_ptr<OutputBackend> mapper, std::unique_ptr<OutputBackend> devices,
                             std::shared_ptr<OutputServer> server)
    : server_(std::move(server)), mapper_(std::move(mapper)), devices_(std::move(devices)) {}

SystemMidiOut::~SystemMidiOut() {
    if (server_) server_->setLossListener({});
    dropLostConnections();
}

void SystemMidiOut::dropLostConnections() {
    if (!server_ || !server_->serverLost()) return;
    for (auto& [handle, session] : sessions_) {
        if (session.connection && session.connection->usesJack()) session.connection.reset();
    }
    server_->dropLostClient();
}

SystemMidiOut::Session* SystemMidiOut::find(DeviceHandle handle) {
    // Every call on a handle comes through here: a vanished server's clients go before anything else.
    dropLostConnections();
    const auto it = sessions_.find(handle);
    return it == sessions_.end() ? nullptr : &it->second;
}

bool SystemMidiOut::lost(DeviceHandle handle) {
    const Session* session = find(handle);
    return session != nullptr && !session->connection;
}

void SystemMidiOut::setLossListener(std::function<void()> listener) {
    if (server_) server_->setLossListener(std::move(listener));
}

MidiResult SystemMidiOut::finish(MidiResult result, std::string detail) {
    if (result != midierr::kOk) {
        lastFailure_ = result;
        lastFailureDetail_ = std::move(detail);
    }
    return result;
}

MidiResult SystemMidiOut::send(Session& session, const std::vector<std::uint8_t>& bytes) {
    if (!session.connection) return finish(midierr::kNoDriver, "the JACK server has stopped");
    const MidiResult result = session.connection->send(bytes.data(), bytes.size());
    if (result != midierr::kOk) return finish(result, session.connection->failureDetail());
    session.notes.track(bytes.data(), bytes.size());
    return result;
}

void SystemMidiOut::prepare() {
    mapper_->prepare();
    devices_->prepare();
}

void SystemMidiOut::prepareToOpen(int deviceId) {
    // The built-in synthesizer is slow to make; a system port's open is quick.
    if (deviceId == -1) mapper_->prepareToOpen(0);
}

int SystemMidiOut::deviceCount() {
    dropLostConnections();
    return devices_->deviceCount();
}

std::string SystemMidiOut::productName(int deviceId) {
    dropLostConnections();
    if (deviceId == kMidiMapper) return mapper_->productName(0);
    return deviceId < 0 ? std::string() : devices_->productName(deviceId);
}

MidiResult SystemMidiOut::open(DeviceHandle& handle, int deviceId) {
    dropLostConnections();
    if (deviceId < kMidiMapper) return finish(midierr::kBadDeviceId);
    for (const auto& [openHandle, session] : sessions_) {
        if (session.deviceId == deviceId) return finish(midierr::kAllocated);
    }
    OutputBackend& backend = deviceId == kMidiMapper ? *mapper_ : *devices_;
    Session session;
    session.deviceId = deviceId;
    const MidiResult result = backend.open(deviceId == kMidiMapper ? 0 : deviceId, session.connection);
    if (result != midierr::kOk) return finish(result, backend.failureDetail());
    if (!session.connection) return finish(midierr::kError);
    mapper_->dropPrepared();
    devices_->dropPrepared();
    const DeviceHandle opened = nextHandle_++;
    sessions_.emplace(opened, std::move(session));
    handle = opened;
    return midierr::kOk;
}

MidiResult SystemMidiOut::close(DeviceHandle handle) {
    dropLostConnections();
    if (sessions_.erase(handle) == 0) return finish(midierr::kInvalidHandle);
    return midierr::kOk;
}

MidiResult SystemMidiOut::settle(DeviceHandle handle) {
    Session* session = find(handle);
    if (session == nullptr) return finish(midierr::kInvalidHandle);
    if (!session->connection) return midierr::kOk;  // lost with its server: closing it is still right
    const MidiResult result = session->connection->settle();
    if (result == midierr::kOk) return result;
    std::string detail = session->connection->failureDetail();
    sessions_.erase(handle);
    return finish(result, std::move(detail));
}

MidiResult SystemMidiOut::shortMessage(DeviceHandle handle, std::uint32_t packed) {
    Session* session = find(handle);
    if (session == nullptr) return finish(midierr::kInvalidHandle);
    const std::vector<std::uint8_t> bytes = unpackShortMessage(packed);
    if (bytes.empty()) return finish(midierr::kInvalidParam);
    return send(*session, bytes);
}

MidiResult SystemMidiOut::reset(DeviceHandle handle) {
    Session* session = find(handle);
    if (session == nullptr) return finish(midierr::kInvalidHandle);
    MidiResult first = midierr::kOk;
    for (const auto& message : session->notes.releaseMessages()) {
        // A failed message does not stop the rest: every note that can be silenced is.
        const MidiResult result = send(*session, message);
        if (first == midierr::kOk) first = result;
    }
    session->notes.clear();
    return first;
}

MidiResult SystemMidiOut::prepareHeader(DeviceHandle handle, MidiHeader& header) {
    if (find(handle) == nullptr) return finish(midierr::kInvalidHandle);
    if (header.data == nullptr || header.bufferLength == 0) return finish(midierr::kInvalidParam);
    header.flags |= midihdr::kPrepared;
    return midierr::kOk;
}

MidiResult SystemMidiOut::longMessage(DeviceHandle handle, MidiHeader& header) {
    Session* session = find(handle);
    if (session == nullptr) return finish(midierr::kInvalidHandle);
    if ((header.flags & midihdr::kPrepared) == 0) return finish(midierr::kUnprepared);
    if ((header.flags & midihdr::kInQueue) != 0) return finish(midierr::kStillPlaying);
    if (header.data == nullptr || header.bufferLength == 0) return finish(midierr::kInvalidParam);
    header.flags &= ~midihdr::kDone;
    // Sending is synchronous: the header is in the queue only while the backend takes the bytes.
    header.flags |= midihdr::kInQueue;
    const MidiResult result =
        send(*session, std::vector<std::uint8_t>(header.data, header.data + header.bufferLength));
    header.flags &= ~midihdr::kInQueue;
    if (result == midierr::kOk) header.flags |= midihdr::kDone;
    return result;
}

MidiResult SystemMidiOut::unprepareHeader(DeviceHandle handle, MidiHeader& header) {
    if (find(handle) == nullptr) return finish(midierr::kInvalidHandle);
    if ((header.flags & midihdr::kInQueue) != 0) return finish(midierr::kStillPlaying);
    header.flags &= ~midihdr::kPrepared;
    return midierr::kOk;
}

std::string SystemMidiOut::errorText(MidiResult result) {
    std::string text = describeMidiResult(result);
    if (result == lastFailure_ && !lastFailureDetail_.empty()) text += " (" + lastFailureDetail_ + ")";
    return text;
}

}  // namespace keyvora
