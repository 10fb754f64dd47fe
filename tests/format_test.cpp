#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/text_screen.h"
#include "support/case_names.h"

namespace lexibox {
namespace {

struct NumberCase {
    double number;
    std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.number; }

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, PrintsAsTheConsoleDoes) {
    EXPECT_EQ(formatNumber(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatNumberTest,
    ::testing::Values(
        NumberCase{25, " 25 "}, NumberCase{0, " 0 "}, NumberCase{0.5, " .5 "}, NumberCase{3, " 3 "},
        NumberCase{2.5, " 2.5 "}, NumberCase{-12, "-12 "}, NumberCase{-0.25, "-.25 "},
        NumberCase{1234567, " 1234567 "}, NumberCase{100, " 100 "},
        // Rounding to seven significant digits, a dropped 5 rounding up.
        NumberCase{1.23456749, " 1.234567 "}, NumberCase{1.2345675, " 1.234568 "},
        NumberCase{1234568.5, " 1234569 "}, NumberCase{-1234568.5, "-1234569 "},
        NumberCase{9.9999996, " 10 "}, NumberCase{0.1234567, " .1234567 "},
        NumberCase{0.0000001, " .0000001 "},
        // Scientific form: too many whole digits, or a digit too far behind the point.
        NumberCase{12345678, " 1.234568E+07 "}, NumberCase{9999999.5, " 1E+07 "},
        NumberCase{10000000, " 1E+07 "}, NumberCase{-25000000, "-2.5E+07 "},
        NumberCase{0.01234567, " 1.234567E-02 "}, NumberCase{0.00000001, " 1E-08 "},
        NumberCase{1e100, " 1E+100 "}, NumberCase{-2.5e-120, "-2.5E-120 "}),
    [](const auto& info) { return support::caseName(info.index, info.param.text); });

struct MoneyCase {
    double number;
    const char* pattern;
    std::string text;
};

void PrintTo(const MoneyCase& c, std::ostream* out) { *out << c.number << " in " << c.pattern; }

class FormatMoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(FormatMoneyTest, RightAlignsWithAFloatingDollar) {
    EXPECT_EQ(formatMoney(GetParam().number, GetParam().pattern).text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatMoneyTest,
    ::testing::Values(
        MoneyCase{1230, "$$######,", "   $1,230"}, MoneyCase{0, "$$######,", "       $0"},
        MoneyCase{999999, "$$######,", " $999,999"}, MoneyCase{-1234, "$$######,", "  -$1,234"},
        MoneyCase{100, "$$###,", "  $100"}, MoneyCase{9999, "$$###,", "$9,999"},
        MoneyCase{9999999, "$$#######,", "$9,999,999"}, MoneyCase{1500, "$$#######,", "    $1,500"},
        // Halves round away from zero, also below zero; a rounded -0 has no sign.
        MoneyCase{2.5, "$$###,", "    $3"}, MoneyCase{-2.5, "$$###,", "   -$3"},
        MoneyCase{-0.4, "$$###,", "    $0"}, MoneyCase{1234.49, "$$######,", "   $1,234"},
        // Too wide: a "%" in front and no padding.
        MoneyCase{1000000, "$$######,", "%$1,000,000"}, MoneyCase{12000, "$$###,", "%$12,000"},
        MoneyCase{-10000, "$$###,", "%-$10,000"},
        // Without a comma place there is no grouping.
        MoneyCase{1230, "$$####", " $1230"}),
    [](const auto& info) { return support::caseName(info.index, info.param.text); });

TEST(RepeatCharTest, CopiesTheCode) {
    EXPECT_EQ(repeatChar(3, 205), std::string(3, static_cast<char>(205)));
    EXPECT_EQ(repeatChar(2, 0), std::string(2, '\0'));
    EXPECT_EQ(repeatChar(0, 65), "");
}

}  // namespace
}  // namespace lexibox
