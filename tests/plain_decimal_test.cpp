/*
 * Checks both directions between doubles and decimal text: writing the shortest scientific form
 * that reads back as the same double, and reading plain decimals with a flag for results outside
 * the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/plain_decimal.h"

namespace lexibox {
namespace {

struct ShortestCase {
    double value;
    const char* text;
};

// The exponent has a sign and at least two digits, and the point is left out when one digit is
// enough: 1 gives "1e+00", 2.5 gives "2.5e+00".
TEST(PlainDecimalTest, WritesTheFewestDigitsThatReadBack) {
    const ShortestCase cases[] = {
        {1, "1e+00"},
        {0.1, "1e-01"},
        {2.5, "2.5e+00"},
        {1234568.5, "1.2345685e+06"},
        // Seventeen digits are needed where no shorter text is this double.
        {0.1 + 0.2, "3.0000000000000004e-01"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const ShortestCase& c : cases) EXPECT_EQ(shortestScientific(c.value), c.text) << c.text;
}

TEST(PlainDecimalTest, ReadsPlainNumbersAndTellsWhenTheyLeaveTheRange) {
    EXPECT_EQ(readPlainDecimal("125e-2").value, 1.25);
    EXPECT_FALSE(readPlainDecimal("125e-2").outOfRange);

    // The value and the flag are checked together: the flag tells an overflow from a good reading,
    // and below it tells a vanished number from a real 0.
    DecimalReading huge = readPlainDecimal("1e400");
    EXPECT_TRUE(std::isinf(huge.value));
    EXPECT_TRUE(huge.outOfRange);

    DecimalReading tiny = readPlainDecimal("1e-400");
    EXPECT_EQ(tiny.value, 0);
    EXPECT_TRUE(tiny.outOfRange);

    // Below the normal range but still a double: a good reading.
    DecimalReading subnormal = readPlainDecimal("5e-324");
    // "5e-324" is also what the writer gives for this double, so the smallest value survives the
    // round trip.
    EXPECT_EQ(subnormal.value, std::numeric_limits<double>::denorm_min());
    EXPECT_FALSE(subnormal.outOfRange);
}

}  // namespace
}  // namespace lexibox
