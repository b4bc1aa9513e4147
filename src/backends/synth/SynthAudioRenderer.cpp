// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/synth/SynthAudioRenderer.h"

#include <sndfile.h>

#include <vector>

namespace keyvora {

namespace {

/// The built-in synthesizer with no audio output, for as long as one export lasts.
class SynthOffline : public OfflineSynth {
  public:
    // Offline: no audio output, so no JACK either.
    explicit SynthOffline(SynthOut::Options options) : synth_(std::move(options), SynthOut::JackLink{}) {}

    MidiResult open(std::string& reason) {
        const MidiResult result = synth_.open(0, connection_);
        if (result != midierr::kOk) {
            reason = synth_.failureDetail();
            if (reason.empty()) reason = "The built-in synthesizer cannot start.";
        }
        return result;
    }

    void send(std::span<const std::uint8_t> message) override {
        // A message the synthesizer refuses changes nothing in the sound, as when playing.
        connection_->send(message);
    }
    bool render(float* left, float* right, int frames) override { return synth_.render(left, right, frames); }

  private:
    SynthOut synth_;
    std::unique_ptr<OutputConnection> connection_;
};

/// A 24-bit stereo file written by libsndfile into a descriptor it leaves open.
class SndFileWriter : public AudioFileWriter {
  public:
    SndFileWriter(int fd, AudioFileType type, int rate) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 2;
        info.format = (type == AudioFileType::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_24;
        file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
        if (file_ == nullptr) {
            error_ = sf_strerror(nullptr);
            return;
        }
        // Samples beyond full scale become full scale rather than wrapping round.
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    ~SndFileWriter() override {
        if (file_ != nullptr) sf_close(file_);
    }
    SndFileWriter(const SndFileWriter&) = delete;
    SndFileWriter& operator=(const SndFileWriter&) = delete;

    bool isOpen() const { return file_ != nullptr; }

    bool write(const float* left, const float* right, int frames) override {
        interleaved_.resize(2 * static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            interleaved_[2 * static_cast<std::size_t>(i)] = left[i];
            interleaved_[2 * static_cast<std::size_t>(i) + 1] = right[i];
        }
        if (sf_writef_float(file_, interleaved_.data(), frames) == frames) return true;
        error_ = sf_strerror(file_);
        return false;
    }

    bool finish() override {
        // Closing writes the header's sizes; a failure to write them shows in the close's result.
        const int result = sf_close(file_);
        file_ = nullptr;
        if (result == 0) return true;
        error_ = sf_error_number(result);
        return false;
    }

    std::string error() const override { return error_; }

  private:
    SNDFILE* file_ = nullptr;
    std::vector<float> interleaved_;
    std::string error_;
};

}  // namespace

SynthAudioRenderer::SynthAudioRenderer(SynthOut::Options options) : options_(std::move(options)) {
    options_.offline = true;
}

std::unique_ptr<OfflineSynth> SynthAudioRenderer::openSynth(int rate, std::string& reason) {
    SynthOut::Options options = options_;
    options.sampleRate = rate;
    auto synth = std::make_unique<SynthOffline>(options);
    if (synth->open(reason) != midierr::kOk) return nullptr;
    return synth;
}

std::unique_ptr<AudioFileWriter> SynthAudioRenderer::openFile(int fd, AudioFileType type, int rate,
                                                              std::string& reason) {
    auto writer = std::make_unique<SndFileWriter>(fd, type, rate);
    if (!writer->isOpen()) {
        reason = writer->error();
        return nullptr;
    }
    return writer;
}

}  // namespace keyvora
