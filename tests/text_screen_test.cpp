#include <gtest/gtest.h>

#include <string>

#include "console/text_screen.h"
#include "support/page_text.h"

namespace lexibox {
namespace {

using support::cellAt;
using support::rowCodes;

// Marks every row of the written page with its own letter in column 1, so a
// test can see which rows moved in a scroll.
void markRows(TextScreen& screen) {
    for (int row = 1; row <= kRows; ++row) {
        screen.moveTo(row, 1);
        screen.write(std::string(1, static_cast<char>('A' + row - 1)));
    }
}

std::string rowMarks(const TextScreen& screen) {
    std::string marks;
    for (int row = 1; row <= kRows; ++row) marks += static_cast<char>(screen.cell(0, row, 1).code);
    return marks;
}

const std::string kUnscrolledMarks = "ABCDEFGHIJKLMNOPQRSTUVWXY";
// Rows 1-24 moved up one, a blank row 24, row 25 untouched.
const std::string kScrolledMarks = "BCDEFGHIJKLMNOPQRSTUVWX Y";

struct FitCase {
    const char* name;
    int column;
    std::string text;
    bool number;
    int startRow, startColumn;  // where the first character lands
    int endRow, endRawColumn;   // the cursor afterwards
};

class FitRuleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRuleTest, TextStartsWhereItFits) {
    const FitCase& c = GetParam();
    TextScreen screen;
    screen.moveTo(5, c.column);
    if (c.number)
        screen.write(std::stod(c.text));
    else
        screen.write(c.text);
    std::string shown = c.number ? formatNumber(std::stod(c.text)) : c.text;
    std::string onStartRow = shown.substr(0, static_cast<std::size_t>(kColumns + 1 - c.startColumn));
    EXPECT_EQ(rowCodes(screen, 0, c.startRow, c.startColumn, static_cast<int>(onStartRow.size())), onStartRow);
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.cursorRawColumn(), c.endRawColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, FitRuleTest,
    ::testing::Values(
        FitCase{"TenAtColumn71FillsTheRow", 71, "0123456789", false, 5, 71, 5, 81},
        FitCase{"TenAtColumn75MovesDown", 75, "0123456789", false, 6, 1, 6, 11},
        FitCase{"TwelveAtColumn78MovesDown", 78, "12", true, 6, 1, 6, 5},
        FitCase{"TwelveAtColumn77Fits", 77, "12", true, 5, 77, 5, 81},
        FitCase{"TooLongAtColumnOneStaysAndWraps", 1, std::string(85, 'x'), false, 5, 1, 6, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitRuleTest, MoneyAlwaysStartsAtTheCursor) {
    TextScreen screen;
    screen.moveTo(5, 78);
    screen.write(formatMoney(5, "$$###,"));  // six characters, three cells left
    EXPECT_EQ(rowCodes(screen, 0, 5, 78, 3), "   ");
    EXPECT_EQ(rowCodes(screen, 0, 6, 1, 3), " $5");
    EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST(CursorColumnTest, BehindColumn80ReadsAsOne) {
    TextScreen screen;
    screen.moveTo(3, 71);
    screen.write("0123456789");
    EXPECT_EQ(screen.cursorRawColumn(), 81);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(WrapTest, NextCharacterFromBehindColumn80GoesToTheNextRow) {
    TextScreen screen;
    screen.moveTo(3, 80);
    screen.write("a");
    EXPECT_EQ(screen.cursorRow(), 3);
    screen.write("b");
    EXPECT_EQ(screen.cell(0, 3, 80).code, 'a');
    EXPECT_EQ(screen.cell(0, 4, 1).code, 'b');
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 2);
}

struct LineEndCase {
    const char* name;
    int row;
    bool writeLine;  // writeLine of 80 characters, or write of 80 and one more
    std::string marks;
    int endRow, endRawColumn;
};

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, FullRowThenLineEnd) {
    const LineEndCase& c = GetParam();
    TextScreen screen;
    markRows(screen);
    screen.moveTo(c.row, 1);
    std::string full(80, '=');
    if (c.writeLine) {
        screen.writeLine(full);
    } else {
        screen.write(full);
        screen.write("+");
    }
    EXPECT_EQ(rowMarks(screen).substr(0, 22), c.marks.substr(0, 22));
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.cursorRawColumn(), c.endRawColumn);
}

// The full row's own mark is overwritten by "=", so compare only rows above it.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineEndTest,
    ::testing::Values(LineEndCase{"WriteLineOnRow23", 23, true, kUnscrolledMarks, 24, 1},
                      LineEndCase{"WriteLineOnRow24Scrolls", 24, true, kScrolledMarks, 24, 1},
                      LineEndCase{"WriteLineOnRow25Scrolls", 25, true, kScrolledMarks, 24, 1},
                      LineEndCase{"OneMoreOnRow23", 23, false, kUnscrolledMarks, 24, 2},
                      LineEndCase{"OneMoreOnRow25Scrolls", 25, false, kScrolledMarks, 24, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEndTest, Row24ScrollBlanksTheNewRowInTheCurrentColours) {
    TextScreen screen;
    markRows(screen);
    screen.setColour(14, 1);
    screen.moveTo(24, 1);
    screen.writeLine(std::string(80, '='));
    EXPECT_EQ(rowCodes(screen, 0, 23, 1, 80), std::string(80, '='));
    EXPECT_EQ(rowCodes(screen, 0, 24, 1, 80), std::string(80, ' '));
    EXPECT_EQ(screen.cell(0, 24, 40).attribute, makeAttribute(14, 1));
    EXPECT_EQ(screen.cell(0, 25, 1).code, 'Y');
}

TEST(LineEndTest, Row25FullThenOneMoreLeavesRow25AsWritten) {
    TextScreen screen;
    screen.moveTo(25, 1);
    screen.write(std::string(80, '='));
    EXPECT_EQ(screen.cursorRow(), 25);
    EXPECT_EQ(screen.cursorRawColumn(), 81);
    screen.write("+");
    EXPECT_EQ(rowCodes(screen, 0, 25, 1, 80), std::string(80, '='));
    EXPECT_EQ(screen.cell(0, 24, 1).code, '+');
    // The row-25 line was not scrolled up with rows 1-24.
    EXPECT_EQ(rowCodes(screen, 0, 23, 1, 80), std::string(80, ' '));
}

TEST(ClearScreenTest, TakesTheCurrentColoursEverywhereAndHomesTheCursor) {
    TextScreen screen;
    screen.moveTo(12, 40);
    screen.write("left over");
    screen.setColour(0, 7);
    screen.clearScreen();
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = screen.cell(0, row, column);
            ASSERT_EQ(cell.code, 32) << row << "," << column;
            ASSERT_EQ(cell.foreground(), 0);
            ASSERT_EQ(cell.background(), 7);
        }
    }
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ColourTest, BlinkingForegroundsSetTheBlinkFlag) {
    TextScreen screen;
    screen.setColour(30, 4);
    screen.write("x");
    const Cell& cell = screen.cell(0, 1, 1);
    EXPECT_EQ(cell.foreground(), 14);
    EXPECT_TRUE(cell.blink());
    EXPECT_EQ(cell.background(), 4);
    EXPECT_EQ(screen.currentForeground(), 30);
}

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.moveTo(1, 1);
        screen.write("board");
        screen.setPages(1, 0);
        screen.setColour(15, 5);
        screen.clearScreen();
        screen.moveTo(10, 30);
        screen.write("panel");
    }
    TextScreen screen;
};

TEST_F(PagesTest, HiddenPageWritesAreNotOnView) {
    EXPECT_EQ(rowCodes(screen.shown(), 1, 1, 5), "board");
    EXPECT_EQ(rowCodes(screen.shown(), 10, 30, 5), "     ");
    EXPECT_EQ(cellAt(screen.shown(), 10, 30).background(), 0);
    screen.setPages(1, 1);
    EXPECT_EQ(rowCodes(screen.shown(), 10, 30, 5), "panel");
    EXPECT_EQ(rowCodes(screen.page(0), 1, 1, 5), "board");
}

TEST_F(PagesTest, CopyPageCopiesCodesAndColoursButNotTheCursor) {
    screen.copyPage(1, 0);
    EXPECT_EQ(screen.page(0), screen.page(1));
    EXPECT_EQ(rowCodes(screen.shown(), 10, 30, 5), "panel");
    EXPECT_EQ(cellAt(screen.shown(), 20, 1).background(), 5);
    // The cursor of the written page is where the last write left it.
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 35);
}

TEST(HiddenPageTest, ScrollActsOnTheWrittenPageOnly) {
    TextScreen screen;
    markRows(screen);
    screen.copyPage(0, 1);
    screen.setPages(1, 0);
    screen.moveTo(24, 1);
    screen.writeLine("");
    EXPECT_EQ(rowMarks(screen), kUnscrolledMarks);
    EXPECT_EQ(screen.cell(1, 1, 1).code, 'B');
}

TEST(ShownChangeTest, OnlyChangesOnViewCount) {
    TextScreen screen;
    auto before = screen.changeCount();
    screen.setPages(1, 0);
    screen.write("hidden");
    screen.clearScreen();
    EXPECT_EQ(screen.changeCount(), before);
    screen.setPages(0, 0);
    screen.write("seen");
    EXPECT_GT(screen.changeCount(), before);
}

}  // namespace
}  // namespace lexibox
