#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/random.h"
#include "core/game.h"
#include "screens/screens.h"
#include "support/page_text.h"
#include "support/test_game.h"

namespace lexibox::support {

// What one cell should hold: its code and colours.
struct Look {
    int code;
    int foreground;
    int background;
    bool blink = false;
};

inline ::testing::AssertionResult cellLooks(const Page& page, int row, int column, Look look) {
    const Cell& cell = cellAt(page, row, column);
    if (cell.code == look.code && cell.foreground() == look.foreground && cell.background() == look.background &&
        cell.blink() == look.blink)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cell (" << row << "," << column << ") holds code " << int(cell.code) << " in " << cell.foreground()
           << " on " << cell.background() << (cell.blink() ? " blinking" : "") << ", expected code " << look.code
           << " in " << look.foreground << " on " << look.background << (look.blink ? " blinking" : "") << "\n"
           << pageText(page);
}

// Every cell of a run of `count` cells from `column` looks the same.
inline ::testing::AssertionResult runLooks(const Page& page, int row, int column, int count, Look look) {
    for (int c = column; c < column + count; ++c) {
        auto result = cellLooks(page, row, c, look);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

// A text written in one colour from `column`.
inline ::testing::AssertionResult textLooks(const Page& page, int row, int column, const std::string& text,
                                            int foreground, int background, bool blink = false) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto result = cellLooks(page, row, column + static_cast<int>(i),
                                {static_cast<unsigned char>(text[i]), foreground, background, blink});
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

// A round in play on fakes: players, a puzzle and the board drawn on page 0.
struct BoardFixture : ::testing::Test {
    TestConsole devices;
    ScriptedRandom random;
    Game game{devices.console, random};

    void startRound(const std::string& answer, const std::string& category = "Things",
                    const std::string& hint = "Found at home") {
        GameState& state = game.state;
        resetPuzzleState(state);
        state.name1 = "Ann";
        state.name2 = "Bob";
        state.roundNumber = 1;
        state.roundsToPlay = 3;
        state.currentPlayer = 1;
        state.answer = answer;
        state.category = category;
        state.hint = hint;
        drawBoard(game);
    }

    const Page& board() const { return devices.screen.page(0); }
};

}  // namespace lexibox::support
