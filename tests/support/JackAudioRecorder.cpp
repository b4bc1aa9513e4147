// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackAudioRecorder.h"

#include <chrono>
#include <thread>

namespace keyvora::test {

namespace {

constexpr std::size_t kRingBytes = 1 << 22;           // about ten seconds of stereo at 48 kHz
constexpr auto kPlayWait = std::chrono::seconds(30);  // a loaded machine may play slowly
constexpr auto kPoll = std::chrono::milliseconds(5);

}  // namespace

JackAudioRecorder::JackAudioRecorder(const std::string& clientName) {
    client_ = jack_client_open(clientName.c_str(),
                               static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), nullptr);
    if (client_ == nullptr) return;
    ring_ = jack_ringbuffer_create(kRingBytes);
    jack_port_t* left = jack_port_register(client_, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_port_t* right = jack_port_register(client_, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (left == nullptr || right == nullptr) return;
    right_ = right;
    left_ = left;
    if (jack_set_process_callback(client_, &JackAudioRecorder::process, this) != 0 ||
        jack_activate(client_) != 0) {
        left_ = nullptr;
    }
}

JackAudioRecorder::~JackAudioRecorder() {
    if (client_ != nullptr) jack_client_close(client_);  // stops the process callback first
    if (ring_ != nullptr) jack_ringbuffer_free(ring_);
}

bool JackAudioRecorder::connect(const std::string& left, const std::string& right) {
    return ok() && jack_connect(client_, left.c_str(), jack_port_name(left_)) == 0 &&
           jack_connect(client_, right.c_str(), jack_port_name(right_)) == 0;
}

int JackAudioRecorder::process(jack_nframes_t frames, void* data) {
    auto& self = *static_cast<JackAudioRecorder*>(data);
    if (self.left_ == nullptr) return 0;
    const auto* left = static_cast<const float*>(jack_port_get_buffer(self.left_, frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(self.right_, frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
        if (jack_ringbuffer_write_space(self.ring_) < 2 * sizeof(float)) break;  // full: the rest is lost
        const float frame[2] = {left[i], right[i]};
        jack_ringbuffer_write(self.ring_, reinterpret_cast<const char*>(frame), sizeof(frame));
    }
    return 0;
}

void JackAudioRecorder::discard() { jack_ringbuffer_read_advance(ring_, jack_ringbuffer_read_space(ring_)); }

bool JackAudioRecorder::record(std::size_t frames, std::vector<float>& left, std::vector<float>& right) {
    const std::size_t bytes = frames * 2 * sizeof(float);
    const auto deadline = std::chrono::steady_clock::now() + kPlayWait;
    while (jack_ringbuffer_read_space(ring_) < bytes) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    std::vector<float> interleaved(frames * 2);
    jack_ringbuffer_read(ring_, reinterpret_cast<char*>(interleaved.data()), bytes);
    left.resize(frames);
    right.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = interleaved[2 * i];
        right[i] = interleaved[2 * i + 1];
    }
    return true;
}

double JackAudioRecorder::sampleRate() const {
    return client_ != nullptr ? jack_get_sample_rate(client_) : 0;
}

}  // namespace keyvora::test
