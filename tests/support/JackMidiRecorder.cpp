// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackMidiRecorder.h"

#include <jack/midiport.h>

#include <thread>

namespace keyvora::test {

namespace {

constexpr std::size_t kRingSize = 1 << 16;
// JACK shows a port that comes or goes from its next process cycle on; a loaded machine may take long.
constexpr auto kGraphWait = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(2);
// Enough for several 256-frame periods at 48 kHz: whatever was sent with the awaited messages is in.
constexpr auto kSettle = std::chrono::milliseconds(40);

}  // namespace

JackMidiRecorder::JackMidiRecorder(const std::string& clientName, const std::string& portName) {
    client_ = jack_client_open(clientName.c_str(),
                               static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), nullptr);
    if (client_ == nullptr) return;
    ring_ = jack_ringbuffer_create(kRingSize);
    jack_port_t* port =
        jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port == nullptr || jack_set_process_callback(client_, &JackMidiRecorder::process, this) != 0) return;
    port_ = port;  // the process callback reads port_ only from here on
    if (jack_activate(client_) != 0) {
        port_ = nullptr;
        return;
    }
    // Other clients list the port only once JACK shows it.
    if (!waitForListing(jack_port_name(port_), true)) port_ = nullptr;
}

bool JackMidiRecorder::waitForListing(const std::string& name, bool listed) const {
    const auto deadline = std::chrono::steady_clock::now() + kGraphWait;
    while (true) {
        bool found = false;
        if (const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, 0)) {
            for (const char** port = ports; *port != nullptr; ++port) found = found || name == *port;
            jack_free(static_cast<void*>(ports));
        }
        if (found == listed) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

JackMidiRecorder::~JackMidiRecorder() {
    close();
    if (ring_ != nullptr) jack_ringbuffer_free(ring_);
}

void JackMidiRecorder::close() {
    if (client_ == nullptr) return;
    if (port_ != nullptr) {
        // The port goes first, and is waited for, so that it is no longer listed when close returns.
        const std::string name = portName();
        jack_deactivate(client_);  // no process callback from here on
        jack_port_unregister(client_, port_);
        port_ = nullptr;
        waitForListing(name, false);
    }
    jack_client_close(client_);
    client_ = nullptr;
}

int JackMidiRecorder::process(jack_nframes_t frames, void* self) {
    auto* recorder = static_cast<JackMidiRecorder*>(self);
    void* buffer = jack_port_get_buffer(recorder->port_, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0) continue;
        const auto size = static_cast<std::uint32_t>(event.size);
        if (jack_ringbuffer_write_space(recorder->ring_) < sizeof size + size)
            break;  // the test fails on count
        jack_ringbuffer_write(recorder->ring_, reinterpret_cast<const char*>(&size), sizeof size);
        jack_ringbuffer_write(recorder->ring_, reinterpret_cast<const char*>(event.buffer), size);
    }
    return 0;
}

void JackMidiRecorder::drain() {
    std::uint32_t size = 0;
    // The process thread writes the length and the bytes in two steps: take a message only when whole.
    while (jack_ringbuffer_peek(ring_, reinterpret_cast<char*>(&size), sizeof size) == sizeof size &&
           jack_ringbuffer_read_space(ring_) >= sizeof size + size) {
        jack_ringbuffer_read_advance(ring_, sizeof size);
        MidiBytes bytes(size);
        jack_ringbuffer_read(ring_, reinterpret_cast<char*>(bytes.data()), size);
        received_.push_back(std::move(bytes));
    }
}

std::vector<MidiBytes> JackMidiRecorder::waitForMessages(std::size_t count,
                                                         std::chrono::milliseconds timeout) {
    if (ring_ == nullptr) return received_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    drain();
    while (received_.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPoll);
        drain();
    }
    std::this_thread::sleep_for(kSettle);
    drain();
    return received_;
}

std::string JackMidiRecorder::portName() const {
    return port_ != nullptr ? jack_port_name(port_) : std::string();
}

std::vector<std::string> JackMidiRecorder::connections(std::size_t count,
                                                       std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> names;
    while (port_ != nullptr) {
        names.clear();
        if (const char** connected = jack_port_get_connections(port_)) {
            for (const char** name = connected; *name != nullptr; ++name) names.emplace_back(*name);
            jack_free(static_cast<void*>(connected));
        }
        if (names.size() == count || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kPoll);
    }
    return names;
}

}  // namespace keyvora::test
