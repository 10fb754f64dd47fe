#include <string>

#include "screens/answer_row.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kFullBlock = 219;
constexpr int kHiddenLetterMark = 254;
constexpr int kEmptyCell = 0;

constexpr int kFrameColour = 5;  // magenta
constexpr int kBackground = 7;   // light grey
constexpr int kLabelColour = 0;
constexpr int kPuzzleTextColour = 1;

constexpr int kCategoryRow = 2;
constexpr int kHintRow = 3;
constexpr int kLabelColumn = 4;
constexpr int kPuzzleTextColumn = 13;
// The category and hint run from column 14 up to the right-hand bar at 79.
constexpr int kPuzzleTextWidth = 65;

constexpr int kBoxTopRow = 5;
constexpr int kBoxBottomRow = 7;
constexpr int kBoxLeftColumn = 19;
constexpr int kBoxRightColumn = 60;
constexpr int kBoxInsideWidth = 40;
constexpr int kBoxTitleColumn = 35;
constexpr int kBoxShadowRow = 8;
constexpr int kBoxShadowColumn = 21;
constexpr int kBoxSideShadowColumn = 61;

constexpr int kPanelTopRow = 10;
constexpr int kPanelBottomRow = 21;
constexpr int kPanelColumn = 16;
constexpr int kPanelWidth = 49;
constexpr int kPanelSideShadowColumn = 65;
constexpr int kPanelShadowRow = 22;
constexpr int kPanelShadowColumn = 18;

constexpr int kStripRow = 23;
constexpr int kStripTitleColumn = 19;
constexpr int kStripLettersColumn = 35;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";

constexpr int kPlateLeftLine = 29, kPlateLeftDouble = 30, kPlateLeftBlock = 31;
constexpr int kPlateTextColumn = 32;
constexpr int kPlateRightBlock = 47, kPlateRightDouble = 48, kPlateRightLine = 49;

constexpr int kRoundRow = 6, kRoundColumn = 67;
constexpr int kRoundsToPlayRow = 7, kRoundsToPlayColumn = 72;
constexpr int kPromptRow = 14, kPromptColumn = 34;
constexpr int kLetterPromptRow = 15, kLetterPromptColumn = 32;
constexpr int kPromptWidth = 20;
constexpr int kStatusColumn = 30;
constexpr int kNameColumn = 42;
constexpr int kPlayer1Row = 11, kPlayer2Row = 18;
constexpr const char* kMoneyPattern = "$$######,";

std::string cell(int code) { return repeatChar(1, code); }

void drawScore(TextScreen& screen, int row, Money score) {
    screen.moveTo(row, kStatusColumn);
    screen.write("Score    :");
    screen.writeLine(formatMoney(score, kMoneyPattern));
}

}  // namespace

void drawBoard(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;

    screen.setPages(0, 0);
    screen.setColour(kLabelColour, kBackground);
    screen.clearScreen();

    screen.setColour(kFrameColour, kBackground);
    for (int row = 2; row <= 4; ++row) {
        screen.moveTo(row, 1);
        screen.writeLine(repeatChar(2, kFullBlock));
        screen.moveTo(row, 79);
        screen.writeLine(repeatChar(2, kFullBlock));
    }
    screen.moveTo(1, 1);
    screen.writeLine(repeatChar(kColumns, kFullBlock));
    screen.moveTo(4, 1);
    screen.writeLine(repeatChar(kColumns, kFullBlock));

    screen.setColour(kLabelColour, kBackground);
    screen.moveTo(kCategoryRow, kLabelColumn);
    screen.write("Category:");
    screen.moveTo(kHintRow, kLabelColumn);
    screen.writeLine("Hint    :");

    // A puzzle file may hold a longer text than the board has room for; it is
    // cut at the bar so it can neither wrap onto the next row nor cover the bar.
    screen.setColour(kPuzzleTextColour, kBackground);
    screen.moveTo(kCategoryRow, kPuzzleTextColumn);
    screen.write(" ");
    screen.writeLine(state.category.substr(0, kPuzzleTextWidth));
    screen.moveTo(kHintRow, kPuzzleTextColumn);
    screen.write(" ");
    screen.writeLine(state.hint.substr(0, kPuzzleTextWidth));

    screen.setColour(15, 1);
    screen.moveTo(kBoxTopRow, kBoxLeftColumn + 1);
    screen.writeLine(repeatChar(kBoxInsideWidth, 205));
    screen.moveTo(kBoxBottomRow, kBoxLeftColumn + 1);
    screen.writeLine(repeatChar(kBoxInsideWidth, 205));
    screen.moveTo(kAnswerRow, kBoxLeftColumn);
    screen.writeLine(cell(186));
    screen.moveTo(kAnswerRow, kBoxRightColumn);
    screen.writeLine(cell(186));
    screen.moveTo(kBoxTopRow, kBoxLeftColumn);
    screen.writeLine(cell(201));
    screen.moveTo(kBoxBottomRow, kBoxLeftColumn);
    screen.writeLine(cell(200));
    screen.moveTo(kBoxTopRow, kBoxRightColumn);
    screen.writeLine(cell(187));
    screen.moveTo(kBoxBottomRow, kBoxRightColumn);
    screen.writeLine(cell(188));

    screen.setColour(0, 0);
    screen.moveTo(kAnswerRow, kBoxLeftColumn + 1);
    screen.write(repeatChar(kBoxInsideWidth, kEmptyCell));

    screen.setColour(15, 1);
    screen.moveTo(kBoxTopRow, kBoxTitleColumn);
    screen.writeLine(" Puzzle ");

    screen.setColour(8, 0);
    screen.moveTo(kBoxShadowRow, kBoxShadowColumn);
    screen.writeLine(repeatChar(kBoxInsideWidth, kFullBlock));
    for (int row = kAnswerRow; row <= kBoxShadowRow; ++row) {
        screen.moveTo(row, kBoxSideShadowColumn);
        screen.writeLine(repeatChar(2, kFullBlock));
    }

    const int length = static_cast<int>(state.answer.size());
    state.answerColumnOffset = answerOffset(length);
    state.answerLength = length;

    // Characters of an answer too long for the page still count; they are only not drawn.
    for (int i = 1; i <= length; ++i) {
        const int column = state.answerColumnOffset + i;
        if (!columnOnPage(column)) continue;
        screen.setColour(7, 0);
        screen.moveTo(kAnswerRow, column);
        screen.writeLine(cell(kHiddenLetterMark));
    }
    for (int i = 1; i <= length; ++i) {
        if (state.answer[static_cast<std::size_t>(i - 1)] != ' ') continue;
        ++state.spaceCount;
        const int column = state.answerColumnOffset + i;
        if (!columnOnPage(column)) continue;
        screen.setColour(0, 0);
        screen.moveTo(kAnswerRow, column);
        screen.writeLine(" ");
    }

    screen.setColour(4, kBackground);
    for (int row = kPanelTopRow; row <= kPanelBottomRow; ++row) {
        screen.moveTo(row, kPanelColumn);
        screen.write(repeatChar(kPanelWidth, kFullBlock));
    }

    screen.setColour(8, 0);
    for (int row = kPanelTopRow + 1; row <= kPanelShadowRow; ++row) {
        screen.moveTo(row, kPanelSideShadowColumn);
        screen.writeLine(repeatChar(2, kFullBlock));
    }
    screen.moveTo(kPanelShadowRow, kPanelShadowColumn);
    screen.writeLine(repeatChar(kPanelWidth, kFullBlock));

    state.lettersLeft = kAlphabet;

    screen.setColour(0, 5);
    screen.moveTo(kStripRow, 1);
    screen.writeLine(repeatChar(kColumns, kEmptyCell));
    screen.moveTo(kStripRow, kStripTitleColumn);
    screen.writeLine(" Letters left : ");

    screen.setColour(15, 5);
    screen.moveTo(kStripRow, kStripLettersColumn);
    screen.writeLine(state.lettersLeft);

    screen.setColour(15, 5);
    screen.moveTo(1, kPlateLeftDouble);
    screen.writeLine(cell(205));
    screen.moveTo(1, kPlateRightDouble);
    screen.writeLine(cell(205));
    screen.moveTo(1, kPlateLeftLine);
    screen.writeLine(cell(196));
    screen.moveTo(1, kPlateRightLine);
    screen.writeLine(cell(196));

    screen.setColour(8, 0);
    screen.moveTo(1, kPlateLeftBlock);
    screen.writeLine(cell(kFullBlock));
    screen.moveTo(1, kPlateRightBlock);
    screen.writeLine(cell(kFullBlock));

    screen.setColour(14, 0);
    screen.moveTo(1, kPlateTextColumn);
    screen.writeLine(" L E X I B O X ");
}

void drawTurnStatus(Game& game) {
    const GameState& state = game.state;
    TextScreen& screen = game.screen;

    screen.setColour(0, 4);
    screen.moveTo(kPromptRow, kPromptColumn);
    screen.writeLine(repeatChar(kPromptWidth, kEmptyCell));
    screen.moveTo(kLetterPromptRow, kLetterPromptColumn);
    screen.writeLine(repeatChar(kPromptWidth, kEmptyCell));

    screen.setColour(0, kBackground);
    screen.moveTo(kRoundRow, kRoundColumn);
    screen.write("Round #:");
    screen.writeLine(state.roundNumber);
    screen.moveTo(kRoundsToPlayRow, kRoundsToPlayColumn);
    screen.write("of:");
    screen.writeLine(state.roundsToPlay);

    screen.setColour(15, 4);
    screen.moveTo(kPlayer1Row, kStatusColumn);
    screen.writeLine("Player #1:");
    screen.moveTo(kPlayer2Row, kStatusColumn);
    screen.writeLine("Player #2:");
    drawScore(screen, kPlayer1Row + 1, state.score1);
    drawScore(screen, kPlayer2Row + 1, state.score2);

    screen.setColour(11, 4);
    screen.moveTo(kPlayer1Row, kNameColumn);
    screen.writeLine(state.name1);
    screen.moveTo(kPlayer2Row, kNameColumn);
    screen.writeLine(state.name2);
}

}  // namespace lexibox
