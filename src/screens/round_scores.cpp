#include <algorithm>
#include <string>
#include <string_view>

#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kFrameLeft = 19, kFrameRight = 60;
constexpr int kFrameInnerWidth = kFrameRight - kFrameLeft - 1;
constexpr int kDoubleLineRows[] = {2, 5};
constexpr int kSideFirstRow = 3, kSideLastRow = 19, kBottomRow = 20;
constexpr int kDoubleLine = 205, kSingleLine = 196, kSide = 179;
constexpr int kTopLeft = 213, kTopRight = 184, kBottomLeft = 192, kBottomRight = 217;

constexpr int kHeadingRow = 3, kHeadingColumn = 23, kWinnerColumn = 44;
constexpr int kAmountRow = 4, kAmountLabelColumn = 23, kAmountColumn = 38;
constexpr std::string_view kLeaderPattern = "$$#######,";
constexpr std::string_view kMoneyPattern = "$$######,";

constexpr int kTableHeadRow = 12, kNameHeadColumn = 23, kScoreHeadColumn = 48;
constexpr int kRuleRow = 13, kRuleColumn = 21, kRuleLength = 37;
constexpr int kPlayerRowBase = 14, kNumberColumn = 22, kNameColumn = 26, kScoreColumn = 45;

constexpr int kGameOverRow = 6, kGameOverColumn = 32;
constexpr int kGameWinnerRow = 8, kGameWinAmountRow = 9, kGameWinnerColumn = 31;

constexpr int kPromptRow = 23, kPromptColumn = 5;

void drawFrame(TextScreen& screen) {
    screen.setColour(14, 0);
    for (int row : kDoubleLineRows) {
        screen.moveTo(row, kFrameLeft + 1);
        screen.writeLine(repeatChar(kFrameInnerWidth, kDoubleLine));
    }
    for (int row = kSideFirstRow; row <= kSideLastRow; ++row) {
        screen.moveTo(row, kFrameLeft);
        screen.writeLine(repeatChar(1, kSide));
        screen.moveTo(row, kFrameRight);
        screen.writeLine(repeatChar(1, kSide));
    }
    screen.moveTo(kDoubleLineRows[0], kFrameLeft);
    screen.writeLine(repeatChar(1, kTopLeft));
    screen.moveTo(kDoubleLineRows[0], kFrameRight);
    screen.writeLine(repeatChar(1, kTopRight));
    screen.moveTo(kBottomRow, kFrameLeft);
    screen.writeLine(repeatChar(1, kBottomLeft));
    screen.moveTo(kBottomRow, kFrameRight);
    screen.writeLine(repeatChar(1, kBottomRight));
    screen.moveTo(kBottomRow, kFrameLeft + 1);
    screen.writeLine(repeatChar(kFrameInnerWidth, kSingleLine));
}

}  // namespace

void showRoundScores(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;

    screen.setPages(1, 1);
    int roundTied = 0;
    screen.setColour(0, 0);
    screen.clearScreen();

    // The round's winner is whoever leads the running totals.
    const Money winAmount = std::max(state.score1, state.score2);
    std::string winnerName;
    if (state.score1 == winAmount) {
        if (state.score1 == state.score2)
            roundTied = 1;
        else
            winnerName = state.name1;
    }
    if (state.score2 == winAmount) {
        if (state.score2 == state.score1)
            roundTied = 1;
        else
            winnerName = state.name2;
    }

    drawFrame(screen);

    screen.setColour(12, 0);
    screen.moveTo(kHeadingRow, kHeadingColumn);
    screen.write("Round");
    screen.write(formatNumber(state.roundNumber));
    screen.writeLine(" Winner is :");
    screen.setColour(31, 0);
    screen.moveTo(kHeadingRow, kWinnerColumn);
    screen.writeLine(roundTied == 1 ? std::string("It's TIE!") : winnerName);

    screen.setColour(12, 0);
    screen.moveTo(kAmountRow, kAmountLabelColumn);
    screen.writeLine("With..........:");
    screen.setColour(14, 0);
    screen.moveTo(kAmountRow, kAmountColumn);
    screen.writeLine(formatMoney(winAmount, kLeaderPattern));

    screen.setColour(15, 0);
    screen.moveTo(kTableHeadRow, kNameHeadColumn);
    screen.writeLine("NAME:");
    screen.moveTo(kTableHeadRow, kScoreHeadColumn);
    screen.writeLine("SCORE:");
    screen.setColour(5, 0);
    screen.moveTo(kRuleRow, kRuleColumn);
    screen.writeLine(repeatChar(kRuleLength, '='));

    const std::string* names[] = {&state.name1, &state.name2};
    const Money scores[] = {state.score1, state.score2};
    for (int player = 1; player <= 2; ++player) {
        const int row = kPlayerRowBase + player;
        screen.setColour(15, 0);
        screen.moveTo(row, kNumberColumn);
        screen.write(formatNumber(player));
        screen.writeLine(":");
        screen.setColour(13, 0);
        screen.moveTo(row, kNameColumn);
        screen.writeLine(*names[player - 1]);
        screen.setColour(14, 0);
        screen.moveTo(row, kScoreColumn);
        screen.writeLine(formatMoney(scores[player - 1], kMoneyPattern));
    }

    // The log-on takes a fraction such as 2.5 as typed; the game then ends
    // after the first round whose number reaches or passes it, round 3.
    const bool lastRound = state.roundNumber >= state.roundsToPlay;
    if (lastRound) {
        std::string gameWinnerText = " TIE ! ";
        Money gameWinAmount = state.score1;
        if (state.score1 > state.score2) {
            gameWinnerText = state.name1;
        } else if (state.score2 > state.score1) {
            gameWinnerText = state.name2;
            gameWinAmount = state.score2;
        }
        screen.setColour(31, 4);
        screen.moveTo(kGameOverRow, kGameOverColumn);
        screen.writeLine(" GAME OVER ! ");
        screen.setColour(11, 0);
        screen.moveTo(kGameWinnerRow, kGameWinnerColumn);
        screen.write("Game Winner: ");
        screen.writeLine(gameWinnerText);
        screen.moveTo(kGameWinAmountRow, kGameWinnerColumn);
        screen.write("With: ");
        screen.writeLine(formatMoney(gameWinAmount, kMoneyPattern));
    }

    screen.setColour(0, 7);
    screen.moveTo(kPromptRow, kPromptColumn);
    screen.writeLine(" Press Any Key... ");
    game.keys.waitKey();

    if (lastRound) endProgram();
    ++state.roundNumber;
}

}  // namespace lexibox
