// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK client of the test's own that records what a stereo pair of output ports plays.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <string>
#include <vector>

namespace keyvora::test {

/// Records two audio ports (left, right) of another client into memory.
class JackAudioRecorder {
  public:
    /// Opens the client on the running server (JACK_DEFAULT_SERVER); ok() tells whether it did.
    explicit JackAudioRecorder(const std::string& clientName);
    ~JackAudioRecorder();
    JackAudioRecorder(const JackAudioRecorder&) = delete;
    JackAudioRecorder& operator=(const JackAudioRecorder&) = delete;

    bool ok() const { return client_ != nullptr && left_ != nullptr; }
    /// Connects the two given output ports (full names) to the recorder's inputs.
    bool connect(const std::string& left, const std::string& right);
    /// Drops what has been recorded so far.
    void discard();
    /// Records the next frames (waits for the server to play them, up to a generous limit); false when
    /// they did not come.
    bool record(std::size_t frames, std::vector<float>& left, std::vector<float>& right);
    double sampleRate() const;

  private:
    static int process(jack_nframes_t frames, void* data);

    jack_client_t* client_ = nullptr;
    jack_port_t* left_ = nullptr;
    jack_port_t* right_ = nullptr;
    jack_ringbuffer_t* ring_ = nullptr;  // interleaved frames, written by the process callback only
};

}  // namespace keyvora::test
