#include <algorithm>
#include <string>
#include <string_view>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/board_parts.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kFrameLeft = 19, kFrameRight = 60;
constexpr int kFrameInnerWidth = kFrameRight - kFrameLeft - 1;
constexpr int kDoubleLineRows[] = {2, 5};
constexpr int kSideFirstRow = 3, kSideLastRow = 19, kBottomRow = 20;
constexpr int kDoubleLine = glyph::kDoubleHorizontal, kSingleLine = glyph::kLineHorizontal;
constexpr int kSide = glyph::kLineVertical;
constexpr int kTopLeft = glyph::kDownSingleRightDouble, kTopRight = glyph::kDownSingleLeftDouble;
constexpr int kBottomLeft = glyph::kLineBottomLeft, kBottomRight = glyph::kLineBottomRight;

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
    screen.setColour(colour::kYellow, colour::kBlack);
    for (int row : kDoubleLineRows) {
        screen.moveTo(row, kFrameLeft + 1);
        screen.writeLine(repeatChar(kFrameInnerWidth, kDoubleLine));
    }
    for (int row = kSideFirstRow; row <= kSideLastRow; ++row) {
        writeCode(screen, row, kFrameLeft, kSide);
        writeCode(screen, row, kFrameRight, kSide);
    }
    writeCode(screen, kDoubleLineRows[0], kFrameLeft, kTopLeft);
    writeCode(screen, kDoubleLineRows[0], kFrameRight, kTopRight);
    writeCode(screen, kBottomRow, kFrameLeft, kBottomLeft);
    writeCode(screen, kBottomRow, kFrameRight, kBottomRight);
    screen.moveTo(kBottomRow, kFrameLeft + 1);
    screen.writeLine(repeatChar(kFrameInnerWidth, kSingleLine));
}

}  // namespace

void showRoundScores(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;

    screen.setPages(1, 1);
    int roundTied = 0;
    screen.setColour(colour::kBlack, colour::kBlack);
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

    screen.setColour(colour::kLightRed, colour::kBlack);
    screen.moveTo(kHeadingRow, kHeadingColumn);
    screen.write("Round");
    screen.write(formatNumber(state.roundNumber));
    screen.writeLine(" Winner is :");
    screen.setColour(colour::blinking(colour::kWhite), colour::kBlack);
    screen.moveTo(kHeadingRow, kWinnerColumn);
    screen.writeLine(roundTied == 1 ? std::string("It's TIE!") : winnerName);

    screen.setColour(colour::kLightRed, colour::kBlack);
    screen.moveTo(kAmountRow, kAmountLabelColumn);
    screen.writeLine("With..........:");
    screen.setColour(colour::kYellow, colour::kBlack);
    screen.moveTo(kAmountRow, kAmountColumn);
    screen.writeLine(formatMoney(static_cast<double>(winAmount), kLeaderPattern));

    screen.setColour(colour::kWhite, colour::kBlack);
    screen.moveTo(kTableHeadRow, kNameHeadColumn);
    screen.writeLine("NAME:");
    screen.moveTo(kTableHeadRow, kScoreHeadColumn);
    screen.writeLine("SCORE:");
    screen.setColour(colour::kMagenta, colour::kBlack);
    screen.moveTo(kRuleRow, kRuleColumn);
    screen.writeLine(repeatChar(kRuleLength, '='));

    const std::string* names[] = {&state.name1, &state.name2};
    const Money scores[] = {state.score1, state.score2};
    for (int player = 1; player <= 2; ++player) {
        const int row = kPlayerRowBase + player;
        screen.setColour(colour::kWhite, colour::kBlack);
        screen.moveTo(row, kNumberColumn);
        screen.write(formatNumber(player));
        screen.writeLine(":");
        screen.setColour(colour::kLightMagenta, colour::kBlack);
        screen.moveTo(row, kNameColumn);
        screen.writeLine(*names[player - 1]);
        screen.setColour(colour::kYellow, colour::kBlack);
        screen.moveTo(row, kScoreColumn);
        screen.writeLine(formatMoney(static_cast<double>(scores[player - 1]), kMoneyPattern));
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
        screen.setColour(colour::blinking(colour::kWhite), colour::kRed);
        screen.moveTo(kGameOverRow, kGameOverColumn);
        screen.writeLine(" GAME OVER ! ");
        screen.setColour(colour::kLightCyan, colour::kBlack);
        screen.moveTo(kGameWinnerRow, kGameWinnerColumn);
        screen.write("Game Winner: ");
        screen.writeLine(gameWinnerText);
        screen.moveTo(kGameWinAmountRow, kGameWinnerColumn);
        screen.write("With: ");
        screen.writeLine(formatMoney(static_cast<double>(gameWinAmount), kMoneyPattern));
    }

    screen.setColour(colour::kBlack, colour::kLightGrey);
    screen.moveTo(kPromptRow, kPromptColumn);
    screen.writeLine(" Press Any Key... ");
    game.keys.expect({.asks = KeyRequest::Asks::AnyKey});
    game.keys.waitKey();

    if (lastRound) endProgram();
    ++state.roundNumber;
}

}  // namespace lexibox
