// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output device as the send procedures, the device menu and Reset Options know it.

#include <cstdint>
#include <vector>

#include "core/midi/MidiOutPort.h"

namespace keyvora {

/// A text whose every element stands for one byte; system-exclusive messages are built in these.
using ByteString = std::vector<std::uint8_t>;

/// The open output device and the results of the calls made on it.
struct OutputState {
    DeviceHandle MidiOutHandle = 0;      ///< handle of the open device; 0 until the first successful open
    std::int32_t CurrentDeviceId = 0;    ///< device id last opened or tried (-1 = built-in synthesizer)
    std::int16_t DefaultDeviceItem = 0;  ///< Device menu index chosen at start-up
    MidiResult LastResult = 0;           ///< result of the last MIDI call that stores it
    ByteString SysExHeader;  ///< F0 43 10 4C after the load: the head of every XG parameter change
};

}  // namespace keyvora
