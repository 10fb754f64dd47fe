#include "console/plain_decimal.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace lexibox {

namespace {

// Puts the "C" locale in force on this thread for as long as it lives. The
// C library's own number conversions then read and write '.' everywhere.
class ClassicNumbers {
public:
    ClassicNumbers() {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        previous_ = classic ? uselocale(classic) : static_cast<locale_t>(nullptr);
    }
    ~ClassicNumbers() {
        if (previous_) uselocale(previous_);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    locale_t previous_;
};

}  // namespace

std::string shortestScientific(double magnitude) {
    ClassicNumbers classic;
    char buffer[64];
    // Each precision gives the correctly rounded digits; the first that reads
    // back exactly is the shortest text of the value, and the nearest one.
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        if (std::strtod(buffer, nullptr) == magnitude) break;
    }
    return buffer;
}

DecimalReading readPlainDecimal(const std::string& text) {
    ClassicNumbers classic;
    errno = 0;
    DecimalReading reading;
    reading.value = std::strtod(text.c_str(), nullptr);
    // A result below the normal range that is still above zero is a good
    // reading, even where the C library marks it as inexact.
    reading.outOfRange = errno == ERANGE && (std::isinf(reading.value) || reading.value == 0);
    return reading;
}

}  // namespace lexibox
