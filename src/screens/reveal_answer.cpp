#include <algorithm>
#include <string>
#include <string_view>

#include "console/pc_colours.h"
#include "screens/board_layout.h"
#include "screens/board_parts.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

// Each character sounds a rising high tone and a falling low one, twice.
constexpr double kHighBase = 450, kLowBase = 350;
constexpr double kHighTicks = 1, kLowTicks = 0.5;
constexpr int kFiguresPerCharacter = 2;
constexpr std::string_view kTune = "t255l2cl4ccl2e";
// A counted pause per character keeps the letter-by-letter pace when there
// are no tones to set it, and one more closes the reveal either way.
constexpr int kQuietPauseCount = 500;

}  // namespace

void revealAnswer(Game& game) {
    const GameState& state = game.state;
    TextScreen& screen = game.screen;

    drawPlayerPlates(screen, state);

    const int offset = board::answerOffset(static_cast<int>(state.answer.size()));
    const int length = std::min(state.answerLength, static_cast<int>(state.answer.size()));
    screen.setColour(colour::kWhite, colour::kRed);
    for (int i = 1; i <= length; ++i) {
        // An answer wider than the page shows, and sounds, only what fits.
        const int column = offset + i;
        if (!board::columnOnPage(column)) continue;
        screen.moveTo(board::kAnswerRow, column);
        screen.writeLine(std::string(1, state.answer[static_cast<std::size_t>(i - 1)]));
        if (state.soundOff == 0) {
            for (int figure = 0; figure < kFiguresPerCharacter; ++figure) {
                game.speaker.tone(kHighBase + i, kHighTicks);
                game.speaker.tone(kHighBase + i, kHighTicks);
                game.speaker.tone(kLowBase - i, kLowTicks);
                game.speaker.tone(kLowBase - i, kLowTicks);
            }
        } else {
            countedPause(game, kQuietPauseCount);
        }
    }
    countedPause(game, kQuietPauseCount);
    if (state.soundOff == 0) game.speaker.playTune(kTune);
}

}  // namespace lexibox
