// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer rendering offline, fed the bytes the window sends; what it plays is kept as one
// stereo sound. For the tests that link the real backends.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/SoundShape.h"
#include "synth/output/SynthOut.h"

namespace keyvora::test {

class OfflineSynth {
  public:
    explicit OfflineSynth(double rate = 48000) {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = rate;
        sound_.rate = rate;
        synth_ = std::make_unique<SynthOut>(options);
        EXPECT_EQ(synth_->open(0, connection_), midierr::kOk);
    }

    void send(const std::vector<std::uint8_t>& bytes) { EXPECT_EQ(connection_->send(bytes), midierr::kOk); }
    /// Renders seconds more of sound.
    void play(double seconds) {
        const std::size_t start = sound_.left.size();
        const auto frames = static_cast<std::size_t>(seconds * sound_.rate);
        sound_.left.resize(start + frames);
        sound_.right.resize(start + frames);
        EXPECT_TRUE(synth_->render(sound_.left.data() + start, sound_.right.data() + start,
                                   static_cast<int>(frames)));
    }
    const Sound& sound() const { return sound_; }

  private:
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    Sound sound_;
};

}  // namespace keyvora::test
