// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/SystemMidiOut.h"

namespace keyvora {

namespace {

// Routes calls on device ids and handles to one of two backends and keeps a session for each open
// device. open() creates the session under a new handle, and calls on that handle look it up
// through find(), which first clears away connections of a JACK server that has gone. Messages
// pass through deliver(), which records sounding notes so that reset() can release them. Failures
// go through finish(), whose remembered code and words errorText() uses later.
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;

}  // namespace

std::string cutProductName(const std::string& name) {
    if (name.size() <= kMaxProductNameLength) return name;
    // name[end] is the first byte dropped. With a two-byte character at bytes 30 and 31, name[31]
    // is a continuation byte, so end steps back to 30 and the whole character goes.
    std::size_t end = kMaxProductNameLength;
    // Step back over continuation bytes (10xxxxxx) so that the cut lands on a character boundary.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

void SoundingNotes::track(MessageBytes message) {
    // Note messages have three bytes. Longer system-exclusive ones pass this test, but their first
    // byte F0 matches neither kind below.
    if (message.size() < 3) return;
    const std::uint8_t kind = message[0] & 0xF0;
    const std::size_t channel = message[0] & 0x0F;
    const std::uint8_t key = message[1] & 0x7F;
    if (kind == kNoteOn && message[2] > 0) {
        // One bit per key: a key started twice counts once, and a single note-off clears it.
        sounding_[channel].set(key);
    } else if (kind == kNoteOn || kind == kNoteOff) {
        sounding_[channel].reset(key);
    }
}

void SoundingNotes::clear() { sounding_ = {}; }

SystemMidiOut::SystemMidiOut(std::unique_ptr<OutputBackend> mapper, std::unique_ptr<OutputBackend> devices,
                             std::shared_ptr<OutputServer> server)
    : server_(std::move(server)), mapper_(std::move(mapper)), devices_(std::move(devices)) {}

SystemMidiOut::~SystemMidiOut() {
    // The server is shared and may outlive this port, so the listener is taken off before the port
    // goes.
    if (server_) server_->setLossListener({});
    dropLostConnections();
}

void SystemMidiOut::dropLostConnections() {
    if (!server_ || !server_->serverLost()) return;
    // The session stays in the map with a null connection: its handle remains known, lost() can
    // report it and close() still succeeds.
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
    // An unknown handle is not lost; only an open session without a connection is.
    return session != nullptr && !session->connection;
}

void SystemMidiOut::setLossListener(std::function<void()> listener) {
    if (server_) server_->setLossListener(std::move(listener));
}

MidiResult SystemMidiOut::finish(MidiResult result, std::string detail) {
    // A success leaves the last failure in place, so its text can still be asked for after later
    // calls that went well. A failure without words clears the older words.
    if (result != midierr::kOk) {
        lastFailure_ = result;
        lastFailureDetail_ = std::move(detail);
    }
    return result;
}

MidiResult SystemMidiOut::deliver(Session& session, MessageBytes message) {
    if (!session.connection) return finish(midierr::kNoDriver, "the JACK server has stopped");
    const MidiResult result = session.connection->send(message);
    if (result != midierr::kOk) return finish(result, session.connection->failureDetail());
    // Only messages the connection accepted are recorded; a refused note-on leaves nothing to
    // release.
    session.notes.track(message);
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
        // A session whose connection was lost still holds its device id until it is closed.
        if (session.deviceId == deviceId) return finish(midierr::kAllocated);
    }
    OutputBackend& backend = deviceId == kMidiMapper ? *mapper_ : *devices_;
    Session session;
    session.deviceId = deviceId;
    // The session stays local until the open has succeeded, so a failure leaves the caller's
    // handle and the map unchanged.
    const MidiResult result = backend.open(deviceId == kMidiMapper ? 0 : deviceId, session.connection);
    if (result != midierr::kOk) return finish(result, backend.failureDetail());
    if (!session.connection) return finish(midierr::kError);
    mapper_->dropPrepared();
    devices_->dropPrepared();
    // Handles count up from 1, so 0 can stand for no device, and a closed handle is not given to a
    // later session.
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
    // Copied before the erase, which destroys the connection that holds the words.
    std::string detail = session->connection->failureDetail();
    // A failed open ends the session here: the handle becomes unknown and the device id is free to
    // be opened again.
    sessions_.erase(handle);
    return finish(result, std::move(detail));
}

MidiResult SystemMidiOut::send(DeviceHandle handle, MessageBytes message) {
    Session* session = find(handle);
    if (session == nullptr) return finish(midierr::kInvalidHandle);
    if (!wellFormedMessage(message)) return finish(midierr::kInvalidParam);
    return deliver(*session, message);
}

MidiResult SystemMidiOut::reset(DeviceHandle handle) {
    Session* session = find(handle);
    if (session == nullptr) return finish(midierr::kInvalidHandle);
    MidiResult first = midierr::kOk;
    // deliver() also tracks each note-off, clearing the bit just visited while the walk continues.
    // With two notes sounding, 2 note-offs and 16 x 3 = 48 pedal messages go out.
    session->notes.forEachRelease([&](MessageBytes message) {
        // A failed message does not stop the rest: every note that can be silenced is.
        const MidiResult result = deliver(*session, message);
        if (first == midierr::kOk) first = result;
    });
    // Clears notes whose release failed too, so a second reset does not repeat them.
    session->notes.clear();
    return first;
}

MidiResult SystemMidiOut::prepareLong(DeviceHandle handle, MessageBytes message) {
    if (find(handle) == nullptr) return finish(midierr::kInvalidHandle);
    // Accepts only a complete F0 ... F7 message; nothing is reserved or stored for it.
    if (message.empty() || message.front() != 0xF0 || !wellFormedMessage(message))
        return finish(midierr::kInvalidParam);
    return midierr::kOk;
}

MidiResult SystemMidiOut::unprepareLong(DeviceHandle handle, MessageBytes /*message*/) {
    // Sending is synchronous: the bytes are the caller's again as soon as send returns.
    if (find(handle) == nullptr) return finish(midierr::kInvalidHandle);
    return midierr::kOk;
}

std::string SystemMidiOut::errorText(MidiResult result) {
    std::string text = describeMidiResult(result);
    // The words belong to one failure, so they are added only when the code asked about is that
    // failure's code.
    if (result == lastFailure_ && !lastFailureDetail_.empty()) text += " (" + lastFailureDetail_ + ")";
    return text;
}

}  // namespace keyvora
