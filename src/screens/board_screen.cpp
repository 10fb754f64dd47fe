#include <string>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/board_layout.h"
#include "screens/board_parts.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

using namespace board;

constexpr int kFrameColour = colour::kMagenta;
constexpr int kBackground = colour::kLightGrey;
constexpr int kLabelColour = colour::kBlack;
constexpr int kPuzzleTextColour = colour::kBlue;

constexpr int kCategoryRow = 2;
constexpr int kHintRow = 3;
constexpr int kLabelColumn = 4;
constexpr int kPuzzleTextColumn = 13;
// The category and hint run from column 14 up to the right-hand bar at 79.
constexpr int kPuzzleTextWidth = 65;
constexpr int kRightBarColumn = 79;

constexpr int kBoxInsideWidth = kBoxRightColumn - kBoxLeftColumn - 1;
constexpr int kBoxTitleColumn = 35;
constexpr int kBoxShadowRow = 8;
constexpr int kBoxShadowColumn = 21;
constexpr int kBoxSideShadowColumn = 61;

constexpr int kPanelWidth = kPanelRightColumn - kPanelLeftColumn + 1;
constexpr int kPanelSideShadowColumn = kPanelRightColumn + 1;
constexpr int kPanelShadowColumn = 18;

constexpr int kStripTitleColumn = 19;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";

constexpr int kPlateLeftLine = 29, kPlateLeftDouble = 30, kPlateLeftBlock = 31;
constexpr int kPlateTextColumn = 32;
constexpr int kPlateRightBlock = 47, kPlateRightDouble = 48, kPlateRightLine = 49;

constexpr int kRoundRow = 6, kRoundColumn = 67;
constexpr int kRoundsToPlayRow = 7, kRoundsToPlayColumn = 72;
constexpr int kPromptColumn = 34;
constexpr int kLetterPromptColumn = 32;
constexpr int kPromptWidth = 20;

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
        screen.writeLine(repeatChar(2, glyph::kFullBlock));
        screen.moveTo(row, kRightBarColumn);
        screen.writeLine(repeatChar(2, glyph::kFullBlock));
    }
    screen.moveTo(1, 1);
    screen.writeLine(repeatChar(kColumns, glyph::kFullBlock));
    screen.moveTo(4, 1);
    screen.writeLine(repeatChar(kColumns, glyph::kFullBlock));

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

    screen.setColour(colour::kWhite, colour::kBlue);
    screen.moveTo(kBoxTopRow, kBoxLeftColumn + 1);
    screen.writeLine(repeatChar(kBoxInsideWidth, glyph::kDoubleHorizontal));
    screen.moveTo(kBoxBottomRow, kBoxLeftColumn + 1);
    screen.writeLine(repeatChar(kBoxInsideWidth, glyph::kDoubleHorizontal));
    writeCode(screen, kAnswerRow, kBoxLeftColumn, glyph::kDoubleVertical);
    writeCode(screen, kAnswerRow, kBoxRightColumn, glyph::kDoubleVertical);
    writeCode(screen, kBoxTopRow, kBoxLeftColumn, glyph::kDoubleTopLeft);
    writeCode(screen, kBoxBottomRow, kBoxLeftColumn, glyph::kDoubleBottomLeft);
    writeCode(screen, kBoxTopRow, kBoxRightColumn, glyph::kDoubleTopRight);
    writeCode(screen, kBoxBottomRow, kBoxRightColumn, glyph::kDoubleBottomRight);

    screen.setColour(colour::kBlack, colour::kBlack);
    screen.moveTo(kAnswerRow, kBoxLeftColumn + 1);
    screen.write(repeatChar(kBoxInsideWidth, glyph::kEmpty));

    screen.setColour(colour::kWhite, colour::kBlue);
    screen.moveTo(kBoxTopRow, kBoxTitleColumn);
    screen.writeLine(" Puzzle ");

    screen.setColour(colour::kDarkGrey, colour::kBlack);
    screen.moveTo(kBoxShadowRow, kBoxShadowColumn);
    screen.writeLine(repeatChar(kBoxInsideWidth, glyph::kFullBlock));
    for (int row = kAnswerRow; row <= kBoxShadowRow; ++row) {
        screen.moveTo(row, kBoxSideShadowColumn);
        screen.writeLine(repeatChar(2, glyph::kFullBlock));
    }

    const int length = static_cast<int>(state.answer.size());
    state.answerColumnOffset = answerOffset(length);
    state.answerLength = length;

    // Characters of an answer too long for the page still count; they are only not drawn.
    for (int i = 1; i <= length; ++i) {
        const int column = state.answerColumnOffset + i;
        if (!columnOnPage(column)) continue;
        screen.setColour(colour::kLightGrey, colour::kBlack);
        writeCode(screen, kAnswerRow, column, glyph::kSmallSquare);
    }
    for (int i = 1; i <= length; ++i) {
        if (state.answer[static_cast<std::size_t>(i - 1)] != ' ') continue;
        ++state.spaceCount;
        const int column = state.answerColumnOffset + i;
        if (!columnOnPage(column)) continue;
        screen.setColour(colour::kBlack, colour::kBlack);
        screen.moveTo(kAnswerRow, column);
        screen.writeLine(" ");
    }

    screen.setColour(colour::kRed, kBackground);
    for (int row = kPanelTopRow; row <= kPanelBottomRow; ++row) {
        screen.moveTo(row, kPanelLeftColumn);
        screen.write(repeatChar(kPanelWidth, glyph::kFullBlock));
    }

    screen.setColour(colour::kDarkGrey, colour::kBlack);
    for (int row = kPanelTopRow + 1; row <= kPanelShadowRow; ++row) {
        screen.moveTo(row, kPanelSideShadowColumn);
        screen.writeLine(repeatChar(2, glyph::kFullBlock));
    }
    screen.moveTo(kPanelShadowRow, kPanelShadowColumn);
    screen.writeLine(repeatChar(kPanelWidth, glyph::kFullBlock));

    state.lettersLeft = kAlphabet;

    screen.setColour(colour::kBlack, colour::kMagenta);
    screen.moveTo(kStripRow, 1);
    screen.writeLine(repeatChar(kColumns, glyph::kEmpty));
    screen.moveTo(kStripRow, kStripTitleColumn);
    screen.writeLine(" Letters left : ");

    screen.setColour(colour::kWhite, colour::kMagenta);
    screen.moveTo(kStripRow, kStripLettersColumn);
    screen.writeLine(state.lettersLeft);

    screen.setColour(colour::kWhite, colour::kMagenta);
    writeCode(screen, 1, kPlateLeftDouble, glyph::kDoubleHorizontal);
    writeCode(screen, 1, kPlateRightDouble, glyph::kDoubleHorizontal);
    writeCode(screen, 1, kPlateLeftLine, glyph::kLineHorizontal);
    writeCode(screen, 1, kPlateRightLine, glyph::kLineHorizontal);

    screen.setColour(colour::kDarkGrey, colour::kBlack);
    writeCode(screen, 1, kPlateLeftBlock, glyph::kFullBlock);
    writeCode(screen, 1, kPlateRightBlock, glyph::kFullBlock);

    screen.setColour(colour::kYellow, colour::kBlack);
    screen.moveTo(1, kPlateTextColumn);
    screen.writeLine(" L E X I B O X ");
}

void drawTurnStatus(Game& game) {
    const GameState& state = game.state;
    TextScreen& screen = game.screen;

    screen.setColour(colour::kBlack, colour::kRed);
    screen.moveTo(kPromptRow, kPromptColumn);
    screen.writeLine(repeatChar(kPromptWidth, glyph::kEmpty));
    screen.moveTo(kLetterPromptRow, kLetterPromptColumn);
    screen.writeLine(repeatChar(kPromptWidth, glyph::kEmpty));

    screen.setColour(colour::kBlack, kBackground);
    screen.moveTo(kRoundRow, kRoundColumn);
    screen.write("Round #:");
    screen.writeLine(state.roundNumber);
    screen.moveTo(kRoundsToPlayRow, kRoundsToPlayColumn);
    screen.write("of:");
    screen.writeLine(state.roundsToPlay);

    drawPlayerPlates(screen, state);
}

}  // namespace lexibox
