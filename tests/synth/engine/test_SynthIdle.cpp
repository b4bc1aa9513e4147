// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer at rest, rendered offline a JACK period at a time: once a note and every tail
// it left (the room, a delay's repeats) have died away, it writes silence without rendering; the first
// note after the rest sounds at once, as it would have on a synthesizer that never rested.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double kRate = 48000;
constexpr int kPeriod = 256;  // a JACK period
constexpr float kMinus120Db = 1e-6f;

const Bytes kNoteOn = {0x90, 60, 110};
const Bytes kNoteOff = {0x80, 60, 0};

/// One synthesizer rendered a period at a time, each period's sound kept.
class PeriodSynth {
  public:
    PeriodSynth() {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = kRate;
        synth_ = std::make_unique<SynthOut>(options);
        EXPECT_EQ(synth_->open(0, connection_), midierr::kOk);
    }
    void send(const Bytes& bytes) { EXPECT_EQ(connection_->send(bytes), midierr::kOk); }
    /// Renders one period; its largest magnitude on either side.
    float period() {
        EXPECT_TRUE(synth_->render(left_.data(), right_.data(), kPeriod));
        sound_.insert(sound_.end(), left_.begin(), left_.end());
        float top = 0;
        for (int i = 0; i < kPeriod; ++i) top = std::max({top, std::abs(left_[i]), std::abs(right_[i])});
        return top;
    }
    /// Renders periods until the synthesizer rests, at most `seconds`; false when it never did.
    bool playUntilIdle(double seconds) {
        for (int n = 0; n < periods(seconds); ++n) {
            if (synth_->idle()) return true;
            period();
        }
        return synth_->idle();
    }
    void play(double seconds) {
        for (int n = 0; n < periods(seconds); ++n) period();
    }
    SynthOut& synth() { return *synth_; }
    /// The left side of everything rendered since `from` (a frame count).
    std::vector<float> since(std::size_t from) const { return {sound_.begin() + from, sound_.end()}; }
    std::size_t rendered() const { return sound_.size(); }

    static int periods(double seconds) { return static_cast<int>(seconds * kRate / kPeriod); }

  private:
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    std::vector<float> left_ = std::vector<float>(kPeriod), right_ = std::vector<float>(kPeriod);
    std::vector<float> sound_;
};

float peakOf(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float top = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) top = std::max(top, std::abs(x[i]));
    return top;
}

/// The piano note with the start's reverb send (40), or with a variation type on part 1 as well.
void playNote(PeriodSynth& synth, const std::vector<Bytes>& settings = {}) {
    for (const Bytes& m : settings) synth.send(m);
    synth.send(kNoteOn);
    synth.play(0.3);
    synth.send(kNoteOff);
}

TEST(SynthIdle, RestsOnlyOnceTheNoteAndItsReverbHaveDiedAway) {
    PeriodSynth synth;
    ASSERT_TRUE(synth.playUntilIdle(3.0)) << "nothing played: it rests soon after the start";
    const long atStart = synth.synth().skippedFrames();

    const std::size_t noteAt = synth.rendered();
    playNote(synth);
    EXPECT_FALSE(synth.synth().idle());
    EXPECT_EQ(synth.synth().skippedFrames(), atStart) << "a note wakes it";
    ASSERT_TRUE(synth.playUntilIdle(20.0));
    const std::vector<float> note = synth.since(noteAt);
    // The room still rang a second after the release, and had died away below -120 dBFS before the rest.
    const std::size_t second = static_cast<std::size_t>(kRate);
    EXPECT_GT(peakOf(note, second / 3 + second, second / 3 + second + 4800), 1e-4f);
    EXPECT_LT(peakOf(note, note.size() - second / 2, note.size()), kMinus120Db);

    // At rest, every period is exact silence and is counted as skipped.
    const long before = synth.synth().skippedFrames();
    const std::size_t restAt = synth.rendered();
    synth.play(2.0);
    EXPECT_EQ(synth.synth().skippedFrames() - before, PeriodSynth::periods(2.0) * kPeriod);
    EXPECT_EQ(peakOf(synth.since(restAt), 0, synth.rendered()), 0.0f);
}

TEST(SynthIdle, TheFirstNoteAfterTheRestSoundsAsOnASynthesizerThatNeverRested) {
    // Both play a note whose tails die away, then, as long after, the next note. The one is kept awake by
    // its part's volume sent again and again at the value it has; the other rests.
    const auto firstNote = [](PeriodSynth& synth) {
        synth.send({0x90, 67, 100});
        synth.play(0.3);
        synth.send({0x80, 67, 0});
    };
    PeriodSynth rested;
    firstNote(rested);
    ASSERT_TRUE(rested.playUntilIdle(20.0));
    rested.play(0.5);
    const std::size_t restedAt = rested.rendered();

    PeriodSynth awake;
    firstNote(awake);
    for (int n = 0; awake.rendered() < restedAt; ++n) {
        if (n % 40 == 0) awake.send({0xB0, 7, 100});
        awake.period();
    }
    EXPECT_FALSE(awake.synth().idle());
    EXPECT_EQ(awake.synth().skippedFrames(), 0);

    const std::vector<Bytes> settings = {Bytes{0xB0, 91, 100}, Bytes{0xB0, 93, 64}};
    for (PeriodSynth* synth : {&rested, &awake}) {
        playNote(*synth, settings);
        synth->play(0.5);
    }
    const std::vector<float> a = awake.since(restedAt), b = rested.since(restedAt);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(peakOf(b, 0, kPeriod), 1e-3f) << "the attack is in the first period";
    float largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    EXPECT_LT(largest, 1e-5f) << "the onset and the tails' start match the synthesizer that never rested";
}

TEST(SynthIdle, ADelaysRepeatsComeOutBeforeTheRest) {
    // A short woodblock note, no reverb; with Echo on the variation (system connection, full send from
    // part 1) and without it.
    const std::vector<Bytes> dry = {Bytes{0xB0, 91, 0}, Bytes{0xB0, 94, 127}, Bytes{0xC0, 115}};
    std::vector<Bytes> echo = dry;
    echo.push_back({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x07, 0x00, 0xF7});
    echo.push_back({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7});
    std::vector<std::vector<float>> sounds;
    for (const auto& settings : {dry, echo}) {
        PeriodSynth synth;
        const std::size_t noteAt = synth.rendered();
        playNote(synth, settings);
        ASSERT_TRUE(synth.playUntilIdle(20.0));
        sounds.push_back(synth.since(noteAt));
        const std::vector<float>& note = sounds.back();
        EXPECT_LT(peakOf(note, note.size() - static_cast<std::size_t>(kRate / 2), note.size()), kMinus120Db);
    }
    // Half a second after the note, Echo's repeats (every 170 ms on the left) still come out where the
    // dry note has died away, and the rest waited for them.
    const auto at = [](double s) { return static_cast<std::size_t>(s * kRate); };
    const float repeats = peakOf(sounds[1], at(0.8), at(1.2));
    EXPECT_GT(repeats, 1e-4f);
    EXPECT_GT(repeats, 10 * peakOf(sounds[0], at(0.8), at(1.2)));
    EXPECT_GT(sounds[1].size(), sounds[0].size());
}

}  // namespace
}  // namespace keyvora
