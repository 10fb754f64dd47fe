#include <string>

#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kLeftColumn = 16;
constexpr int kRightColumn = 64;
constexpr int kEdgeWidth = 47;
constexpr int kTitleColumn = 34;
constexpr int kRightEdgeColumn = 45;
constexpr int kLeftEdgeWidth = 17;
constexpr int kRightEdgeWidth = 19;
constexpr int kFrameHeight = 4;
constexpr int kPlayer1TopRow = 10;
constexpr int kPlayer2TopRow = 17;

constexpr int kCommandColumn = 67;

constexpr int kEscape = 27;

int topRowOf(int player) { return player == 1 ? kPlayer1TopRow : kPlayer2TopRow; }

void writeCode(TextScreen& screen, int row, int column, int code) {
    screen.moveTo(row, column);
    screen.writeLine(repeatChar(1, code));
}

void drawCorners(TextScreen& screen, int top, int bottom) {
    writeCode(screen, top, kLeftColumn, 201);
    writeCode(screen, top, kRightColumn, 187);
    writeCode(screen, bottom, kLeftColumn, 200);
    writeCode(screen, bottom, kRightColumn, 188);
}

void drawSides(TextScreen& screen, int top, int bottom) {
    for (int row = top + 1; row < bottom; ++row) {
        writeCode(screen, row, kLeftColumn, 186);
        writeCode(screen, row, kRightColumn, 186);
    }
}

// The waiting player's top edge is one unbroken run, so it wipes out the
// title and highlight this frame carried on the previous turn.
void drawWaitingFrame(TextScreen& screen, int top) {
    const int bottom = top + kFrameHeight - 1;
    screen.setColour(7, 4);
    screen.moveTo(top, kLeftColumn + 1);
    screen.writeLine(repeatChar(kEdgeWidth, 205));
    screen.moveTo(bottom, kLeftColumn + 1);
    screen.writeLine(repeatChar(kEdgeWidth, 205));
    drawSides(screen, top, bottom);
    drawCorners(screen, top, bottom);
}

void drawPlayerUpFrame(TextScreen& screen, int top) {
    const int bottom = top + kFrameHeight - 1;
    screen.setColour(15, 1);
    screen.moveTo(top, kLeftColumn + 1);
    screen.writeLine(repeatChar(kLeftEdgeWidth, 205));
    screen.moveTo(top, kRightEdgeColumn);
    screen.writeLine(repeatChar(kRightEdgeWidth, 205));
    screen.moveTo(bottom, kLeftColumn + 1);
    screen.writeLine(repeatChar(kEdgeWidth, 205));
    drawCorners(screen, top, bottom);
    drawSides(screen, top, bottom);

    screen.setColour(10, 4);
    screen.moveTo(top, kTitleColumn);
    screen.writeLine(" Player Up ");
}

void drawCommandList(TextScreen& screen, int firstRow) {
    screen.setColour(14, 7);
    screen.moveTo(firstRow, kCommandColumn);
    screen.writeLine("  COMMANDS:");
    screen.setColour(15, 1);
    screen.moveTo(firstRow + 1, kCommandColumn);
    screen.writeLine(" [R]oll      ");
    screen.moveTo(firstRow + 2, kCommandColumn);
    screen.writeLine(" [G]uess     ");
    screen.moveTo(firstRow + 3, kCommandColumn);
    screen.writeLine(" [ESC]= Quit ");
}

}  // namespace

void playerUpTurn(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;
    const int other = state.currentPlayer == 1 ? 2 : 1;

    drawWaitingFrame(screen, topRowOf(other));
    drawPlayerUpFrame(screen, topRowOf(state.currentPlayer));

    state.commandKey.clear();
    for (;;) {
        state.commandKey = game.keys.pollKey();
        drawCommandList(screen, topRowOf(state.currentPlayer));
        if (upperCase(state.commandKey) == "R") {
            rollDice(game);
            return;
        }
        if (upperCase(state.commandKey) == "G") return;
        if (state.commandKey == std::string(1, static_cast<char>(kEscape))) endProgram();
    }
}

}  // namespace lexibox
