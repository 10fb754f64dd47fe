#include "screens/number_entry.h"

#include <limits>
#include <string>

#include "console/ascii.h"
#include "console/plain_decimal.h"

namespace lexibox {

namespace {

int digitValue(char c) {
    c = asciiUpper(c);
    if (isAsciiDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

double readRadix(std::string_view text, std::size_t position, int radix) {
    double value = 0;
    while (position < text.size() && digitValue(text[position]) < radix) {
        value = value * radix + digitValue(text[position]);
        ++position;
    }
    return value;
}

// An exponent this large already takes any mantissa past the double range, or
// below it, so longer exponents need not be added up.
constexpr long kExponentCap = 100000;

}  // namespace

double leadingNumber(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && text[position] == ' ') ++position;

    if (position + 1 < text.size() && text[position] == '&') {
        char radixLetter = asciiUpper(text[position + 1]);
        if (radixLetter == 'H') return readRadix(text, position + 2, 16);
        if (radixLetter == 'O') return readRadix(text, position + 2, 8);
    }

    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }

    // The mantissa is gathered as digits and a place value, so that the
    // conversion below never meets anything but a plain decimal number.
    std::string digits;
    long pointShift = 0;
    while (position < text.size() && isAsciiDigit(text[position])) digits += text[position++];
    if (position < text.size() && text[position] == '.') {
        ++position;
        while (position < text.size() && isAsciiDigit(text[position])) {
            digits += text[position++];
            ++pointShift;
        }
    }
    if (digits.empty()) return 0;

    long exponent = 0;
    if (position < text.size() && (asciiUpper(text[position]) == 'E' || asciiUpper(text[position]) == 'D')) {
        std::size_t exponentStart = position + 1;
        bool exponentNegative = false;
        if (exponentStart < text.size() && (text[exponentStart] == '+' || text[exponentStart] == '-')) {
            exponentNegative = text[exponentStart] == '-';
            ++exponentStart;
        }
        while (exponentStart < text.size() && isAsciiDigit(text[exponentStart])) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (text[exponentStart] - '0');
            ++exponentStart;
        }
        if (exponentNegative) exponent = -exponent;
    }

    std::string plain = digits + "e" + std::to_string(exponent - pointShift);
    DecimalReading reading = readPlainDecimal(plain);
    double value = reading.value;
    if (reading.outOfRange) {
        // Too large or too small for a double: which one, the place of the
        // first significant digit tells.
        std::size_t firstSignificant = digits.find_first_not_of('0');
        long magnitude = static_cast<long>(digits.size() - firstSignificant) + exponent - pointShift;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace lexibox
