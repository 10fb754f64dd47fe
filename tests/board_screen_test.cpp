#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_checks.h"

namespace lexibox::support {
namespace {

constexpr int kMark = 254;
constexpr int kBlock = 219;

struct AnswerCase {
    std::string name;
    std::string answer;
    int offset;
    int spaces;
};

class BoardAnswerRowTest : public BoardFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BoardAnswerRowTest, CentresOneMarkPerLetterAndABlackGapPerBlank) {
    const AnswerCase& param = GetParam();
    startRound(param.answer);
    const GameState& state = game.state;
    const int length = static_cast<int>(param.answer.size());

    EXPECT_EQ(state.answerColumnOffset, param.offset);
    EXPECT_EQ(state.answerLength, length);
    EXPECT_EQ(state.spaceCount, param.spaces);
    EXPECT_EQ(state.lettersLeft, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ");

    for (int column = 20; column <= 59; ++column) {
        const int i = column - param.offset;
        Look look{0, 0, 0};
        if (i >= 1 && i <= length) look = param.answer[i - 1] == ' ' ? Look{' ', 0, 0} : Look{kMark, 7, 0};
        EXPECT_TRUE(cellLooks(board(), 6, column, look)) << "column " << column;
    }
    EXPECT_TRUE(cellLooks(board(), 6, 19, {186, 15, 1}));
    EXPECT_TRUE(cellLooks(board(), 6, 60, {186, 15, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BoardAnswerRowTest,
    ::testing::Values(AnswerCase{"Single", "A", 38, 0}, AnswerCase{"Even", "BASKETBALL", 34, 0},
                      AnswerCase{"Odd", "BUTTERFLIES", 33, 0}, AnswerCase{"BlankInside", "TOP HATS", 35, 1},
                      AnswerCase{"SeveralWords", "A BIRD IN THE HAND", 30, 4},
                      AnswerCase{"FillsTheBox", "THE QUICK BROWN FOX JUMPS OVER LAZY DOGS", 19, 7}),
    [](const auto& info) { return info.param.name; });

struct Region {
    const char* what;
    int row;
    int column;
    int count;
    Look look;
};

TEST_F(BoardFixture, DrawsFrameBoxPanelShadowsAndStrip) {
    startRound("BASKETBALL");
    const std::vector<Region> regions = {
        {"top bar left of the plate", 1, 1, 28, {kBlock, 5, 7}},
        {"top bar right of the plate", 1, 50, 31, {kBlock, 5, 7}},
        {"plate outer line left", 1, 29, 1, {196, 15, 5}},
        {"plate double line left", 1, 30, 1, {205, 15, 5}},
        {"plate block left", 1, 31, 1, {kBlock, 8, 0}},
        {"plate block right", 1, 47, 1, {kBlock, 8, 0}},
        {"plate double line right", 1, 48, 1, {205, 15, 5}},
        {"plate outer line right", 1, 49, 1, {196, 15, 5}},
        {"left bar row 2", 2, 1, 2, {kBlock, 5, 7}},
        {"right bar row 2", 2, 79, 2, {kBlock, 5, 7}},
        {"left bar row 3", 3, 1, 2, {kBlock, 5, 7}},
        {"right bar row 3", 3, 79, 2, {kBlock, 5, 7}},
        {"second bar", 4, 1, 80, {kBlock, 5, 7}},
        {"box top left", 5, 19, 1, {201, 15, 1}},
        {"box top edge before the title", 5, 20, 15, {205, 15, 1}},
        {"box top edge after the title", 5, 43, 17, {205, 15, 1}},
        {"box top right", 5, 60, 1, {187, 15, 1}},
        {"box bottom left", 7, 19, 1, {200, 15, 1}},
        {"box bottom edge", 7, 20, 40, {205, 15, 1}},
        {"box bottom right", 7, 60, 1, {188, 15, 1}},
        {"box shadow below", 8, 21, 40, {kBlock, 8, 0}},
        {"box shadow beside row 6", 6, 61, 2, {kBlock, 8, 0}},
        {"box shadow beside row 7", 7, 61, 2, {kBlock, 8, 0}},
        {"box shadow beside row 8", 8, 61, 2, {kBlock, 8, 0}},
        {"background left of the box shadow", 8, 20, 1, {' ', 0, 7}},
        {"panel top row", 10, 16, 49, {kBlock, 4, 7}},
        {"panel bottom row", 21, 16, 49, {kBlock, 4, 7}},
        {"no shadow beside the panel's top row", 10, 65, 2, {' ', 0, 7}},
        {"panel shadow beside row 11", 11, 65, 2, {kBlock, 8, 0}},
        {"panel shadow beside row 22", 22, 65, 2, {kBlock, 8, 0}},
        {"panel shadow below", 22, 18, 47, {kBlock, 8, 0}},
        {"background left of the panel shadow", 22, 16, 2, {' ', 0, 7}},
        {"strip left of its title", 23, 1, 18, {0, 0, 5}},
        {"strip right of the letters", 23, 62, 19, {0, 0, 5}},
        {"row 24 background", 24, 1, 80, {' ', 0, 7}},
        {"row 25 background", 25, 1, 80, {' ', 0, 7}},
    };
    for (const Region& region : regions)
        EXPECT_TRUE(runLooks(board(), region.row, region.column, region.count, region.look)) << region.what;

    EXPECT_TRUE(textLooks(board(), 1, 32, " L E X I B O X ", 14, 0));
    EXPECT_TRUE(textLooks(board(), 5, 35, " Puzzle ", 15, 1));
    EXPECT_TRUE(textLooks(board(), 2, 4, "Category:", 0, 7));
    EXPECT_TRUE(textLooks(board(), 2, 13, " Things", 1, 7));
    EXPECT_TRUE(textLooks(board(), 3, 4, "Hint    :", 0, 7));
    EXPECT_TRUE(textLooks(board(), 3, 13, " Found at home", 1, 7));
    EXPECT_TRUE(textLooks(board(), 23, 19, " Letters left : ", 0, 5));
    EXPECT_TRUE(textLooks(board(), 23, 35, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ", 15, 5));
    EXPECT_EQ(devices.screen.writtenPage(), 0);
    EXPECT_EQ(devices.screen.shownPage(), 0);
}

TEST_F(BoardFixture, DrawsTheBoardOnPageZeroWhateverPageWasInUse) {
    devices.screen.setPages(1, 1);
    startRound("BASKETBALL");
    EXPECT_EQ(devices.screen.writtenPage(), 0);
    EXPECT_EQ(devices.screen.shownPage(), 0);
    EXPECT_TRUE(cellLooks(board(), 6, 35, {kMark, 7, 0}));
}

TEST_F(BoardFixture, CountsBlanksOnTopOfWhatTheRoundStartedWith) {
    startRound("TOP HATS");
    EXPECT_EQ(game.state.spaceCount, 1);
    // A new round starts from the reset, so the count does not carry over.
    startRound("A B C");
    EXPECT_EQ(game.state.spaceCount, 2);
}

class TurnStatusTest : public BoardFixture {
protected:
    void SetUp() override {
        startRound("BASKETBALL");
        game.state.roundNumber = 10;
        game.state.roundsToPlay = 12;
        game.state.score1 = 0;
        game.state.score2 = 1230;
        game.state.name1 = "Alexandrina";
        game.state.name2 = "Bo";
    }
};

TEST_F(TurnStatusTest, ShowsRoundCounterNamesAndMoney) {
    drawTurnStatus(game);
    EXPECT_TRUE(textLooks(board(), 6, 67, "Round #: 10 ", 0, 7));
    EXPECT_TRUE(textLooks(board(), 7, 72, "of: 12 ", 0, 7));
    EXPECT_TRUE(textLooks(board(), 11, 30, "Player #1:", 15, 4));
    EXPECT_TRUE(textLooks(board(), 18, 30, "Player #2:", 15, 4));
    EXPECT_TRUE(textLooks(board(), 11, 42, "Alexandrina", 11, 4));
    EXPECT_TRUE(textLooks(board(), 18, 42, "Bo", 11, 4));
    EXPECT_TRUE(textLooks(board(), 12, 30, "Score    :       $0", 15, 4));
    EXPECT_TRUE(textLooks(board(), 19, 30, "Score    :   $1,230", 15, 4));
    EXPECT_TRUE(cellLooks(board(), 12, 49, {kBlock, 4, 7}));
}

TEST_F(TurnStatusTest, SingleDigitRoundsKeepTheirDigitInColumn76) {
    game.state.roundNumber = 3;
    game.state.roundsToPlay = 5;
    drawTurnStatus(game);
    EXPECT_EQ(rowCodes(board(), 6, 75, 3), " 3 ");
    EXPECT_EQ(rowCodes(board(), 7, 75, 3), " 5 ");
}

TEST_F(TurnStatusTest, BlanksTheLetterPromptRowsAndNothingBeside) {
    TextScreen& screen = devices.screen;
    screen.setColour(14, 4);
    screen.moveTo(14, 34);
    screen.write("For :  $120");
    screen.setColour(30, 4);
    screen.moveTo(15, 32);
    screen.write("Guess a Letter:  X");

    drawTurnStatus(game);
    EXPECT_TRUE(runLooks(board(), 14, 34, 20, {0, 0, 4}));
    EXPECT_TRUE(runLooks(board(), 15, 32, 20, {0, 0, 4}));
    EXPECT_TRUE(cellLooks(board(), 14, 33, {kBlock, 4, 7}));
    EXPECT_TRUE(cellLooks(board(), 14, 54, {kBlock, 4, 7}));
    EXPECT_TRUE(cellLooks(board(), 15, 52, {kBlock, 4, 7}));
}

}  // namespace
}  // namespace lexibox::support
