// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb's settings as the renderer takes them: whole, while control threads write them at full speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>
#include <vector>

#include "synth/dsp/SettingSnapshot.h"

namespace keyvora {
namespace {

TEST(SettingSnapshot, TakesEachWriteOnceAndOnlyOnce) {
    SettingSnapshot<4> snapshot;
    SettingSnapshot<4>::Values values{-1, -1, -1, -1};
    ASSERT_TRUE(snapshot.takeNew(values)) << "the start values, taken once";
    EXPECT_EQ(values, (SettingSnapshot<4>::Values{0, 0, 0, 0}));
    EXPECT_FALSE(snapshot.takeNew(values));
    snapshot.write({0.5f, 0.25f, 1.0f, 0.75f});
    ASSERT_TRUE(snapshot.takeNew(values));
    EXPECT_EQ(values, (SettingSnapshot<4>::Values{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_FALSE(snapshot.takeNew(values)) << "the same write again";
    snapshot.write({0.1f, 0.2f, 0.3f, 0.4f});
    snapshot.write({0.9f, 0.8f, 0.7f, 0.6f});
    ASSERT_TRUE(snapshot.takeNew(values));
    EXPECT_EQ(values, (SettingSnapshot<4>::Values{0.9f, 0.8f, 0.7f, 0.6f})) << "the latest of two";
}

// Two control threads write settings whose numbers are all the same (n, n, ...) as fast as they can,
// while the renderer takes them: every taken setting is whole, and a writer's settings are never taken
// out of order. The setting is wider than the reverb's four numbers, so that a write takes long enough for
// the renderer to run into it often.
TEST(SettingSnapshot, TheRendererNeverTakesHalfOfAnOlderSetting) {
    using Wide = SettingSnapshot<64>;
    Wide snapshot;
    constexpr int kWrites = 200'000;
    constexpr int kWritersSpan = 1 << 20;  // writer w writes w * span + 1, + 2, ... + kWrites
    std::atomic<int> writing{2};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&snapshot, &writing, w] {
            for (int n = 1; n <= kWrites; ++n) {
                const auto value = static_cast<float>(w * kWritersSpan + n);
                Wide::Values values;
                values.fill(value);
                snapshot.write(values);
                // A slider's pace, if a quick one: now and then the renderer finds no write under way.
                if (n % 4 == 0) std::this_thread::yield();
            }
            writing.fetch_sub(1);
        });
    }
    long taken = 0, torn = 0, backwards = 0;
    float lastOf[2] = {0, 0};
    Wide::Values values{};
    while (writing.load() > 0) {
        if (!snapshot.takeNew(values)) continue;
        ++taken;
        if (std::any_of(values.begin(), values.end(), [&](float v) { return v != values[0]; })) ++torn;
        const int writer = values[0] >= static_cast<float>(kWritersSpan) ? 1 : 0;
        if (values[0] < lastOf[writer]) ++backwards;
        lastOf[writer] = values[0];
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_GT(taken, 1000) << "the renderer took settings while they were written";
    std::cout << taken << " settings taken\n";
    EXPECT_EQ(torn, 0) << "of " << taken << " settings taken";
    EXPECT_EQ(backwards, 0);
}

}  // namespace
}  // namespace keyvora
