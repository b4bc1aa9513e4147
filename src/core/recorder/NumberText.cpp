// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/performance/KeyDisplay.h"

namespace keyvora {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Accepts blanks, one optional sign and a decimal number that fills the rest of the text. The sign
// is taken off by hand because from_chars does not accept a leading "+".
NumberReading readNumber(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf", "nan" and a second sign: only digits or a point may follow.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.')) return {};
    const char* first = text.data();
    const char* last = first + text.size();
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Leftover characters make the text no number, as in "12x". This comes before the range test,
    // so malformed text is not reported as an overflow.
    if (end != last) return {};
    if (error == std::errc::result_out_of_range) {
        // Tiny values become zero; anything else is beyond the range of a double.
        long double wide = 0;
        // The range error alone does not tell too small from too large, so the text is read again
        // in a wider type. Where long double has the greater range, "1e-400" fits and narrows to
        // 0, while "1e400" exceeds the largest double and is an overflow.
        auto [wideEnd, wideError] = std::from_chars(first, last, wide);
        if (wideEnd != last || wideError != std::errc() ||
            std::fabs(wide) > static_cast<long double>(std::numeric_limits<double>::max())) {
            return {0, NumberReading::Fault::Overflow};
        }
        value = static_cast<double>(wide);
    } else if (error != std::errc()) {
        return {};
    }
    return {negative ? -value : value, NumberReading::Fault::None};
}

// `digits` counts significant digits, not decimals: 1234.5678 with 6 gives "1234.57".
std::string numberText(double value, int digits) {
    if (value == 0 || !std::isfinite(value)) return "0";  // no "-0"; callers never pass infinities
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, digits);
    if (error != std::errc()) return "0";
    std::string text(buffer.data(), end);
    // "1e+20" is written "1E+20".
    if (const auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

// Gives -1 for text that names no key: "60.0" gives 60, but "60.5", "-1" and "abc" give -1.
int keyIndexOf(std::string_view noteText) {
    const NumberReading reading = readNumber(noteText);
    if (!reading || reading.value != std::floor(reading.value)) return -1;
    // The range is checked while the value is still a double, since converting one too large for
    // an int is undefined.
    if (reading.value < 0 || reading.value >= kKeyCount) return -1;
    return static_cast<int>(reading.value);
}

}  // namespace keyvora
