// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bounded hand-over of a MIDI source's messages from the MIDI system's thread to the window's.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/input/MidiParser.h"

namespace keyvora {

/// A message as it waits in the queue, with the number of the connection it came from.
struct QueuedMessage {
    ChannelMessage message;
    std::uint32_t connection = 0;
};

/// A first-in first-out queue of bounded size between one producing thread and the window's thread.
/// When it holds `capacity` messages, a new one is dropped, except the note-off of a note whose note-on
/// went in: that one always goes in (there are at most 16 x 128 of them), so no note is left sounding.
class InputQueue {
  public:
    static constexpr std::size_t kDefaultCapacity = 4096;
    static constexpr std::size_t kNoteOffReserve = 16 * 128;

    /// `wake` runs on the producer's thread when the queue gets a message while no drain is due; it asks
    /// the window's thread to take the messages.
    explicit InputQueue(std::function<void()> wake, std::size_t capacity = kDefaultCapacity);

    /// Adds a message from the producer's thread.
    void push(const ChannelMessage& message, std::uint32_t connection);
    /// Moves up to `max` messages into `out`, oldest first. True when more are waiting: the caller
    /// asks for another drain; false when the queue is empty and the next push wakes it again.
    bool take(std::vector<QueuedMessage>& out, std::size_t max);

    std::size_t size() const;
    std::size_t capacity() const { return capacity_; }
    /// Messages dropped because the queue was full.
    std::size_t dropped() const;

  private:
    std::size_t capacity_;
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::vector<QueuedMessage> ring_;  ///< capacity + reserve slots, allocated once
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool drainDue_ = false;
    std::size_t dropped_ = 0;
    /// Notes whose note-on went in and whose note-off has not, for the connection `notesOf_`.
    std::array<std::bitset<128>, 16> started_{};
    std::uint32_t notesOf_ = 0;
};

}  // namespace keyvora
