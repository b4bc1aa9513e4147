// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over from the MIDI system's thread: in order, bounded, and never without a note's note-off.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/input/InputQueue.h"

namespace keyvora {
namespace {

ChannelMessage cc(std::uint8_t value) { return {0xB0, 0x01, value, 3}; }
ChannelMessage on(std::uint8_t note) { return {0x90, note, 0x64, 3}; }
ChannelMessage off(std::uint8_t note) { return {0x80, note, 0x00, 3}; }

std::vector<ChannelMessage> takeAll(InputQueue& queue) {
    std::vector<QueuedMessage> taken;
    while (queue.take(taken, 1000)) {
    }
    std::vector<ChannelMessage> out;
    for (const QueuedMessage& q : taken) out.push_back(q.message);
    return out;
}

TEST(InputQueue, WakesOncePerDrainAndKeepsTheOrder) {
    int wakes = 0;
    InputQueue queue([&wakes] { ++wakes; }, 16);
    queue.push(on(60), 1);
    queue.push(cc(1), 1);
    queue.push(off(60), 1);
    EXPECT_EQ(wakes, 1) << "one drain takes all that came meanwhile";
    EXPECT_EQ(takeAll(queue), (std::vector<ChannelMessage>{on(60), cc(1), off(60)}));
    queue.push(cc(2), 1);
    EXPECT_EQ(wakes, 2) << "an empty queue wakes the window again";
}

TEST(InputQueue, ADrainInPartsAsksForTheRest) {
    InputQueue queue([] {}, 16);
    for (std::uint8_t v = 0; v < 5; ++v) queue.push(cc(v), 1);
    std::vector<QueuedMessage> taken;
    EXPECT_TRUE(queue.take(taken, 2));
    EXPECT_TRUE(queue.take(taken, 2));
    EXPECT_FALSE(queue.take(taken, 2));
    ASSERT_EQ(taken.size(), 5u);
    for (std::uint8_t v = 0; v < 5; ++v) EXPECT_EQ(taken[v].message, cc(v));
}

TEST(InputQueue, WhenFullNewMessagesAreDroppedButNoteOffsOfStartedNotesGoIn) {
    InputQueue queue([] {}, 4);
    queue.push(on(60), 1);
    queue.push(on(62), 1);
    queue.push(cc(1), 1);
    queue.push(cc(2), 1);
    // Full: a controller and a new note are dropped; the note-offs of the two notes that went in are not,
    // whether a note-off or a note-on of velocity 0; a note-off of a note that never went in is.
    queue.push(cc(3), 1);
    queue.push(on(64), 1);
    queue.push(off(64), 1);
    queue.push(off(60), 1);
    queue.push({0x90, 62, 0, 3}, 1);
    queue.push(off(60), 1);
    EXPECT_EQ(queue.dropped(), 4u);
    EXPECT_EQ(takeAll(queue),
              (std::vector<ChannelMessage>{on(60), on(62), cc(1), cc(2), off(60), {0x90, 62, 0, 3}}));
}

TEST(InputQueue, AFloodFromAnotherThreadStaysWithinTheBound) {
    std::atomic<int> wakes = 0;
    InputQueue queue([&wakes] { ++wakes; }, 64);
    std::atomic<std::size_t> largest = 0;
    std::thread producer([&queue] {
        for (int i = 0; i < 100000; ++i) {
            const auto note = static_cast<std::uint8_t>(i % 128);
            queue.push(i % 2 == 0 ? on(note) : off(note), 1);
            queue.push(cc(static_cast<std::uint8_t>(i % 128)), 1);
        }
    });
    // The window's side takes a little now and then, as a busy window would.
    std::vector<QueuedMessage> taken;
    std::size_t received = 0;
    while (received + queue.dropped() < 200000) {
        largest = std::max(largest.load(), queue.size());
        taken.clear();
        queue.take(taken, 8);
        received += taken.size();
        std::this_thread::yield();
    }
    producer.join();
    EXPECT_LE(largest.load(), queue.capacity() + InputQueue::kNoteOffReserve);
    EXPECT_GT(queue.dropped(), 0u);
}

}  // namespace
}  // namespace keyvora
