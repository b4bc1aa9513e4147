// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an audio export asks of the program's sound backends: the built-in synthesizer rendering offline,
// and an audio file to write its sound into.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace keyvora {

/// The kinds of audio file a take is exported as.
enum class AudioFileType { Wav, Flac };

/// A synthesizer that makes its sound only when asked, as fast as it can.
class OfflineSynth {
  public:
    virtual ~OfflineSynth() = default;
    /// Takes one MIDI message (a channel message, or a system-exclusive message from F0 to F7) as the
    /// built-in synthesizer takes it from the port.
    virtual void send(std::span<const std::uint8_t> message) = 0;
    /// Renders the next `frames` frames of stereo sound into `left` and `right`; false when it cannot.
    virtual bool render(float* left, float* right, int frames) = 0;
};

/// Sound on its way into an audio file: stereo, 24-bit.
class AudioFileWriter {
  public:
    virtual ~AudioFileWriter() = default;
    /// Appends `frames` frames of the two channels (samples from -1 to 1); false when writing fails.
    virtual bool write(const float* left, const float* right, int frames) = 0;
    /// Completes the file (its header and sizes); false when that fails.
    virtual bool finish() = 0;
    /// Why the last write or finish failed.
    virtual std::string error() const = 0;
};

/// Makes the synthesizer and the file writer of an audio export.
class AudioRenderer {
  public:
    virtual ~AudioRenderer() = default;
    /// A new built-in synthesizer, reset, rendering `rate` frames a second; none when it cannot start, with
    /// the reason in `reason`.
    virtual std::unique_ptr<OfflineSynth> openSynth(int rate, std::string& reason) = 0;
    /// A writer of a stereo 24-bit file of `type` at `rate` frames a second into the open, empty, seekable
    /// file `fd`, which stays open; none when it cannot begin, with the reason in `reason`.
    virtual std::unique_ptr<AudioFileWriter> openFile(int fd, AudioFileType type, int rate,
                                                      std::string& reason) = 0;
};

}  // namespace keyvora
