#include <gtest/gtest.h>

#include <chrono>
#include <set>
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

const std::string kCaptionLine = std::string(30, ' ') + "W O R D   P U Z Z L E" + std::string(29, ' ');

struct TitleScreenTest : ::testing::Test {
    support::TestConsole devices;
    support::ScriptedRandom random;
    Game game{devices.console, random};

    // The row that holds the red caption bar, or 0 when no row does.
    static int barRow(const Page& page) {
        for (int row = 1; row <= kRows; ++row)
            if (rowCodes(page, row, 1, kColumns) == kCaptionLine && cellAt(page, row, 1).background() == 4 &&
                cellAt(page, row, 80).background() == 4)
                return row;
        return 0;
    }
};

TEST_F(TitleScreenTest, CaptionBarSlidesFromRowOneToRowFourteenOverTheUntouchedTitle) {
    devices.display.keepFrames(true);
    devices.keys.type("y");
    showTitle(game);

    const Page& title = devices.screen.page(1);
    EXPECT_EQ(barRow(title), 0) << pageText(title);

    std::vector<int> slide;
    for (const Page& frame : devices.display.frames()) {
        int row = barRow(frame);
        if (row == 0 || (!slide.empty() && slide.back() == row)) continue;
        slide.push_back(row);
        // Every other row of the frame is the finished title, banners intact.
        for (int other = 1; other <= kRows; ++other) {
            if (other == row || other >= 23) continue;
            for (int column = 1; column <= kColumns; ++column)
                ASSERT_EQ(cellAt(frame, other, column), cellAt(title, other, column))
                    << "bar at row " << row << ", cell " << other << "," << column;
        }
    }
    EXPECT_EQ(slide, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // Each step's count to 250 holds the bar 36 ms: a glide of about half a second.
    EXPECT_EQ(devices.clock.now(), 14 * std::chrono::milliseconds(36));

    const Page& shown = devices.screen.shown();
    EXPECT_EQ(devices.screen.shownPage(), 0);
    EXPECT_EQ(devices.screen.writtenPage(), 0);
    EXPECT_EQ(barRow(shown), 14) << pageText(shown);
    EXPECT_EQ(cellAt(shown, 14, 31).foreground(), 14);
}

struct BannerRows {
    int row;
    int firstColumn;
    int width;
    int foreground;
};

TEST_F(TitleScreenTest, BannersUseOnlyTheLineGlyphsInTheirRowsColumnsAndColours) {
    devices.keys.type("y");
    showTitle(game);
    const Page& title = devices.screen.page(1);

    const std::set<int> glyphs{32, 196, 186, 214, 183, 189, 211, 199, 182, 180, 210, 208};
    const std::vector<BannerRows> banners{
        {2, 25, 30, 13}, {3, 25, 30, 13}, {4, 25, 30, 15}, {5, 25, 30, 13}, {6, 25, 30, 13},
        {8, 10, 62, 11}, {9, 10, 62, 11}, {10, 10, 62, 9}, {11, 10, 62, 11}, {12, 10, 62, 11},
    };
    for (const BannerRows& banner : banners) {
        SCOPED_TRACE("row " + std::to_string(banner.row));
        int lastColumn = banner.firstColumn + banner.width - 1;
        EXPECT_EQ(cellAt(title, banner.row, banner.firstColumn).code, 32);
        EXPECT_EQ(cellAt(title, banner.row, lastColumn).code, 32);
        int drawn = 0;
        for (int column = banner.firstColumn; column <= lastColumn; ++column) {
            const Cell& cell = cellAt(title, banner.row, column);
            EXPECT_TRUE(glyphs.count(cell.code)) << "code " << int(cell.code) << " at column " << column;
            EXPECT_EQ(cell.foreground(), banner.foreground);
            EXPECT_EQ(cell.background(), 0);
            if (cell.code != 32) ++drawn;
        }
        EXPECT_GT(drawn, 0);
        // The line is exactly as wide as its banner: the cells beside it are the cleared page.
        EXPECT_EQ(cellAt(title, banner.row, banner.firstColumn - 1).attribute, 0x07);
        EXPECT_EQ(cellAt(title, banner.row, lastColumn + 1).attribute, 0x07);
    }

    EXPECT_EQ(rowCodes(title, 16, 31, 15), " LEXIBOX  v1.0 ");
    EXPECT_EQ(cellAt(title, 16, 31).foreground(), 11);
    EXPECT_EQ(cellAt(title, 16, 31).background(), 4);
}

struct AnswerCase {
    std::string name;
    int code;
    bool extended;
    std::string helpAnswer;
    int echoedCode;
};

class TitleAnswerTest : public TitleScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TitleAnswerTest, QuestionAtRow23KeepsTheKeyAndEchoesItUpperCased) {
    const AnswerCase& answer = GetParam();
    // The key arrives while the bar is still sliding: it answers the question.
    if (answer.extended) {
        devices.keys.extended(answer.code, std::chrono::milliseconds(100));
    } else {
        devices.keys.key(answer.code, std::chrono::milliseconds(100));
    }
    showTitle(game);

    const Page& shown = devices.screen.shown();
    EXPECT_EQ(rowCodes(shown, 23, 2, 22), " Instructions (Y/n)?: ");
    EXPECT_EQ(cellAt(shown, 23, 2).foreground(), 12);
    EXPECT_EQ(cellAt(shown, 23, 2).background(), 0);
    EXPECT_EQ(game.state.helpAnswer, answer.helpAnswer);
    EXPECT_EQ(cellAt(shown, 23, 24).code, answer.echoedCode);
    EXPECT_EQ(cellAt(shown, 23, 24).foreground(), 12);
    EXPECT_EQ(devices.screen.cursorRow(), 24);
    EXPECT_EQ(devices.screen.cursorColumn(), 1);
    EXPECT_EQ(devices.screen.currentForeground(), 12);
    EXPECT_EQ(devices.screen.currentBackground(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleAnswerTest,
                         ::testing::Values(AnswerCase{"LowerY", 'y', false, "y", 'Y'},
                                           AnswerCase{"LowerN", 'n', false, "n", 'N'},
                                           AnswerCase{"UpperN", 'N', false, "N", 'N'},
                                           AnswerCase{"Enter", 13, false, "\r", 13},
                                           AnswerCase{"F1", scan::F1, true, std::string(1, '\0'), 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lexibox
