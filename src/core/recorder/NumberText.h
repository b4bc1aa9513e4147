// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as the recorder writes and reads them: clock texts, times and key indexes in the sheets and in
// recording files.

#include <string>
#include <string_view>

namespace keyvora {

/// What reading a number text gave.
struct NumberReading {
    enum class Fault { None, NotANumber, Overflow };
    double value = 0;
    Fault fault = Fault::NotANumber;
    explicit operator bool() const { return fault == Fault::None; }
};

/// Reads a decimal number: blanks, an optional sign, digits with at most one ".", an optional exponent
/// ("1e3", "2.5E-2"), blanks. Independent of the user's locale. An empty text is not a number; a value
/// beyond the double range is an overflow.
NumberReading readNumber(std::string_view text);

/// Shortest decimal text of `value` with at most `digits` significant digits, "." as decimal point and
/// "E+nn" for very large or small values: 1.10 gives "1.1", 100000.0078 with 7 digits gives "100000".
std::string numberText(double value, int digits);

/// A double's text: at most 15 significant digits.
inline std::string doubleText(double value) { return numberText(value, 15); }
/// A single-precision number's text: at most 7 significant digits.
inline std::string singleText(float value) { return numberText(static_cast<double>(value), 7); }

/// The key index a "Note" text names, or -1 when it is not a whole number from 0 to 72.
int keyIndexOf(std::string_view noteText);

}  // namespace keyvora
