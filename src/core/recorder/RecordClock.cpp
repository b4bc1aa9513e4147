// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/RecordClock.h"

#include <algorithm>
#include <cmath>

#include "core/recorder/NumberText.h"

namespace keyvora {

std::string nextClockText(std::string_view clock) {
    // Each tick starts again from the text, so rounding never accumulates.
    const NumberReading now = readNumber(clock);
    const double value = now ? now.value : 0.0;
    return singleText(static_cast<float>(value + 0.01));
}

std::string clockTextAfter(std::int64_t ticks) {
    if (ticks <= 0) return kClockStart;
    // Each tick writes the hundredths in single precision with seven digits, which holds every hundredth
    // up to 100000 exactly: the text after n ticks is that of n hundredths.
    return singleText(static_cast<float>(static_cast<double>(std::min(ticks, kClockStopTick)) / 100.0));
}

bool isStartTime(std::string_view time) {
    if (time.empty()) return true;
    const NumberReading reading = readNumber(time);
    return reading && reading.value == 0;
}

std::optional<std::int64_t> dueTick(std::string_view time) {
    if (isStartTime(time)) return 1;
    const NumberReading reading = readNumber(time);
    if (!reading || !(reading.value > 0) || reading.value > 100000.0) return std::nullopt;
    const auto tick = static_cast<std::int64_t>(std::llround(reading.value * 100.0));
    // The row is due only when the clock shows its text character for character.
    if (tick < 1 || clockTextAfter(tick) != time) return std::nullopt;
    return tick;
}

}  // namespace keyvora
