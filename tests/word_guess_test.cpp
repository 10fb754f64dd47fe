#include <gtest/gtest.h>

#include <string>

#include "support/board_checks.h"

namespace lexibox::support {
namespace {

// "TOP HATS" sits at offset 35: the field's bracket at 34, dashes at 36 to 43
// with a gap at 39, and " ]" at 44 and 45.
class WordGuessTest : public BoardFixture {
protected:
    void SetUp() override {
        startRound("TOP HATS");
        game.state.currentPlayer = 1;
    }

    void expectEmptyField() {
        EXPECT_TRUE(textLooks(board(), 16, 34, "[", 11, 4));
        EXPECT_TRUE(cellLooks(board(), 16, 35, {219, 4, 7}));
        EXPECT_TRUE(textLooks(board(), 16, 36, "---", 15, 4));
        EXPECT_TRUE(cellLooks(board(), 16, 39, {' ', 0, 4}));
        EXPECT_TRUE(textLooks(board(), 16, 40, "----", 15, 4));
        EXPECT_TRUE(textLooks(board(), 16, 44, " ]", 11, 4));
    }
};

TEST_F(WordGuessTest, DrawsThePromptAndAFieldLinedUpWithTheAnswer) {
    devices.keys.key(13);
    enterWordGuess(game);
    EXPECT_EQ(game.state.wordGuess, "");
    EXPECT_TRUE(textLooks(board(), 14, 30, "Type in your guess: ", 14, 4, true));
    expectEmptyField();
    EXPECT_EQ(devices.display.bells(), 0);
}

TEST_F(WordGuessTest, KeepsTheGuessAsTypedAndEchoesItInCapitals) {
    devices.keys.type("top Hats\r");
    enterWordGuess(game);
    EXPECT_EQ(game.state.wordGuess, "top Hats");
    EXPECT_TRUE(textLooks(board(), 16, 36, "TOP HATS", 14, 4));
    EXPECT_TRUE(textLooks(board(), 16, 44, " ]", 11, 4));
}

struct StartOverCase {
    const char* what;
    std::string keys;
    std::string guess;
};

class StartOverTest : public WordGuessTest, public ::testing::WithParamInterface<StartOverCase> {};

TEST_P(StartOverTest, BeepsAndOffersAFreshField) {
    devices.keys.type(GetParam().keys);
    enterWordGuess(game);
    EXPECT_EQ(devices.display.bells(), 1);
    EXPECT_EQ(game.state.wordGuess, GetParam().guess);
    if (GetParam().guess.empty()) expectEmptyField();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StartOverTest,
    ::testing::Values(
        // The full field starts over before the next key is read, so that Enter finds an empty guess.
        StartOverCase{"OneCharacterTooMany", "top hatsX\r", ""},
        StartOverCase{"TooManyThenTypedAgain", "top hatsXtop hats\r", "top hats"},
        StartOverCase{"BackspaceAtOnce", "\b\r", ""}, StartOverCase{"BackspaceMidway", "top\bhat\r", "hat"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WordGuessTest, AnExtendedKeyCountsAsItsTwoCharacters) {
    devices.keys.type("ab").extended(scan::Left).key(13);
    enterWordGuess(game);
    EXPECT_EQ(game.state.wordGuess, std::string("ab") + '\0' + 'K');
    EXPECT_EQ(rowCodes(board(), 16, 36, 4), std::string("AB") + '\0' + 'K');
}

TEST_F(WordGuessTest, ControlKeysOtherThanBackspaceAndEnterAreTyped) {
    devices.keys.key(27).key(9).key(13);
    enterWordGuess(game);
    EXPECT_EQ(game.state.wordGuess, "\x1b\t");
}

class MenuRemovalTest : public WordGuessTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuRemovalTest, BlanksThePlayersCommandRows) {
    const int player = GetParam();
    const int first = player == 1 ? 10 : 17;
    const int other = player == 1 ? 17 : 10;
    game.state.currentPlayer = player;
    for (int row : {first, other}) {
        game.screen.setColour(15, 1);
        for (int r = row; r < row + 4; ++r) {
            game.screen.moveTo(r, 67);
            game.screen.write(" [G]uess     ");
        }
    }
    devices.keys.key(13);
    enterWordGuess(game);

    for (int row = first; row < first + 4; ++row) EXPECT_TRUE(runLooks(board(), row, 67, 13, {0, 0, 7})) << row;
    EXPECT_TRUE(textLooks(board(), other, 67, " [G]uess     ", 15, 1));
    EXPECT_EQ(devices.screen.currentForeground(), 0);
    EXPECT_EQ(devices.screen.currentBackground(), 7);
}

INSTANTIATE_TEST_SUITE_P(Players, MenuRemovalTest, ::testing::Values(1, 2), ::testing::PrintToStringParamName());

}  // namespace
}  // namespace lexibox::support
