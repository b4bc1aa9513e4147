// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackMidiSender.h"

#include <jack/midiport.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace keyvora::test {

namespace {
constexpr std::size_t kRingSize = 1 << 16;
constexpr auto kGraphWait = std::chrono::seconds(10);
}  // namespace

JackMidiSender::JackMidiSender(const std::string& clientName, const std::string& portName) {
    client_ = jack_client_open(clientName.c_str(),
                               static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), nullptr);
    if (client_ == nullptr) return;
    ring_ = jack_ringbuffer_create(kRingSize);
    jack_port_t* port =
        jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (port == nullptr || jack_set_process_callback(client_, &JackMidiSender::process, this) != 0) return;
    port_ = port;
    if (jack_activate(client_) != 0) {
        port_ = nullptr;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kGraphWait;
    while (jack_port_by_name(client_, jack_port_name(port_)) == nullptr) {
        if (std::chrono::steady_clock::now() >= deadline) {
            port_ = nullptr;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

JackMidiSender::~JackMidiSender() {
    close();
    if (ring_ != nullptr) jack_ringbuffer_free(ring_);
}

std::string JackMidiSender::portName() const {
    return port_ != nullptr ? jack_port_name(port_) : std::string();
}

void JackMidiSender::send(const std::vector<std::uint8_t>& message) {
    const auto size = static_cast<std::uint32_t>(message.size());
    if (ring_ == nullptr || jack_ringbuffer_write_space(ring_) < sizeof size + size) return;
    // One write of length and bytes together, so that the process thread never sees half a message.
    std::vector<char> record(sizeof size + size);
    std::memcpy(record.data(), &size, sizeof size);
    std::memcpy(record.data() + sizeof size, message.data(), size);
    jack_ringbuffer_write(ring_, record.data(), record.size());
}

void JackMidiSender::flush() const {
    const auto deadline = std::chrono::steady_clock::now() + kGraphWait;
    while (ring_ != nullptr && jack_ringbuffer_read_space(ring_) > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // the cycle that took the last one ends
}

void JackMidiSender::close() {
    if (client_ == nullptr) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
    port_ = nullptr;
}

int JackMidiSender::process(jack_nframes_t frames, void* self) {
    auto* sender = static_cast<JackMidiSender*>(self);
    void* buffer = jack_port_get_buffer(sender->port_, frames);
    jack_midi_clear_buffer(buffer);
    std::uint32_t size = 0;
    while (jack_ringbuffer_read_space(sender->ring_) >= sizeof size) {
        jack_ringbuffer_peek(sender->ring_, reinterpret_cast<char*>(&size), sizeof size);
        if (jack_ringbuffer_read_space(sender->ring_) < sizeof size + size) break;
        jack_ringbuffer_read_advance(sender->ring_, sizeof size);
        jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr) {
            jack_ringbuffer_read_advance(sender->ring_, size);
            continue;
        }
        jack_ringbuffer_read(sender->ring_, reinterpret_cast<char*>(event), size);
    }
    return 0;
}

}  // namespace keyvora::test
