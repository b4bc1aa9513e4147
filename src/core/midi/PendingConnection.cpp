// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/PendingConnection.h"

#include <utility>

namespace keyvora {

namespace {
// A start-up reset is a few hundred messages of at most ten bytes.
constexpr std::size_t kWaitingMessages = 1024;
// Eight bytes a message on average, 8192 in all; this sizes a reserve and is no limit, since the
// buffers grow past it.
constexpr std::size_t kWaitingBytes = 8 * kWaitingMessages;
}  // namespace

PendingConnection::PendingConnection(std::function<bool()> ready, std::function<Opened()> finish,
                                     std::shared_ptr<void> lifetime)
    : lifetime_(std::move(lifetime)), ready_(std::move(ready)), finish_(std::move(finish)) {
    waiting_.reserve(kWaitingBytes);
    waitingEnds_.reserve(kWaitingMessages);
}

void PendingConnection::finishOpen() {
    // Set before finish_ runs, so that finish_ is called once at most, even if it throws.
    finished_ = true;
    Opened opened = finish_();
    result_ = opened.result;
    detail_ = std::move(opened.detail);
    // Success without a connection becomes an error, so that kOk guarantees a connection to send
    // on.
    if (result_ == midierr::kOk && opened.connection == nullptr) result_ = midierr::kError;
    if (result_ == midierr::kOk) {
        connection_ = std::move(opened.connection);
        std::size_t begin = 0;
        // Messages of 3 and 2 bytes leave the ends 3 and 5, which gives back the slices 0 to 3 and
        // 3 to 5.
        for (const std::size_t end : waitingEnds_) {
            connection_->send(MessageBytes(waiting_).subspan(begin, end - begin));
            begin = end;
        }
    }
    waiting_.clear();
    waiting_.shrink_to_fit();
    waitingEnds_.clear();
    waitingEnds_.shrink_to_fit();
}

MidiResult PendingConnection::send(MessageBytes message) {
    // The waiting messages go out in here, ahead of the new one, which keeps the order.
    if (!finished_ && ready_()) finishOpen();
    if (connection_ != nullptr) return connection_->send(message);
    if (!finished_) {
        waiting_.insert(waiting_.end(), message.begin(), message.end());
        waitingEnds_.push_back(waiting_.size());
    }
    return midierr::kOk;
}

std::string PendingConnection::failureDetail() const {
    return connection_ != nullptr ? connection_->failureDetail() : detail_;
}

bool PendingConnection::usesJack() const { return connection_ != nullptr && connection_->usesJack(); }

MidiResult PendingConnection::settle() {
    // This may block until the device is made; later calls return the stored result.
    if (!finished_) finishOpen();
    return result_;
}

}  // namespace keyvora
