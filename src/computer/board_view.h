#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexibox {

struct GameState;

// What a player sees of the round: the category, the hint, the answer row as
// the board shows it, the letters struck out of the strip, the money. It has
// no place for the answer, so nothing that decides from it can know more than
// the board shows.
struct BoardView {
    // The answer row marks every character not yet revealed with this.
    static constexpr char kHidden = '_';

    std::string category;
    std::string hint;
    std::string pattern;      // revealed letters, kHidden, and the answer's blanks
    std::string named;        // the letters A to Z named in this puzzle, in order
    int player = 0;           // whose turn it is, 1 or 2
    std::int64_t ownMoney = 0;
    std::int64_t otherMoney = 0;
    int diceTotal = 0;        // what each occurrence of the next letter earns
    std::vector<std::string> wrongAnswers;  // whole answers typed in this round and refused
    bool operator==(const BoardView&) const = default;
};

// The board as it stands, from the game's record: each character of the answer
// goes into the pattern only once a letter guess has revealed it.
BoardView lookAtBoard(const GameState& state);
// The whole answer last typed in the guess field, as the field showed it.
std::string answerTyped(const GameState& state);

}  // namespace lexibox
