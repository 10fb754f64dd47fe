#include <gtest/gtest.h>

#include <cctype>

#include <string>

#include "console/program_end.h"
#include "support/board_checks.h"

namespace lexibox::support {
namespace {

constexpr int kDoubleLine = 205;

struct PlayerCase {
    int player;
    int upTop;
    int waitingTop;
};

class PlayerUpTest : public BoardFixture, public ::testing::WithParamInterface<PlayerCase> {
protected:
    void SetUp() override {
        startRound("BASKETBALL");
        drawTurnStatus(game);
        game.state.currentPlayer = GetParam().player;
    }
};

TEST_P(PlayerUpTest, HighlightsThePlayerUpAndFramesTheOtherPlainly) {
    const Page before = board();
    const int up = GetParam().upTop;
    const int waiting = GetParam().waitingTop;
    devices.keys.type("G");
    playerUpTurn(game);

    EXPECT_TRUE(runLooks(board(), up, 17, 17, {kDoubleLine, 15, 1}));
    EXPECT_TRUE(textLooks(board(), up, 34, " Player Up ", 10, 4));
    EXPECT_TRUE(runLooks(board(), up, 45, 19, {kDoubleLine, 15, 1}));
    EXPECT_TRUE(runLooks(board(), up + 3, 17, 47, {kDoubleLine, 15, 1}));
    EXPECT_TRUE(cellLooks(board(), up, 16, {201, 15, 1}));
    EXPECT_TRUE(cellLooks(board(), up, 64, {187, 15, 1}));
    EXPECT_TRUE(cellLooks(board(), up + 3, 16, {200, 15, 1}));
    EXPECT_TRUE(cellLooks(board(), up + 3, 64, {188, 15, 1}));

    EXPECT_TRUE(runLooks(board(), waiting, 17, 47, {kDoubleLine, 7, 4}));
    EXPECT_TRUE(runLooks(board(), waiting + 3, 17, 47, {kDoubleLine, 7, 4}));
    EXPECT_TRUE(cellLooks(board(), waiting, 16, {201, 7, 4}));
    EXPECT_TRUE(cellLooks(board(), waiting, 64, {187, 7, 4}));
    EXPECT_TRUE(cellLooks(board(), waiting + 3, 16, {200, 7, 4}));
    EXPECT_TRUE(cellLooks(board(), waiting + 3, 64, {188, 7, 4}));

    for (int row = 1; row <= 2; ++row) {
        EXPECT_TRUE(cellLooks(board(), up + row, 16, {186, 15, 1}));
        EXPECT_TRUE(cellLooks(board(), up + row, 64, {186, 15, 1}));
        EXPECT_TRUE(cellLooks(board(), waiting + row, 16, {186, 7, 4}));
        EXPECT_TRUE(cellLooks(board(), waiting + row, 64, {186, 7, 4}));
        // Names and money inside the frames stay as the board has them.
        EXPECT_EQ(rowCodes(board(), up + row, 17, 47), rowCodes(before, up + row, 17, 47));
        EXPECT_EQ(rowCodes(board(), waiting + row, 17, 47), rowCodes(before, waiting + row, 17, 47));
    }
}

TEST_P(PlayerUpTest, ShowsTheCommandListBesideThePlayerUp) {
    const int first = GetParam().upTop;
    devices.keys.type("g");
    playerUpTurn(game);

    EXPECT_TRUE(textLooks(board(), first, 67, "  COMMANDS:", 14, 7));
    EXPECT_TRUE(textLooks(board(), first + 1, 67, " [R]oll      ", 15, 1));
    EXPECT_TRUE(textLooks(board(), first + 2, 67, " [G]uess     ", 15, 1));
    EXPECT_TRUE(textLooks(board(), first + 3, 67, " [ESC]= Quit ", 15, 1));
    EXPECT_TRUE(cellLooks(board(), GetParam().waitingTop + 1, 67, {' ', 0, 7}));
}

TEST_P(PlayerUpTest, EscEndsTheProgramAtOnce) {
    devices.keys.key(27).type("R");
    EXPECT_THROW(playerUpTurn(game), ProgramEnd);
    EXPECT_EQ(game.state.diceTotal, 0);
    EXPECT_TRUE(textLooks(board(), GetParam().upTop + 1, 67, " [R]oll      ", 15, 1));
}

TEST_P(PlayerUpTest, TheWaitingFrameCoversTheLastTurnsHighlight) {
    devices.keys.type("gg");
    playerUpTurn(game);
    game.state.currentPlayer = 3 - GetParam().player;
    playerUpTurn(game);

    const int top = GetParam().upTop;
    EXPECT_TRUE(runLooks(board(), top, 17, 47, {kDoubleLine, 7, 4}));
    EXPECT_TRUE(runLooks(board(), top + 3, 17, 47, {kDoubleLine, 7, 4}));
    EXPECT_TRUE(cellLooks(board(), top + 1, 16, {186, 7, 4}));
    EXPECT_TRUE(cellLooks(board(), top + 3, 64, {188, 7, 4}));
    EXPECT_TRUE(textLooks(board(), GetParam().waitingTop, 34, " Player Up ", 10, 4));
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerUpTest,
                         ::testing::Values(PlayerCase{1, 10, 17}, PlayerCase{2, 17, 10}),
                         [](const auto& info) { return "Player" + std::to_string(info.param.player); });

class CommandKeyTest : public BoardFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(CommandKeyTest, KeepsTheChoiceInTheCaseTyped) {
    startRound("BASKETBALL");
    game.state.currentPlayer = 1;
    devices.keys.type(GetParam());
    playerUpTurn(game);
    EXPECT_EQ(game.state.commandKey, GetParam());

    const bool rolled = GetParam() == "R" || GetParam() == "r";
    EXPECT_EQ(game.state.diceTotal != 0, rolled);
    // The roll erases the command list; a guess leaves it up.
    EXPECT_EQ(cellAt(board(), 12, 68).code, rolled ? 0 : '[');
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandKeyTest, ::testing::Values("R", "r", "G", "g"), [](const auto& info) {
    return std::string(std::isupper(static_cast<unsigned char>(info.param[0])) ? "Upper" : "Lower") + info.param;
});

TEST_F(BoardFixture, TheMenuIgnoresOtherKeys) {
    startRound("BASKETBALL");
    game.state.currentPlayer = 2;
    // Insert and Home come as code 0 and the scan codes 82 and 71, the codes of R and G.
    devices.keys.type("x1 ").extended(scan::Insert).extended(scan::Home).key(13).type("g");
    playerUpTurn(game);
    EXPECT_EQ(game.state.commandKey, "g");
    EXPECT_TRUE(devices.keys.empty());
    EXPECT_EQ(devices.display.bells(), 0);
}

}  // namespace
}  // namespace lexibox::support
