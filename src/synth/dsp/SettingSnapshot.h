// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A few numbers that belong together (a reverb's room size, damping, width and level), written by the
// control threads and taken by the rendering thread as one: never half of an older setting, and the
// renderer never waits.

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace keyvora {

template <std::size_t N>
class SettingSnapshot {
  public:
    using Values = std::array<float, N>;

    /// Any thread; writers take turns, the renderer is never held up by them.
    void write(const Values& values) {
        const std::lock_guard lock(writer_);
        const unsigned sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);  // odd: a write is under way
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < N; ++i) values_[i].store(values[i], std::memory_order_relaxed);
        sequence_.store(sequence + 2, std::memory_order_release);
    }

    /// The rendering thread alone: true, with values, at the first call (the start values, all 0) and when
    /// a write has finished since the last take and none was under way while they were read; false
    /// otherwise (a write under way is taken at a later call), values untouched.
    bool takeNew(Values& values) {
        const unsigned before = sequence_.load(std::memory_order_acquire);
        if (before == taken_ || before % 2 != 0) return false;
        Values read;
        for (std::size_t i = 0; i < N; ++i) read[i] = values_[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != before) return false;
        taken_ = before;
        values = read;
        return true;
    }

  private:
    std::array<std::atomic<float>, N> values_{};
    std::atomic<unsigned> sequence_{0};  // odd while a write is under way
    std::mutex writer_;
    unsigned taken_ = ~0u;  // the rendering thread's: the sequence it took last
};

}  // namespace keyvora
