#include <gtest/gtest.h>

#include <string>

#include "support/board_checks.h"

namespace lexibox::support {
namespace {

class PopupTest : public BoardFixture {
protected:
    void SetUp() override {
        startRound("A BIRD IN THE HAND");
        drawTurnStatus(game);
        boardBefore = board();
    }

    const Page& panel() const { return devices.screen.page(1); }

    Page boardBefore{};
};

TEST_F(PopupTest, ShowsTheMessageInAFramedPanelOverACopyOfTheBoard) {
    devices.keys.type("x");
    showPopup(game, "Doubles, player 1 loses turn");

    // What the players saw while the panel waited for its key.
    const Page& seen = devices.display.lastFrame();
    EXPECT_EQ(seen, panel());

    EXPECT_TRUE(cellLooks(seen, 10, 19, {218, 15, 1}));
    EXPECT_TRUE(runLooks(seen, 10, 20, 40, {196, 15, 1}));
    EXPECT_TRUE(cellLooks(seen, 10, 60, {191, 15, 1}));
    for (int row = 11; row <= 14; ++row) {
        EXPECT_TRUE(cellLooks(seen, row, 19, {179, 15, 1})) << row;
        EXPECT_TRUE(cellLooks(seen, row, 60, {179, 15, 1})) << row;
        EXPECT_TRUE(runLooks(seen, row, 61, 2, {219, 8, 0})) << row;
    }
    EXPECT_TRUE(runLooks(seen, 11, 20, 40, {0, 15, 1}));
    EXPECT_TRUE(runLooks(seen, 12, 20, 5, {0, 15, 1}));
    EXPECT_TRUE(textLooks(seen, 12, 25, "Doubles, player 1 loses turn", 15, 1));
    EXPECT_TRUE(runLooks(seen, 12, 53, 7, {0, 15, 1}));
    EXPECT_TRUE(runLooks(seen, 14, 20, 40, {0, 15, 1}));

    EXPECT_TRUE(cellLooks(seen, 15, 19, {192, 15, 1}));
    EXPECT_TRUE(runLooks(seen, 15, 20, 13, {196, 15, 1}));
    EXPECT_TRUE(textLooks(seen, 15, 33, " Press A Key ", 7, 1));
    EXPECT_TRUE(runLooks(seen, 15, 46, 14, {196, 15, 1}));
    EXPECT_TRUE(cellLooks(seen, 15, 60, {217, 15, 1}));
    EXPECT_TRUE(runLooks(seen, 15, 61, 2, {219, 8, 0}));

    // The bottom shadow starts three columns in from the frame, not two.
    EXPECT_EQ(cellAt(seen, 16, 21), cellAt(boardBefore, 16, 21));
    EXPECT_TRUE(runLooks(seen, 16, 22, 41, {219, 8, 0}));
    EXPECT_EQ(cellAt(seen, 16, 63), cellAt(boardBefore, 16, 63));

    // Everything around the panel is the board as it was.
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            const bool underPanel = row >= 10 && row <= 16 && column >= 19 && column <= 62;
            if (underPanel) continue;
            EXPECT_EQ(cellAt(seen, row, column), cellAt(boardBefore, row, column)) << row << "," << column;
        }
}

TEST_F(PopupTest, GivesTheBoardBackUntouchedWithTheKeyInLetterKey) {
    devices.keys.type("q");
    showPopup(game, "           WRONG !!           ");

    EXPECT_EQ(board(), boardBefore);
    EXPECT_EQ(devices.screen.writtenPage(), 0);
    EXPECT_EQ(devices.screen.shownPage(), 0);
    EXPECT_EQ(game.state.letterKey, "q");
    EXPECT_EQ(devices.screen.currentForeground(), 7);
    EXPECT_EQ(devices.screen.currentBackground(), 1);
    // The panel stays behind on the hidden page.
    EXPECT_TRUE(textLooks(panel(), 12, 25, "           WRONG !!           ", 15, 1));
}

TEST_F(PopupTest, AFunctionKeyDismissesThePanelAsCodeZero) {
    devices.keys.extended(scan::F1);
    showPopup(game, "       No letter 'Q' ... ");
    EXPECT_EQ(game.state.letterKey, std::string(1, '\0'));
    EXPECT_EQ(board(), boardBefore);
}

TEST_F(PopupTest, AnEmptyMessageLeavesTheMessageRowBlue) {
    devices.keys.type(" ");
    showPopup(game, "");
    EXPECT_TRUE(runLooks(panel(), 12, 20, 40, {0, 15, 1}));
}

TEST_F(PopupTest, ANewPanelCoversWhateverPageOneHeld) {
    devices.keys.type("ab");
    showPopup(game, "A message long enough to reach the right side");
    showPopup(game, "Short");
    EXPECT_TRUE(textLooks(panel(), 12, 25, "Short", 15, 1));
    EXPECT_TRUE(runLooks(panel(), 12, 30, 30, {0, 15, 1}));
    EXPECT_EQ(cellAt(panel(), 12, 61), cellAt(panel(), 11, 61));
    EXPECT_EQ(cellAt(panel(), 12, 63), cellAt(boardBefore, 12, 63));
}

}  // namespace
}  // namespace lexibox::support
