// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/MidiOutPort.h"

namespace keyvora {

std::vector<std::uint8_t> unpackShortMessage(std::uint32_t packed) {
    const auto status = static_cast<std::uint8_t>(packed & 0xFF);
    const auto data1 = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    const auto data2 = static_cast<std::uint8_t>((packed >> 16) & 0xFF);
    if (status < 0x80 || status == 0xF0 || status == 0xF7) return {};
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return {status, data1};
        case 0xF0:
            break;
        default:
            return {status, data1, data2};
    }
    switch (status) {
        case 0xF1:  // time code quarter frame
        case 0xF3:
            return {status, data1};  // song select
        case 0xF2:
            return {status, data1, data2};  // song position
        default:
            return {status};  // tune request and real-time messages
    }
}

}  // namespace keyvora
