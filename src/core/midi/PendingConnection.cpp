// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/PendingConnection.h"

#include <utility>

namespace keyvora {

PendingConnection::PendingConnection(std::function<bool()> ready, std::function<Opened()> finish,
                                     std::shared_ptr<void> lifetime)
    : lifetime_(std::move(lifetime)), ready_(std::move(ready)), finish_(std::move(finish)) {}

void PendingConnection::finishOpen() {
    finished_ = true;
    Opened opened = finish_();
    result_ = opened.result;
    detail_ = std::move(opened.detail);
    if (result_ == midierr::kOk && opened.connection == nullptr) result_ = midierr::kError;
    if (result_ == midierr::kOk) {
        connection_ = std::move(opened.connection);
        for (const std::vector<std::uint8_t>& message : waiting_)
            connection_->send(message.data(), message.size());
    }
    waiting_.clear();
    waiting_.shrink_to_fit();
}

MidiResult PendingConnection::send(const std::uint8_t* bytes, std::size_t size) {
    if (!finished_ && ready_()) finishOpen();
    if (connection_ != nullptr) return connection_->send(bytes, size);
    if (!finished_) waiting_.emplace_back(bytes, bytes + size);
    return midierr::kOk;
}

std::string PendingConnection::failureDetail() const {
    return connection_ != nullptr ? connection_->failureDetail() : detail_;
}

bool PendingConnection::usesJack() const { return connection_ != nullptr && connection_->usesJack(); }

MidiResult PendingConnection::settle() {
    if (!finished_) finishOpen();
    return result_;
}

}  // namespace keyvora
