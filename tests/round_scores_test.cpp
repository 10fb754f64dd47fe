#include <gtest/gtest.h>

#include <string>

#include "screens/screens.h"
#include "support/page_text.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using support::cellAt;
using support::pageText;
using support::rowCodes;

struct RoundScoresTest : ::testing::Test {
    support::TestConsole devices;
    support::ScriptedRandom random;
    Game game{devices.console, random};

    RoundScoresTest() {
        // The board on page 0 must survive the score screen untouched.
        devices.screen.setColour(7, 0);
        devices.screen.moveTo(6, 1);
        devices.screen.write("BOARD");
        game.state.name1 = "Alice";
        game.state.name2 = "Bob";
    }

    void play(int score1, int score2, int roundNumber, double roundsToPlay) {
        game.state.score1 = score1;
        game.state.score2 = score2;
        game.state.roundNumber = roundNumber;
        game.state.roundsToPlay = roundsToPlay;
        devices.keys.type("x");
    }
    const Page& page() const { return devices.screen.page(1); }
    void expectColour(int row, int column, int foreground, int background, bool blink = false) const {
        const Cell& cell = cellAt(page(), row, column);
        EXPECT_EQ(cell.foreground(), foreground) << "row " << row << " column " << column;
        EXPECT_EQ(cell.background(), background) << "row " << row << " column " << column;
        EXPECT_EQ(cell.blink(), blink) << "row " << row << " column " << column;
    }
};

TEST_F(RoundScoresTest, FrameHeadingTableAndPromptOnPageOne) {
    play(1230, 450, 3, 5);
    showRoundScores(game);
    SCOPED_TRACE(pageText(page()));
    EXPECT_EQ(devices.screen.writtenPage(), 1);
    EXPECT_EQ(devices.screen.shownPage(), 1);
    EXPECT_EQ(rowCodes(devices.screen, 0, 6, 1, 5), "BOARD");

    EXPECT_EQ(rowCodes(page(), 2, 19, 42), "\xD5" + std::string(40, '\xCD') + "\xB8");
    EXPECT_EQ(rowCodes(page(), 5, 19, 42), "\xB3" + std::string(40, '\xCD') + "\xB3");
    for (int row = 3; row <= 19; ++row) {
        EXPECT_EQ(cellAt(page(), row, 19).code, 179) << "row " << row;
        EXPECT_EQ(cellAt(page(), row, 60).code, 179) << "row " << row;
    }
    EXPECT_EQ(rowCodes(page(), 20, 19, 42), "\xC0" + std::string(40, '\xC4') + "\xD9");
    for (auto [row, column] : std::vector<std::pair<int, int>>{{2, 19}, {5, 40}, {12, 60}, {20, 60}})
        expectColour(row, column, 14, 0);
    expectColour(25, 80, 0, 0);

    EXPECT_EQ(rowCodes(page(), 3, 23, 26), "Round 3  Winner is : Alice");
    expectColour(3, 23, 12, 0);
    expectColour(3, 44, 15, 0, true);
    EXPECT_EQ(rowCodes(page(), 4, 23, 25), "With..........:    $1,230");
    expectColour(4, 23, 12, 0);
    expectColour(4, 38, 14, 0);

    EXPECT_EQ(rowCodes(page(), 12, 23, 5), "NAME:");
    EXPECT_EQ(rowCodes(page(), 12, 48, 6), "SCORE:");
    expectColour(12, 23, 15, 0);
    EXPECT_EQ(rowCodes(page(), 13, 20, 39), " " + std::string(37, '=') + " ");
    expectColour(13, 21, 5, 0);
    EXPECT_EQ(rowCodes(page(), 15, 22, 32), " 1 :Alice" + std::string(14, ' ') + "   $1,230");
    EXPECT_EQ(rowCodes(page(), 16, 22, 32), " 2 :Bob" + std::string(16, ' ') + "     $450");
    expectColour(15, 22, 15, 0);
    expectColour(15, 26, 13, 0);
    expectColour(15, 45, 14, 0);

    EXPECT_EQ(rowCodes(page(), 6, 20, 40), std::string(40, ' '));  // no game-over lines
    EXPECT_EQ(rowCodes(page(), 8, 20, 40), std::string(40, ' '));
    EXPECT_EQ(rowCodes(page(), 23, 5, 18), " Press Any Key... ");
    expectColour(23, 5, 0, 7);
}

struct ResultCase {
    std::string name;
    int score1;
    int score2;
    std::string roundWinner;  // row 3 from column 44
    std::string leaderAmount;  // row 4 from column 38
    std::string gameWinner;    // row 8 from column 44, after the last round
    std::string gameAmount;    // row 9 from column 37
};

class RoundResultTest : public RoundScoresTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RoundResultTest, BeforeTheLastRoundNamesTheLeaderAndGoesOn) {
    const ResultCase& result = GetParam();
    play(result.score1, result.score2, 2, 4);
    showRoundScores(game);
    EXPECT_EQ(rowCodes(page(), 3, 44, static_cast<int>(result.roundWinner.size()) + 1), result.roundWinner + " ");
    EXPECT_EQ(rowCodes(page(), 4, 38, 10), result.leaderAmount);
    EXPECT_EQ(rowCodes(page(), 6, 32, 13), std::string(13, ' '));
    EXPECT_EQ(game.state.roundNumber, 3);
}

TEST_P(RoundResultTest, AfterTheLastRoundNamesTheGameWinnerAndEndsAfterTheKey) {
    const ResultCase& result = GetParam();
    play(result.score1, result.score2, 4, 4);
    EXPECT_THROW(showRoundScores(game), ProgramEnd);
    EXPECT_TRUE(devices.keys.empty());  // the key was read before the end
    EXPECT_EQ(game.state.roundNumber, 4);
    EXPECT_EQ(rowCodes(page(), 3, 44, static_cast<int>(result.roundWinner.size())), result.roundWinner);
    EXPECT_EQ(rowCodes(page(), 6, 32, 13), " GAME OVER ! ");
    expectColour(6, 32, 15, 4, true);
    EXPECT_EQ(rowCodes(page(), 8, 31, 13 + static_cast<int>(result.gameWinner.size())),
              "Game Winner: " + result.gameWinner);
    EXPECT_EQ(rowCodes(page(), 9, 31, 15), "With: " + result.gameAmount);
    expectColour(8, 31, 11, 0);
    expectColour(9, 40, 11, 0);
    EXPECT_EQ(rowCodes(page(), 23, 5, 18), " Press Any Key... ");
}

INSTANTIATE_TEST_SUITE_P(
    Results, RoundResultTest,
    ::testing::Values(ResultCase{"PlayerOneLeads", 1230, 450, "Alice", "    $1,230", "Alice", "   $1,230"},
                      ResultCase{"PlayerTwoLeads", 90, 999999, "Bob", "  $999,999", "Bob", " $999,999"},
                      ResultCase{"Tie", 300, 300, "It's TIE!", "      $300", " TIE ! ", "     $300"},
                      ResultCase{"NothingScored", 0, 0, "It's TIE!", "        $0", " TIE ! ", "       $0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoundScoresTest, ElevenCharacterNamesStayInsideTheFrame) {
    game.state.name1 = "Abcdefghijk";
    game.state.name2 = "Lmnopqrstuv";
    play(20, 700, 1, 1);
    EXPECT_THROW(showRoundScores(game), ProgramEnd);
    EXPECT_EQ(rowCodes(page(), 3, 44, 17), "Lmnopqrstuv     \xB3");
    EXPECT_EQ(rowCodes(page(), 15, 26, 11), "Abcdefghijk");
    EXPECT_EQ(rowCodes(page(), 16, 26, 11), "Lmnopqrstuv");
    EXPECT_EQ(rowCodes(page(), 8, 31, 24), "Game Winner: Lmnopqrstuv");
}

struct LastRoundCase {
    const char* name;
    double roundsToPlay;
    int lastRound;
};

class LastRoundTest : public RoundScoresTest, public ::testing::WithParamInterface<LastRoundCase> {};

// The game ends after the first round whose number reaches or passes the
// number of rounds asked for, so a fraction plays one round more than its
// whole part.
TEST_P(LastRoundTest, TheFirstRoundThatReachesTheNumberAskedForIsTheLast) {
    game.state.roundsToPlay = GetParam().roundsToPlay;
    game.state.roundNumber = 1;
    for (int round = 1; round < GetParam().lastRound; ++round) {
        devices.keys.type("x");
        ASSERT_NO_THROW(showRoundScores(game)) << "round " << round;
        EXPECT_EQ(rowCodes(page(), 6, 32, 13), std::string(13, ' ')) << "round " << round;
    }
    devices.keys.type("x");
    EXPECT_THROW(showRoundScores(game), ProgramEnd);
    EXPECT_EQ(game.state.roundNumber, GetParam().lastRound);
    EXPECT_EQ(rowCodes(page(), 6, 32, 13), " GAME OVER ! ");
    EXPECT_EQ(rowCodes(page(), 8, 31, 20), "Game Winner:  TIE ! ");
}

INSTANTIATE_TEST_SUITE_P(Rounds, LastRoundTest,
                         ::testing::Values(LastRoundCase{"One", 1, 1}, LastRoundCase{"Three", 3, 3},
                                           LastRoundCase{"TwoAndAHalf", 2.5, 3},
                                           LastRoundCase{"OneAndALittle", 1.0000001, 2},
                                           LastRoundCase{"OneAndAHalf", 1.5, 2},
                                           LastRoundCase{"JustUnderTheMost", 24.01, 25},
                                           LastRoundCase{"TheMost", 25, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
