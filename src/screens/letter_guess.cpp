#include <algorithm>
#include <string>

#include "screens/answer_row.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kPriceRow = 14;
constexpr int kPriceLabelColumn = 34;
constexpr int kPriceColumn = 39;
constexpr int kPromptRow = 15;
constexpr int kPromptColumn = 32;
constexpr int kEchoColumn = 48;
constexpr int kStripRow = 23;
constexpr int kStripColumn = 34;
constexpr int kAlphabetLength = 26;

constexpr int kLowestKey = 65;
constexpr int kHighestKey = 122;
constexpr double kHitFrequency = 650;
constexpr double kHitTicks = 3;

void askForLetter(TextScreen& screen, int diceTotal) {
    screen.setColour(14, 4);
    screen.moveTo(kPriceRow, kPriceLabelColumn);
    screen.write("For :");
    screen.moveTo(kPriceRow, kPriceColumn);
    screen.writeLine(formatMoney(diceTotal, "$$###,"));
    screen.setColour(30, 4);
    screen.moveTo(kPromptRow, kPromptColumn);
    screen.writeLine("Guess a Letter:");
}

bool refused(const GameState& state, const std::string& key) {
    const int code = static_cast<unsigned char>(key[0]);
    if (code < kLowestKey || code > kHighestKey) return true;
    for (int slot = 1; slot <= kGuessSlots; ++slot)
        if (state.guessedLetters[static_cast<std::size_t>(slot)] == key) return true;
    return false;
}

}  // namespace

void guessLetter(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;

    state.answer = upperCase(state.answer);
    state.letterHits = 0;

    for (;;) {
        askForLetter(screen, state.diceTotal);
        state.letterKey = upperCase(game.keys.waitKey());
        if (!refused(state, state.letterKey)) break;
        game.speaker.beep();
    }

    screen.setColour(15, 4);
    screen.moveTo(kPromptRow, kEchoColumn);
    screen.writeLine(state.letterKey);
    ++state.guessCount;

    const char letter = state.letterKey[0];
    const int offset = answerOffset(static_cast<int>(state.answer.size()));
    const int length = std::min(state.answerLength, static_cast<int>(state.answer.size()));
    for (int i = 1; i <= length; ++i) {
        if (state.answer[static_cast<std::size_t>(i - 1)] != letter) continue;
        // A position of an over-long answer that lies off the page still
        // counts, but silently, as the reveal does it: a tone for each letter
        // of a huge answer would hold the game for as long as they all take.
        if (columnOnPage(offset + i)) {
            screen.moveTo(kAnswerRow, offset + i);
            screen.setColour(14, 0);
            screen.writeLine(std::string(1, letter));
            if (state.soundOff == 0) game.speaker.tone(kHitFrequency, kHitTicks);
        }
        ++state.lettersRevealed;
        ++state.letterHits;
    }

    const int stripLetters = std::min(kAlphabetLength, static_cast<int>(state.lettersLeft.size()));
    for (int i = 1; i <= stripLetters; ++i) {
        if (state.lettersLeft[static_cast<std::size_t>(i - 1)] != letter) continue;
        screen.moveTo(kStripRow, kStripColumn + i);
        screen.setColour(0, 5);
        screen.writeLine(".");
    }

    screen.setColour(15, 0);

    if (state.guessCount >= 1 && state.guessCount <= kGuessSlots)
        state.guessedLetters[static_cast<std::size_t>(state.guessCount)] = state.letterKey;

    if (state.answerLength - state.spaceCount == state.lettersRevealed) state.puzzleSolved = 1;
}

}  // namespace lexibox
