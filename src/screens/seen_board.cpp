#include "screens/seen_board.h"

#include <algorithm>

#include "console/text_screen.h"

namespace lexibox {

BoardView lookAtBoard(const GameState& state) {
    BoardView view;
    view.category = state.category;
    view.hint = state.hint;
    view.player = state.currentPlayer;
    view.ownMoney = state.currentPlayer == 2 ? state.score2 : state.score1;
    view.otherMoney = state.currentPlayer == 2 ? state.score1 : state.score2;
    view.diceTotal = state.diceTotal;
    view.typed = upperCase(state.wordGuess);

    // A character is on view once a key equal to it has been named, as the
    // letter guess reveals it; the strip strikes out only A to Z.
    std::string keys;
    for (int slot = 1; slot <= kGuessSlots; ++slot) keys += state.guessedLetters[static_cast<std::size_t>(slot)];
    for (char key : keys)
        if (key >= 'A' && key <= 'Z' && view.named.find(key) == std::string::npos) view.named += key;

    const int length = std::min(state.answerLength, static_cast<int>(state.answer.size()));
    view.pattern.reserve(static_cast<std::size_t>(length));
    for (int at = 0; at < length; ++at) {
        const char shown = state.answer[static_cast<std::size_t>(at)];
        if (shown == ' ' || keys.find(shown) != std::string::npos)
            view.pattern += shown;
        else
            view.pattern += BoardView::kHidden;
    }
    return view;
}

}  // namespace lexibox
