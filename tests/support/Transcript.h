// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording port's events as short lines ("B0 00 00", "pause 50", "reset"), so that a test can
// state a whole exchange with the device, pauses included, in the order it happened.

#include <string>
#include <vector>

#include "support/RecordingPort.h"

namespace keyvora::test {

inline std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

/// Messages handed over (short and long), device resets and pauses; opens, closes and the
/// prepare/unprepare steps are left out.
inline std::vector<std::string> transcript(const RecordingPort& port) {
    std::vector<std::string> lines;
    for (const RecordingPort::Event& e : port.events()) {
        using Call = RecordingPort::Call;
        switch (e.call) {
            case Call::Short:
            case Call::Long:
                if (e.result == midierr::kOk) lines.push_back(hexBytes(e.bytes));
                break;
            case Call::Reset:
                lines.push_back("reset");
                break;
            case Call::Pause:
                lines.push_back("pause " + std::to_string(e.milliseconds));
                break;
            default:
                break;
        }
    }
    return lines;
}

/// transcript(port), and the port's record cleared: the next call shows only what came after.
inline std::vector<std::string> takeTranscript(RecordingPort& port) {
    std::vector<std::string> lines = transcript(port);
    port.clear();
    return lines;
}

/// Each message followed by its 50 ms pause.
inline std::vector<std::string> paced(const std::vector<std::string>& messages) {
    std::vector<std::string> lines;
    for (const std::string& m : messages) {
        lines.push_back(m);
        lines.push_back("pause 50");
    }
    return lines;
}

}  // namespace keyvora::test
