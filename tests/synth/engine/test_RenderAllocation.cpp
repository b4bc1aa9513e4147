// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer's rendering allocates nothing of ours: the mixer, the reverb and the effect
// blocks are made and sized before the audio starts, whatever the messages change between two renders.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/AllocationCounter.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

using test::allocations;

using Bytes = std::vector<std::uint8_t>;

Bytes effect(int low, int msb, int lsb = -1) {
    Bytes message = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, std::uint8_t(low), std::uint8_t(msb)};
    if (lsb >= 0) message.push_back(std::uint8_t(lsb));
    message.push_back(0xF7);
    return message;
}

/// An offline synthesizer at a sample rate (the parameter) whose renders count the allocations they make.
class RenderAllocation : public testing::TestWithParam<double> {
  protected:
    void SetUp() override {
        SynthOut::Options options;
        options.offline = true;
        options.sampleRate = GetParam();
        synth_ = std::make_unique<SynthOut>(options);
        ASSERT_EQ(synth_->open(0, connection_), midierr::kOk);
    }
    void send(const Bytes& bytes) { connection_->send(bytes); }
    void render(int frames) {
        const long before = allocations.load();
        ASSERT_TRUE(synth_->render(left_.data(), right_.data(), frames));
        during_ += allocations.load() - before;
    }
    bool idle() const { return synth_->idle(); }
    long during() const { return during_; }

  private:
    std::unique_ptr<SynthOut> synth_;
    std::unique_ptr<OutputConnection> connection_;
    std::vector<float> left_ = std::vector<float>(4800), right_ = std::vector<float>(4800);
    long during_ = 0;
};

TEST_P(RenderAllocation, RenderingWithEveryBlockInUseAllocatesNothing) {
    for (const Bytes& m :
         {effect(0x5A, 1), effect(0x58, 64), effect(0x59, 64), effect(0x2E, 64), Bytes{0xB0, 91, 127},
          Bytes{0xB0, 93, 127}, Bytes{0xB0, 94, 127}, Bytes{0x90, 60, 127}, Bytes{0x90, 67, 127}})
        send(m);
    // Every variation type, rendered in stretches of several sizes, then XG System On and more notes.
    const int sizes[] = {1, 64, 255, 256, 257, 4800};
    int next = 0;
    for (int msb : {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x14, 0x44, 0x45,
                    0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x7F}) {
        send(effect(0x40, msb, 0));
        send(effect(0x20, msb == 0x7F ? 0x43 : 0x41, 0));
        render(sizes[next++ % 6]);
        render(2400);
    }
    send({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    send({0x90, 64, 100});
    render(4800);
    EXPECT_EQ(during(), 0);
}

TEST_P(RenderAllocation, RestingAndWakingAllocateNothing) {
    // A note with its delay and reverb tails, played a period at a time until the synthesizer rests, a
    // period at rest, and the next note.
    send(effect(0x5A, 1));
    send({0xB0, 94, 127});
    send({0x90, 60, 127});
    const int second = static_cast<int>(GetParam() / 256);  // periods in a second
    for (int n = 0; n < 10 * second && !idle(); ++n) {
        if (n == second / 4) send({0x80, 60, 0});
        render(256);
    }
    ASSERT_TRUE(idle());
    render(256);
    send({0x90, 64, 100});
    for (int n = 0; n < 20; ++n) render(256);
    EXPECT_FALSE(idle());
    EXPECT_EQ(during(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, RenderAllocation, testing::Values(44100.0, 48000.0, 88200.0, 96000.0));

}  // namespace
}  // namespace keyvora
