#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/screens.h"
#include "support/page_text.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using support::cellAt;
using support::pageText;
using support::rowCodes;

struct HelpScreensTest : ::testing::Test {
    support::TestConsole devices;
    support::ScriptedRandom random;
    Game game{devices.console, random};

    HelpScreensTest() { devices.display.keepFrames(true); }

    // showHelp only waits at its questions, so each frame is one page as read.
    const std::vector<Page>& pagesShown() const { return devices.display.frames(); }
};

struct KeyPress {
    int code;
    bool extended = false;
};

struct StopCase {
    std::string name;
    std::vector<KeyPress> keys;
    std::size_t pages;
    int cursorRow;
};

class HelpStopTest : public HelpScreensTest, public ::testing::WithParamInterface<StopCase> {};

// Giving exactly these keys also proves that showHelp asks for no more: a
// further wait would run the script dry and fail the test.
TEST_P(HelpStopTest, OnlyNOrLowerNEndsTheHelpEarly) {
    for (const KeyPress& press : GetParam().keys) {
        if (press.extended) {
            devices.keys.extended(press.code);
        } else {
            devices.keys.key(press.code);
        }
    }
    showHelp(game);
    EXPECT_EQ(pagesShown().size(), GetParam().pages);
    EXPECT_EQ(devices.screen.cursorRow(), GetParam().cursorRow);
    EXPECT_EQ(devices.screen.currentForeground(), 14);
    EXPECT_EQ(devices.screen.currentBackground(), 0);
    EXPECT_EQ(devices.screen.writtenPage(), 0);
    EXPECT_EQ(devices.screen.shownPage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpStopTest,
    ::testing::Values(StopCase{"UpperNOnPageOne", {{'N'}}, 1, 23},
                      StopCase{"LowerNOnPageOne", {{'n'}}, 1, 23},
                      StopCase{"YThenLowerN", {{'y'}, {'n'}}, 2, 23},
                      StopCase{"EnterThenUpperN", {{13}, {'N'}}, 2, 23},
                      StopCase{"F1ThenLowerN", {{scan::F1, true}, {'n'}}, 2, 23},
                      StopCase{"AllThreePages", {{'Y'}, {'x'}, {'n'}}, 3, 24},
                      StopCase{"EscAndEnterTurnPages", {{27}, {13}, {' '}}, 3, 24}),
    [](const auto& info) { return info.param.name; });

void expectColour(const Page& page, int row, int column, int foreground, int background) {
    EXPECT_EQ(cellAt(page, row, column).foreground(), foreground) << "row " << row << " column " << column;
    EXPECT_EQ(cellAt(page, row, column).background(), background) << "row " << row << " column " << column;
}

bool rowBlank(const Page& page, int row) {
    for (int column = 1; column <= kColumns; ++column)
        if (cellAt(page, row, column).code != 32) return false;
    return true;
}

void expectPageHeader(const Page& page) {
    EXPECT_EQ(rowCodes(page, 1, 1, 20), std::string(20, '\xAF'));
    EXPECT_EQ(rowCodes(page, 1, 60, 20), std::string(20, '\xAE'));
    EXPECT_EQ(cellAt(page, 1, 80).code, 32);
    EXPECT_EQ(rowCodes(page, 1, 30, 18), "L E X I B O X v1.0");
    expectColour(page, 1, 1, 4, 0);
    expectColour(page, 1, 79, 4, 0);
    expectColour(page, 1, 30, 14, 0);
    expectColour(page, 25, 80, 4, 0);  // cleared in red on black
}

// Text rows hold lines that start in column 2, in the given colour; every
// other row between the heading and the prompt is blank.
void expectText(const Page& page, const std::vector<std::pair<int, int>>& textRows, int firstRow, int lastRow,
                int foreground) {
    for (int row = firstRow; row <= lastRow; ++row) {
        bool isText = false;
        for (auto [from, to] : textRows) isText = isText || (row >= from && row <= to);
        if (!isText) {
            EXPECT_TRUE(rowBlank(page, row)) << "row " << row << "\n" << pageText(page);
            continue;
        }
        EXPECT_EQ(cellAt(page, row, 1).code, 32) << "row " << row;
        EXPECT_NE(cellAt(page, row, 2).code, 32) << "row " << row;
        expectColour(page, row, 2, foreground, 0);
    }
}

// A paragraph is broken between words only: no row of text starts with a key
// in brackets or a mark that belongs to the word before it.
TEST_F(HelpScreensTest, NoRowStartsWithWhatBelongsToTheRowBefore) {
    devices.keys.type("yyy");
    showHelp(game);
    ASSERT_EQ(pagesShown().size(), 3u);
    for (std::size_t number = 0; number < pagesShown().size(); ++number) {
        for (int row = 2; row <= 21; ++row) {
            const char first = static_cast<char>(cellAt(pagesShown()[number], row, 2).code);
            EXPECT_EQ(std::string_view("[.,;:)!?").find(first), std::string_view::npos)
                << "page " << number + 1 << " row " << row << "\n"
                << pageText(pagesShown()[number]);
        }
    }
}

TEST_F(HelpScreensTest, ThreePagesInTheirRowsColumnsAndColours) {
    devices.keys.type("yyy");
    showHelp(game);
    ASSERT_EQ(pagesShown().size(), 3u);

    const Page& one = pagesShown()[0];
    expectPageHeader(one);
    EXPECT_EQ(rowCodes(one, 3, 1, 14), " INSTRUCTIONS:");
    expectColour(one, 3, 2, 15, 0);
    expectText(one, {{4, 7}, {9, 15}, {17, 21}}, 4, 21, 7);
    EXPECT_TRUE(rowBlank(one, 2));
    EXPECT_EQ(rowCodes(one, 22, 1, 12), "More (Y/n)? ");
    expectColour(one, 22, 1, 14, 0);

    const Page& two = pagesShown()[1];
    expectPageHeader(two);
    EXPECT_EQ(rowCodes(two, 3, 1, 25), " INSTRUCTIONS (Continued)");
    expectColour(two, 3, 2, 7, 0);
    expectText(two, {{4, 10}, {19, 19}}, 4, 21, 7);
    EXPECT_TRUE(rowBlank(two, 2));
    EXPECT_EQ(rowCodes(two, 22, 1, 12), "More (Y/n)? ");
    expectColour(two, 22, 1, 14, 0);

    const Page& three = pagesShown()[2];
    EXPECT_EQ(rowCodes(three, 1, 33, 13), "  IMPORTANT  ");
    expectColour(three, 1, 34, 14, 0);
    EXPECT_EQ(cellAt(three, 1, 1).code, 32);  // no page header here
    expectColour(three, 25, 80, 14, 0);       // cleared in the yellow on black left in force
    for (int row = 2; row <= 21; ++row) EXPECT_EQ(cellAt(three, row, 1).code, 32) << "row " << row;
    EXPECT_TRUE(rowBlank(three, 22));
    EXPECT_EQ(rowCodes(three, 23, 1, 17), "Press Any Key... ");
    expectColour(three, 23, 1, 14, 0);
}

}  // namespace
}  // namespace lexibox
