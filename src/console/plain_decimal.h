#pragma once

#include <string>

namespace lexibox {

// Decimal texts of doubles that never depend on the user's locale: the point
// is always '.', whatever LC_NUMERIC says (the terminal sets the user's locale
// for UTF-8, and some locales write "2,5").

// The fewest digits that read back as the same value, in the form
// d.ddde[+-]x ("1.5e+00"); the value must be finite and above zero.
std::string shortestScientific(double magnitude);

// Reads a plain decimal number such as "125e-2". Values past the double range
// come back as infinity and `outOfRange` is set; values below it as 0, also
// with `outOfRange` set.
struct DecimalReading {
    double value = 0;
    bool outOfRange = false;
};
DecimalReading readPlainDecimal(const std::string& text);

}  // namespace lexibox
