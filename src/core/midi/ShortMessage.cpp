// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/MidiOutPort.h"

namespace keyvora {

std::size_t shortMessageLength(std::uint8_t status) {
    if (status < 0x80 || status == 0xF0 || status == 0xF7) return 0;
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 2;
        case 0xF0:
            break;
        default:
            return 3;
    }
    switch (status) {
        case 0xF1:  // time code quarter frame
        case 0xF3:  // song select
            return 2;
        case 0xF2:  // song position
            return 3;
        default:
            return 1;  // tune request and real-time messages
    }
}

bool wellFormedMessage(MessageBytes message) {
    if (message.empty()) return false;
    if (message.front() == 0xF0) return message.size() >= 2 && message.back() == 0xF7;
    return message.size() == shortMessageLength(message.front());
}

}  // namespace keyvora
