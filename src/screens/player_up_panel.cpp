#include <string>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "console/pc_keys.h"
#include "screens/board_layout.h"
#include "screens/board_parts.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

using namespace board;

constexpr int kLeftColumn = kPanelLeftColumn;
constexpr int kRightColumn = kPanelRightColumn;
constexpr int kEdgeWidth = 47;
constexpr int kTitleColumn = 34;
constexpr int kRightEdgeColumn = 45;
constexpr int kLeftEdgeWidth = 17;
constexpr int kRightEdgeWidth = 19;
constexpr int kFrameHeight = 4;

void drawCorners(TextScreen& screen, int top, int bottom) {
    writeCode(screen, top, kLeftColumn, glyph::kDoubleTopLeft);
    writeCode(screen, top, kRightColumn, glyph::kDoubleTopRight);
    writeCode(screen, bottom, kLeftColumn, glyph::kDoubleBottomLeft);
    writeCode(screen, bottom, kRightColumn, glyph::kDoubleBottomRight);
}

void drawSides(TextScreen& screen, int top, int bottom) {
    for (int row = top + 1; row < bottom; ++row) {
        writeCode(screen, row, kLeftColumn, glyph::kDoubleVertical);
        writeCode(screen, row, kRightColumn, glyph::kDoubleVertical);
    }
}

// The waiting player's top edge is one unbroken run, so it wipes out the
// title and highlight this frame carried on the previous turn.
void drawWaitingFrame(TextScreen& screen, int top) {
    const int bottom = top + kFrameHeight - 1;
    screen.setColour(colour::kLightGrey, colour::kRed);
    screen.moveTo(top, kLeftColumn + 1);
    screen.writeLine(repeatChar(kEdgeWidth, glyph::kDoubleHorizontal));
    screen.moveTo(bottom, kLeftColumn + 1);
    screen.writeLine(repeatChar(kEdgeWidth, glyph::kDoubleHorizontal));
    drawSides(screen, top, bottom);
    drawCorners(screen, top, bottom);
}

void drawPlayerUpFrame(TextScreen& screen, int top) {
    const int bottom = top + kFrameHeight - 1;
    screen.setColour(colour::kWhite, colour::kBlue);
    screen.moveTo(top, kLeftColumn + 1);
    screen.writeLine(repeatChar(kLeftEdgeWidth, glyph::kDoubleHorizontal));
    screen.moveTo(top, kRightEdgeColumn);
    screen.writeLine(repeatChar(kRightEdgeWidth, glyph::kDoubleHorizontal));
    screen.moveTo(bottom, kLeftColumn + 1);
    screen.writeLine(repeatChar(kEdgeWidth, glyph::kDoubleHorizontal));
    drawCorners(screen, top, bottom);
    drawSides(screen, top, bottom);

    screen.setColour(colour::kLightGreen, colour::kRed);
    screen.moveTo(top, kTitleColumn);
    screen.writeLine(" Player Up ");
}

}  // namespace

void playerUpTurn(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;
    const int other = state.currentPlayer == 1 ? 2 : 1;

    drawWaitingFrame(screen, frameTopRow(other));
    drawPlayerUpFrame(screen, frameTopRow(state.currentPlayer));

    state.commandKey.clear();
    game.keys.expect({.asks = KeyRequest::Asks::CommandMenu, .player = state.currentPlayer});
    for (;;) {
        state.commandKey = game.keys.pollKey();
        drawCommandList(screen, frameTopRow(state.currentPlayer));
        if (upperCase(state.commandKey) == "R") {
            rollDice(game);
            return;
        }
        if (upperCase(state.commandKey) == "G") return;
        if (state.commandKey == std::string(1, static_cast<char>(key::kEscape))) endProgram();
    }
}

}  // namespace lexibox
