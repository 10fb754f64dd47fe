#include <algorithm>
#include <string>
#include <string_view>

#include "screens/answer_row.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

struct PlayerPlace {
    int labelRow;
    std::string_view label;
    int scoreRow;
};
constexpr PlayerPlace kPlayerOne{11, "Player #1:", 12};
constexpr PlayerPlace kPlayerTwo{18, "Player #2:", 19};
constexpr int kLabelColumn = 30, kNameColumn = 42;
constexpr std::string_view kScoreLabel = "Score    :";
constexpr std::string_view kMoneyPattern = "$$######,";

// Each character sounds a rising high tone and a falling low one, twice.
constexpr double kHighBase = 450, kLowBase = 350;
constexpr double kHighTicks = 1, kLowTicks = 0.5;
constexpr int kFiguresPerCharacter = 2;
constexpr std::string_view kTune = "t255l2cl4ccl2e";
// A counted pause per character keeps the letter-by-letter pace when there
// are no tones to set it, and one more closes the reveal either way.
constexpr int kQuietPauseCount = 500;

void drawScore(TextScreen& screen, const PlayerPlace& place, Money score) {
    screen.moveTo(place.scoreRow, kLabelColumn);
    screen.write(kScoreLabel);
    screen.writeLine(formatMoney(score, kMoneyPattern));
}

}  // namespace

void revealAnswer(Game& game) {
    const GameState& state = game.state;
    TextScreen& screen = game.screen;

    screen.setColour(15, 4);
    screen.moveTo(kPlayerOne.labelRow, kLabelColumn);
    screen.writeLine(kPlayerOne.label);
    screen.moveTo(kPlayerTwo.labelRow, kLabelColumn);
    screen.writeLine(kPlayerTwo.label);
    drawScore(screen, kPlayerOne, state.score1);
    drawScore(screen, kPlayerTwo, state.score2);
    screen.setColour(11, 4);
    screen.moveTo(kPlayerOne.labelRow, kNameColumn);
    screen.writeLine(state.name1);
    screen.moveTo(kPlayerTwo.labelRow, kNameColumn);
    screen.writeLine(state.name2);

    const int offset = answerOffset(static_cast<int>(state.answer.size()));
    const int length = std::min(state.answerLength, static_cast<int>(state.answer.size()));
    screen.setColour(15, 4);
    for (int i = 1; i <= length; ++i) {
        // An answer wider than the page shows, and sounds, only what fits.
        const int column = offset + i;
        if (!columnOnPage(column)) continue;
        screen.moveTo(kAnswerRow, column);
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
