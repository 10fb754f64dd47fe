#pragma once

#include <string_view>

namespace lexibox {

// The number a typed text begins with: leading blanks are skipped, then an
// optional sign, digits, an optional decimal point with more digits and an
// optional exponent (E or D) are read; "&H" and "&O" read the digits after
// them as hexadecimal and octal. Whatever follows the number is ignored, and
// a text that does not begin with a number gives 0.
double leadingNumber(std::string_view text);

}  // namespace lexibox
