// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A take as sound: its messages played into an offline synthesizer at their times, the sound written
// into an audio file a chunk at a time, so that the window can answer and show progress between chunks.

#include <cstdint>
#include <string>
#include <vector>

#include "core/export/AudioRenderer.h"
#include "core/export/TakeMidiFile.h"

namespace keyvora {

/// The rate of exported audio files, in frames a second.
inline constexpr int kAudioFileRate = 48000;

/// Renders a take's messages (takeEvents) through `synth` into `file`. The set-up is played into the
/// synthesizer at its own times but left out of the file, which begins where the take's clock reads 0, so
/// every note sounds at its time in the take. After the last message the sound is rendered on until two
/// seconds have passed without a sample above -100 dBFS (at most 30 seconds, for a sound that never dies
/// away); the file ends half a second after the last such sample.
class TakeAudioRender {
  public:
    /// `take`, `synth` and `file` must outlive the render.
    TakeAudioRender(const TakeEvents& take, OfflineSynth& synth, AudioFileWriter& file);

    /// Renders and writes the next chunk of at most a tenth of a second; false once the take is complete in
    /// the file (its end not yet finished) or a step failed.
    bool step();
    /// Whether rendering or writing failed, and why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    /// The frames rendered so far, and an estimate of all frames the render will take.
    std::int64_t framesDone() const { return position_; }
    std::int64_t framesExpected() const;

  private:
    /// Renders `frames` frames from the present position; false after a failure.
    bool renderChunk(int frames);
    /// Writes frames of the two channels into the file; false after a failure.
    bool put(const float* left, const float* right, std::int64_t frames);
    /// Writes the first `frames` frames of the chunk.
    bool writeChunk(int frames);
    /// Puts frames of the chunk among the silence held back at the end.
    void holdBack(int from, int frames);
    /// Writes the silence held back, up to `frames` frames of it.
    bool writeHeldBack(std::int64_t frames);

    const TakeEvents& take_;
    OfflineSynth& synth_;
    AudioFileWriter& file_;
    std::size_t next_ = 0;        // the first message not yet sent
    std::int64_t position_ = 0;   // frames rendered since the set-up began
    std::int64_t fileStart_ = 0;  // the frame at which the file begins
    std::int64_t lastMessage_ = 0;
    std::vector<float> left_;
    std::vector<float> right_;
    // The quiet frames after the last audible one: written only if sound follows them.
    std::vector<float> quietLeft_;
    std::vector<float> quietRight_;
    bool complete_ = false;
    std::string error_;
};

}  // namespace keyvora
