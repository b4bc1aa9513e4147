#pragma once
// The recorder's clock: elapsed seconds as a decimal text, advanced by one hundredth per tick of the
// recorder's 10 ms timer.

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

}  // namespace keyvora
