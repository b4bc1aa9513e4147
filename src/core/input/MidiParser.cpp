// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/input/MidiParser.h"

namespace keyvora {

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kFirstRealTime = 0xF8;

/// Data bytes of a channel message after its status.
constexpr std::uint8_t channelDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

/// Data bytes of a system common message (F1..F6); undefined ones (F4, F5) have none.
constexpr std::uint8_t commonDataBytes(std::uint8_t status) {
    switch (status) {
        case 0xF1:  // MIDI time code quarter frame
        case 0xF3:  // song select
            return 1;
        case 0xF2:  // song position
            return 2;
        default:
            return 0;
    }
}

}  // namespace

bool MidiParser::read(std::uint8_t byte) {
    if (byte >= kFirstRealTime) return false;  // real time: may stand anywhere and changes nothing
    if (byte & 0x80) {
        // Any status ends a system exclusive message (F7 in the proper way) and the message under way.
        inSysEx_ = false;
        count_ = 0;
        skipping_ = 0;
        if (byte < kSysExStart) {
            running_ = byte;
            needed_ = channelDataBytes(byte);
            return false;
        }
        running_ = 0;  // system messages cancel the running status
        if (byte == kSysExStart) {
            inSysEx_ = true;
        } else if (byte != kSysExEnd) {
            skipping_ = commonDataBytes(byte);
        }
        return false;
    }
    if (inSysEx_) return false;
    if (skipping_ > 0) {
        --skipping_;
        return false;
    }
    if (running_ == 0) return false;  // a data byte with no status to belong to
    data_[count_++] = byte;
    if (count_ < needed_) return false;
    count_ = 0;  // the next data byte begins a new message under the running status
    message_ = {running_, data_[0], needed_ == 2 ? data_[1] : std::uint8_t(0), std::uint8_t(needed_ + 1)};
    return true;
}

}  // namespace keyvora
