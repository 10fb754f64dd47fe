#include "core/game_state.h"

namespace lexibox {

void resetPuzzleState(GameState& state) {
    state.spaceCount = 0;
    state.puzzleSolved = 0;
    state.answerLength = 0;
    state.lettersRevealed = 0;
    state.guessCount = 0;
    for (auto& slot : state.guessedLetters) slot.clear();
    state.wordGuess.clear();
}

}  // namespace lexibox
