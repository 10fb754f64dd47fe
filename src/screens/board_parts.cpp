#include "screens/board_parts.h"

#include <string_view>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/board_layout.h"

namespace lexibox {

namespace {

constexpr std::string_view kMoneyPattern = "$$######,";
constexpr std::string_view kCommandHeading = "  COMMANDS:";
constexpr std::string_view kCommandLines[] = {" [R]oll      ", " [G]uess     ", " [ESC]= Quit "};

struct Plate {
    int player;
    std::string_view label;
};
constexpr Plate kPlates[] = {{1, "Player #1:"}, {2, "Player #2:"}};
constexpr std::string_view kScoreLabel = "Score    :";

int plateRow(int player) { return board::frameTopRow(player) + 1; }

}  // namespace

void writeCode(TextScreen& screen, int row, int column, int code) {
    screen.moveTo(row, column);
    screen.writeLine(repeatChar(1, code));
}

void drawPlayerPlates(TextScreen& screen, const GameState& state) {
    screen.setColour(colour::kWhite, colour::kRed);
    for (const Plate& plate : kPlates) {
        screen.moveTo(plateRow(plate.player), board::kPlateLabelColumn);
        screen.writeLine(plate.label);
    }
    for (const Plate& plate : kPlates) {
        screen.moveTo(plateRow(plate.player) + 1, board::kPlateLabelColumn);
        screen.write(kScoreLabel);
        screen.writeLine(formatMoney(static_cast<double>(plate.player == 1 ? state.score1 : state.score2), kMoneyPattern));
    }
    screen.setColour(colour::kLightCyan, colour::kRed);
    for (const Plate& plate : kPlates) {
        screen.moveTo(plateRow(plate.player), board::kPlateNameColumn);
        screen.writeLine(plate.player == 1 ? state.name1 : state.name2);
    }
}

void drawCommandList(TextScreen& screen, int firstRow) {
    screen.setColour(colour::kYellow, colour::kLightGrey);
    screen.moveTo(firstRow, board::kCommandColumn);
    screen.writeLine(kCommandHeading);
    screen.setColour(colour::kWhite, colour::kBlue);
    int row = firstRow;
    for (std::string_view line : kCommandLines) {
        screen.moveTo(++row, board::kCommandColumn);
        screen.writeLine(line);
    }
}

void eraseCommandList(TextScreen& screen, int firstRow) {
    for (int row = firstRow; row < firstRow + board::kCommandRows; ++row) {
        screen.moveTo(row, board::kCommandColumn);
        screen.writeLine(repeatChar(board::kCommandWidth, glyph::kEmpty));
    }
}

}  // namespace lexibox
