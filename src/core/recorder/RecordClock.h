// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's clock: elapsed seconds as a decimal text, advanced by one hundredth per tick of the
// recorder's 10 ms timer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keyvora {

/// The clock text at the start of a recording or playback.
inline constexpr const char* kClockStart = "0";

/// Interval of the recorder's timer tmrRecordnPlay in milliseconds.
inline constexpr int kRecordTickMs = 10;

/// The clock text one tick after `clock`: its value plus 0.01 in double precision, rounded to single
/// precision and written with at most seven significant digits ("0.09" -> "0.1", "0.99" -> "1"). From
/// "100000" on the sum rounds back to 100000, so the clock stops there.
std::string nextClockText(std::string_view clock);

/// The tick after which the clock shows "100000" for good.
inline constexpr std::int64_t kClockStopTick = 10'000'000;

/// The clock text `ticks` ticks after "0", as that many ticks of nextClockText give it: "0.01" after one,
/// "1" after 100, "100000" from kClockStopTick on.
std::string clockTextAfter(std::int64_t ticks);

/// Whether a sheet's time text stands for the start of the take: empty, or a number equal to 0. The clock
/// never shows 0 while it runs, so playback acts on such a row at its first tick.
bool isStartTime(std::string_view time);

/// The tick of a playback (1 is the first) at which a row with the time text `time` is due: the tick at
/// which the clock shows that very text, or the first tick for a start time. None for a text the clock
/// never shows (off its hundredths, not in its shortest form, no number, beyond 100000).
std::optional<std::int64_t> dueTick(std::string_view time);

}  // namespace keyvora
