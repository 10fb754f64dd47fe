#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/board_parts.h"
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

}  // namespace

void showPopup(Game& game, std::string_view message) {
    TextScreen& screen = game.screen;

    // The panel is drawn over a copy of the board on the other page, so taking
    // it away is a single page switch and the board never needs redrawing.
    screen.setPages(kPanelPage, kBoardPage);
    screen.copyPage(kBoardPage, kPanelPage);
    screen.setPages(kPanelPage, kPanelPage);

    screen.setColour(colour::kWhite, colour::kBlue);
    for (int row = kTopRow + 1; row < kBottomRow; ++row) {
        screen.moveTo(row, kLeftColumn);
        screen.writeLine(repeatChar(kInsideWidth + 1, glyph::kEmpty));
    }
    for (int row = kTopRow + 1; row < kBottomRow; ++row) {
        writeCode(screen, row, kLeftColumn, glyph::kLineVertical);
        writeCode(screen, row, kRightColumn, glyph::kLineVertical);
    }
    screen.moveTo(kTopRow, kLeftColumn + 1);
    screen.writeLine(repeatChar(kInsideWidth, glyph::kLineHorizontal));
    screen.moveTo(kBottomRow, kLeftColumn + 1);
    screen.writeLine(repeatChar(kInsideWidth, glyph::kLineHorizontal));
    writeCode(screen, kTopRow, kLeftColumn, glyph::kLineTopLeft);
    writeCode(screen, kBottomRow, kLeftColumn, glyph::kLineBottomLeft);
    writeCode(screen, kTopRow, kRightColumn, glyph::kLineTopRight);
    writeCode(screen, kBottomRow, kRightColumn, glyph::kLineBottomRight);

    screen.setColour(colour::kDarkGrey, colour::kBlack);
    for (int row = kTopRow + 1; row <= kShadowRow; ++row) {
        screen.moveTo(row, kShadowColumn);
        screen.writeLine(repeatChar(2, glyph::kFullBlock));
    }
    screen.moveTo(kShadowRow, kBottomShadowColumn);
    screen.writeLine(repeatChar(kInsideWidth, glyph::kFullBlock));

    screen.setColour(colour::kWhite, colour::kBlue);
    screen.moveTo(kMessageRow, kMessageColumn);
    screen.writeLine(message);

    screen.setColour(colour::kLightGrey, colour::kBlue);
    screen.moveTo(kBottomRow, kPromptColumn);
    screen.writeLine(" Press A Key ");

    game.keys.expect({.asks = KeyRequest::Asks::AnyKey, .player = game.state.currentPlayer});
    game.state.letterKey = game.keys.waitKey();
    screen.setPages(kBoardPage, kBoardPage);
}

}  // namespace lexibox
