// The built game played in an emulated terminal from its first screen to its
// end: keys sent as a terminal sends them, the screen read back cell by cell.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/game_session.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using testing::GameSession;
using testing::kCatPuzzle;
using testing::LogOn;
using testing::money;
using testing::Roll;
using testing::ScreenCell;
namespace keys = testing::keys;
namespace place = testing::place;

constexpr int kCatOffset = 37;  // "CAT" is centred at columns 38 to 40


TEST(WholeGame, OneRoundFromTheTitleToTheEnd) {
    GameSession game;
    termios before = game.terminal.initialModes();

    ASSERT_TRUE(game.answerTitle("Y")) << game.terminal.screenText();
    ASSERT_TRUE(game.readHelp()) << game.terminal.screenText();
    ASSERT_TRUE(game.logOn({.rounds = "1", .sound = "y", .name1 = "Ann", .name2 = "Bob"}))
        << game.terminal.screenText();
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();

    // The board: category, hint and one hidden mark per letter.
    EXPECT_TRUE(game.shows(2, 4, "Category: Animals")) << game.terminal.rowText(2);
    EXPECT_TRUE(game.shows(3, 4, "Hint    : Chases mice")) << game.terminal.rowText(3);
    for (int column = kCatOffset + 1; column <= kCatOffset + 3; ++column) {
        ScreenCell mark = game.terminal.cell(place::kAnswerRow, column);
        EXPECT_EQ(mark.code, 254) << "column " << column;
        EXPECT_EQ(mark.foreground, 7);
        EXPECT_EQ(mark.background, 0);
    }
    EXPECT_TRUE(game.shows(11, 42, "Ann"));
    EXPECT_TRUE(game.shows(18, 42, "Bob"));
    EXPECT_EQ(game.scoreOf(1), money(0));
    EXPECT_EQ(game.scoreOf(2), money(0));

    // A roll: the faces drawn in pips and the roll line agree, and the letter
    // earns ten times their sum for its one occurrence.
    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    ASSERT_NE(roll.die[0], 0) << game.terminal.screenText();
    ASSERT_NE(roll.die[1], 0) << game.terminal.screenText();
    EXPECT_EQ(roll.shownSum, roll.die[0] + roll.die[1]);
    int sum = roll.die[0] + roll.die[1];
    EXPECT_TRUE(game.shows(14, 34, "For :" + money(10 * sum, 6))) << game.terminal.rowText(14);

    game.terminal.send("c");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    EXPECT_EQ(game.scoreOf(player), money(10 * sum)) << game.terminal.screenText();
    EXPECT_EQ(game.scoreOf(3 - player), money(0));
    ScreenCell revealed = game.terminal.cell(place::kAnswerRow, kCatOffset + 1);
    EXPECT_EQ(revealed.character, U'C');
    EXPECT_EQ(revealed.foreground, 14);
    EXPECT_EQ(revealed.background, 0);
    EXPECT_EQ(game.terminal.cell(place::kStripRow, place::kStripColumn + 3).character, U'.');
    EXPECT_EQ(game.terminal.cell(place::kAnswerRow, kCatOffset + 2).code, 254);

    // The right word wins 100 more and ends the round with the reveal.
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); })) << game.terminal.screenText();
    game.terminal.send("cat\r");
    ASSERT_TRUE(game.waitForTextAt(place::kAnswerRow, kCatOffset + 1, "CAT")) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cell(place::kAnswerRow, kCatOffset + 2).background, 4);
    EXPECT_EQ(game.scoreOf(player), money(10 * sum + 100)) << game.terminal.screenText();

    // The score screen of the last round.
    ASSERT_TRUE(game.waitForText(" GAME OVER ! ")) << game.terminal.screenText();
    const std::string winner = player == 1 ? "Ann" : "Bob";
    EXPECT_TRUE(game.shows(3, 44, winner)) << game.terminal.rowText(3);
    EXPECT_TRUE(game.shows(4, 38, money(10 * sum + 100, 10))) << game.terminal.rowText(4);
    EXPECT_TRUE(game.shows(8, 31, "Game Winner: " + winner)) << game.terminal.rowText(8);
    EXPECT_TRUE(game.shows(9, 31, "With: " + money(10 * sum + 100))) << game.terminal.rowText(9);
    EXPECT_TRUE(game.shows(14 + player, 45, money(10 * sum + 100))) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(17 - player, 45, money(0))) << game.terminal.screenText();
    EXPECT_TRUE(game.waitForText(" Press Any Key... "));

    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly());
    EXPECT_TRUE(testing::sameModes(before, game.terminal.currentModes()))
        << "before: " << testing::describeModes(before)
        << "\nafter:  " << testing::describeModes(game.terminal.currentModes());
}

}  // namespace
}  // namespace lexibox
