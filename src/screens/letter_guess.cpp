#include <algorithm>
#include <string>

#include "console/pc_colours.h"
#include "screens/board_layout.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

using namespace board;

constexpr int kPriceRow = kPromptRow;
constexpr int kPriceLabelColumn = 34;
constexpr int kPriceColumn = 39;
constexpr int kLetterPromptColumn = 32;
constexpr int kEchoColumn = 48;
constexpr int kAlphabetLength = 26;

constexpr int kLowestKey = 'A';
constexpr int kHighestKey = 'z';
constexpr double kHitFrequency = 650;
constexpr double kHitTicks = 3;

void askForLetter(TextScreen& screen, int diceTotal) {
    screen.setColour(colour::kYellow, colour::kRed);
    screen.moveTo(kPriceRow, kPriceLabelColumn);
    screen.write("For :");
    screen.moveTo(kPriceRow, kPriceColumn);
    screen.writeLine(formatMoney(diceTotal, "$$###,"));
    screen.setColour(colour::blinking(colour::kYellow), colour::kRed);
    screen.moveTo(kLetterPromptRow, kLetterPromptColumn);
    screen.writeLine("Guess a Letter:");
}

std::string namedKeys(const GameState& state) {
    std::string named;
    for (const std::string& slot : state.guessedLetters) named += slot;
    return named;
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
        game.keys.expect({.asks = KeyRequest::Asks::Letter, .player = state.currentPlayer, .named = namedKeys(state)});
        state.letterKey = upperCase(game.keys.waitKey());
        if (!refused(state, state.letterKey)) break;
        game.speaker.beep();
    }

    screen.setColour(colour::kWhite, colour::kRed);
    screen.moveTo(kLetterPromptRow, kEchoColumn);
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
            screen.setColour(colour::kYellow, colour::kBlack);
            screen.writeLine(std::string(1, letter));
            if (state.soundOff == 0) game.speaker.tone(kHitFrequency, kHitTicks);
        }
        ++state.lettersRevealed;
        ++state.letterHits;
    }

    const int stripLetters = std::min(kAlphabetLength, static_cast<int>(state.lettersLeft.size()));
    for (int i = 1; i <= stripLetters; ++i) {
        if (state.lettersLeft[static_cast<std::size_t>(i - 1)] != letter) continue;
        screen.moveTo(kStripRow, kStripLettersColumn + i - 1);
        screen.setColour(colour::kBlack, colour::kMagenta);
        screen.writeLine(".");
    }

    screen.setColour(colour::kWhite, colour::kBlack);

    if (state.guessCount >= 1 && state.guessCount <= kGuessSlots)
        state.guessedLetters[static_cast<std::size_t>(state.guessCount)] = state.letterKey;

    if (state.answerLength - state.spaceCount == state.lettersRevealed) state.puzzleSolved = 1;
}

}  // namespace lexibox
