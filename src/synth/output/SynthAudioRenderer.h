// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio export's backends: the built-in synthesizer rendering offline, and WAV and FLAC files written
// with libsndfile.

#include <memory>
#include <string>

#include "core/export/AudioRenderer.h"
#include "synth/output/SynthOut.h"

namespace keyvora {

/// Makes a fresh built-in synthesizer for each export, with the SoundFont the live one plays, and writes
/// 24-bit stereo WAV or FLAC files.
class SynthAudioRenderer : public AudioRenderer {
  public:
    /// `options` choose the SoundFont as for the live synthesizer; no audio output is ever opened: the
    /// export renders the engine itself.
    explicit SynthAudioRenderer(SynthOut::Options options = {});

    std::unique_ptr<OfflineSynth> openSynth(int rate, std::string& reason) override;
    std::unique_ptr<AudioFileWriter> openFile(int fd, AudioFileType type, int rate,
                                              std::string& reason) override;

  private:
    SynthOut::Options options_;
};

}  // namespace keyvora
