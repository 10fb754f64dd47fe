#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "puzzles/puzzle_reader.h"

namespace lexibox {

inline constexpr int kGuessSlots = 26;

// Dollars. A letter pays at most 120 for each of an answer's 65,536 kept
// characters, so no game of 25 rounds comes near the top of 64 bits; 32 bits
// were not enough for a longer answer.
using Money = std::int64_t;

// Everything the game remembers while it runs. Fields start at zero and empty;
// lists are numbered from 1 as the game counts them, so entry 0 is unused.
struct GameState {
    std::string puzzleFileName;
    std::string helpAnswer;
    int roundNumber = 0;
    int currentPlayer = 0;
    int doublesRolled = 0;

    std::string answer;
    std::string category;
    std::string hint;

    int answerColumnOffset = 0;
    int answerLength = 0;
    int spaceCount = 0;
    std::string lettersLeft;

    double roundsToPlay = 0;
    Money score1 = 0;
    Money score2 = 0;
    std::string name1;
    std::string name2;
    int soundOff = 0;

    std::string commandKey;
    std::string wordGuess;
    int letterHits = 0;
    std::string letterKey;
    int diceTotal = 0;
    int puzzleSolved = 0;

    std::array<std::string, kGuessSlots + 1> guessedLetters{};
    int guessCount = 0;
    int lettersRevealed = 0;

    int usedPuzzleCount = 0;
    std::array<int, kMaxPuzzles + 1> usedPuzzles{};
};

// Clears the fields that belong to one puzzle, and nothing else.
void resetPuzzleState(GameState& state);

}  // namespace lexibox
