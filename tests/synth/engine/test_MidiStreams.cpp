// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random MIDI streams into the built-in synthesizer, rendered offline at several rates: whatever it
// is sent, every sample it writes is finite and under full scale once limited, and a piano note played
// after XG System On sounds, so no stream leaves the synthesizer broken.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/AudioMeasure.h"
#include "support/RandomMidi.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Rendered {
  public:
    explicit Rendered(double rate) {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = rate;
        synth_ = std::make_unique<SynthOut>(options);
        EXPECT_EQ(synth_->open(0, connection_), midierr::kOk);
    }
    bool ready() const { return connection_ != nullptr; }
    void send(const Bytes& m) { connection_->send(m); }
    /// Renders frames more; the first frame that is not finite or reaches full scale, or -1.
    long render(int frames) {
        left_.assign(static_cast<std::size_t>(frames), 0.0f);
        right_.assign(static_cast<std::size_t>(frames), 0.0f);
        EXPECT_TRUE(synth_->render(left_.data(), right_.data(), frames));
        for (std::size_t i = 0; i < left_.size(); ++i) {
            const float l = left_[i], r = right_[i];
            if (!std::isfinite(l) || !std::isfinite(r) || std::abs(l) >= 1.0f || std::abs(r) >= 1.0f)
                return static_cast<long>(i);
        }
        return -1;
    }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

  private:
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    std::vector<float> left_, right_;
};

struct StreamCase {
    std::uint32_t seed;
    double rate;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << "seed " << c.seed << " at " << c.rate; }

class MidiStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MidiStreamTest, EverySampleIsFiniteAndUnderFullScaleAndAPianoNoteSoundsAfter) {
    const StreamCase& c = GetParam();
    Rendered synth(c.rate);
    ASSERT_TRUE(synth.ready());
    std::mt19937 random(c.seed);
    const test::Draw draw = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<Bytes> sent;  // what was sent so far, for the failure's message
    const auto describe = [&sent] {
        std::string text;
        for (const Bytes& m : sent) {
            for (std::uint8_t b : m) text += std::to_string(b) + " ";
            text += "| ";
        }
        return text;
    };
    for (int i = 0; i < 400; ++i) {
        sent.push_back(test::randomMidiMessage(draw));
        synth.send(sent.back());
        if (draw(4) != 0) continue;
        const long bad = synth.render(64 << draw(6));
        ASSERT_EQ(bad, -1) << "after: " << describe();
    }
    // Whatever the stream left, XG System On and a piano note: the note sounds, finite.
    for (const Bytes& m :
         {Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, Bytes{0xC0, 0}, Bytes{0x90, 60, 100}})
        synth.send(m);
    const auto frames = static_cast<int>(0.3 * c.rate);
    ASSERT_EQ(synth.render(frames), -1);
    std::vector<float> tail(synth.left().begin() + frames / 3, synth.left().end());
    EXPECT_GT(test::rms(tail), 0.01) << "after: " << describe();
}

std::vector<StreamCase> cases() {
    std::vector<StreamCase> out;
    const double rates[] = {44100, 48000, 96000};
    for (std::uint32_t seed = 1; seed <= 12; ++seed) out.push_back({seed, rates[seed % 3]});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, MidiStreamTest, ::testing::ValuesIn(cases()), [](const auto& info) {
    return "Seed" + std::to_string(info.param.seed) + "At" + std::to_string(int(info.param.rate));
});

}  // namespace
}  // namespace keyvora
