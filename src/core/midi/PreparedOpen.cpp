// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/PreparedOpen.h"

#include <chrono>
#include <utility>

namespace keyvora {

namespace {

template <typename T>
bool ready(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

PreparedOpen::PreparedOpen(Make make) : make_(std::move(make)) {}

PreparedOpen::~PreparedOpen() {
    if (preparing_.valid()) preparing_.wait();
}

PreparedOpen::Made PreparedOpen::run(const Make& make) {
    Made made;
    made.lifetime = std::make_shared<char>();
    made.opened = make(made.lifetime);
    return made;
}

void PreparedOpen::prepare(bool onItsOwnThread) {
    if (isOpen() || preparing_.valid()) return;
    if (onItsOwnThread) {
        preparing_ = std::async(std::launch::async, [make = make_] { return run(make); });
        return;
    }
    std::promise<Made> made;
    made.set_value(run(make_));
    preparing_ = made.get_future();
}

MidiResult PreparedOpen::open(std::unique_ptr<OutputConnection>& connection, std::string& detail) {
    if (isOpen()) return midierr::kAllocated;
    if (preparing_.valid() && !ready(preparing_)) {
        // Still in the making (the start-up's preparation): the open returns at once, so that the start-up
        // goes on meanwhile; the connection keeps what it is sent and opens the device once it is made.
        auto preparing = std::make_shared<std::future<Made>>(std::move(preparing_));
        auto lifetime = std::make_shared<char>();
        connection = std::make_unique<PendingConnection>(
            [preparing] { return ready(*preparing); },
            [preparing] { return std::move(preparing->get().opened); }, lifetime);
        open_ = lifetime;
        return midierr::kOk;
    }
    // A preparation that failed is reported once; the next open tries afresh.
    Made made = preparing_.valid() ? preparing_.get() : run(make_);
    detail = std::move(made.opened.detail);
    if (made.opened.result != midierr::kOk) return made.opened.result;
    connection = std::move(made.opened.connection);
    open_ = made.lifetime;
    return midierr::kOk;
}

}  // namespace keyvora
