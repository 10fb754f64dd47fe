#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kBoardPage = 0;
constexpr int kPanelPage = 1;

constexpr int kTopRow = 10;
constexpr int kBottomRow = 15;
constexpr int kLeftColumn = 19;
constexpr int kRightColumn = 60;
constexpr int kInsideWidth = 40;
constexpr int kShadowColumn = 61;
constexpr int kShadowRow = 16;
constexpr int kBottomShadowColumn = 22;
constexpr int kMessageRow = 12;
constexpr int kMessageColumn = 25;
constexpr int kPromptColumn = 33;

void writeCode(TextScreen& screen, int row, int column, int code) {
    screen.moveTo(row, column);
    screen.writeLine(repeatChar(1, code));
}

}  // namespace

void showPopup(Game& game, std::string_view message) {
    TextScreen& screen = game.screen;

    // The panel is drawn over a copy of the board on the other page, so taking
    // it away is a single page switch and the board never needs redrawing.
    screen.setPages(kPanelPage, kBoardPage);
    screen.copyPage(kBoardPage, kPanelPage);
    screen.setPages(kPanelPage, kPanelPage);

    screen.setColour(15, 1);
    for (int row = kTopRow + 1; row < kBottomRow; ++row) {
        screen.moveTo(row, kLeftColumn);
        screen.writeLine(repeatChar(kInsideWidth + 1, 0));
    }
    for (int row = kTopRow + 1; row < kBottomRow; ++row) {
        writeCode(screen, row, kLeftColumn, 179);
        writeCode(screen, row, kRightColumn, 179);
    }
    screen.moveTo(kTopRow, kLeftColumn + 1);
    screen.writeLine(repeatChar(kInsideWidth, 196));
    screen.moveTo(kBottomRow, kLeftColumn + 1);
    screen.writeLine(repeatChar(kInsideWidth, 196));
    writeCode(screen, kTopRow, kLeftColumn, 218);
    writeCode(screen, kBottomRow, kLeftColumn, 192);
    writeCode(screen, kTopRow, kRightColumn, 191);
    writeCode(screen, kBottomRow, kRightColumn, 217);

    screen.setColour(8, 0);
    for (int row = kTopRow + 1; row <= kShadowRow; ++row) {
        screen.moveTo(row, kShadowColumn);
        screen.writeLine(repeatChar(2, 219));
    }
    screen.moveTo(kShadowRow, kBottomShadowColumn);
    screen.writeLine(repeatChar(kInsideWidth, 219));

    screen.setColour(15, 1);
    screen.moveTo(kMessageRow, kMessageColumn);
    screen.writeLine(message);

    screen.setColour(7, 1);
    screen.moveTo(kBottomRow, kPromptColumn);
    screen.writeLine(" Press A Key ");

    game.state.letterKey = game.keys.waitKey();
    screen.setPages(kBoardPage, kBoardPage);
}

}  // namespace lexibox
