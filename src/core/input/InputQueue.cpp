// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/input/InputQueue.h"

namespace keyvora {

// Holds incoming messages in a ring under one mutex, so that one thread can push while another
// takes. The push that finds no drain due calls the wake function, and later pushes stay quiet
// until a take leaves the queue empty. The ring has kNoteOffReserve slots beyond the capacity for
// note-offs let in when it is full.
InputQueue::InputQueue(std::function<void()> wake, std::size_t capacity)
    : capacity_(capacity), wake_(std::move(wake)), ring_(capacity + kNoteOffReserve) {}

void InputQueue::push(const ChannelMessage& message, std::uint32_t connection) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (connection != notesOf_) {
            started_ = {};
            notesOf_ = connection;
        }
        auto& notes = started_[message.channel()];
        const bool off = isNoteOff(message);
        // Each late note-off clears its bit and no note-on enters at capacity, so the extra
        // messages fit the reserve.
        const bool admitted = count_ < capacity_ || (off && notes.test(message.data1));
        if (!admitted) {
            ++dropped_;
            return;
        }
        if (isNoteOn(message)) notes.set(message.data1);
        if (off) notes.reset(message.data1);
        ring_[(head_ + count_) % ring_.size()] = {message, connection};
        ++count_;
        if (!drainDue_) {
            drainDue_ = true;
            wake = true;
        }
    }
    // Called after the lock is released, because std::mutex is not recursive and the callback may
    // use the queue.
    if (wake) wake_();
}

bool InputQueue::take(std::vector<QueuedMessage>& out, std::size_t max) {
    std::lock_guard lock(mutex_);
    for (std::size_t taken = 0; taken < max && count_ > 0; ++taken) {
        out.push_back(ring_[head_]);
        head_ = (head_ + 1) % ring_.size();
        --count_;
    }
    drainDue_ = count_ > 0;
    return drainDue_;
}

std::size_t InputQueue::size() const {
    std::lock_guard lock(mutex_);
    return count_;
}

std::size_t InputQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace keyvora
