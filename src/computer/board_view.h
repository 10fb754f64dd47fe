#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexibox {

// What a player sees of the round: the category, the hint, the answer row as
// the board shows it, the letters struck out of the strip, the money, and the
// last guess typed in the answer field. It has no place for the answer, and
// the computer's layer is built without the game's record, so nothing in it
// can know more than the board shows.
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
    std::string typed;        // the whole answer last typed in the field, in capitals
    std::vector<std::string> wrongAnswers;  // whole answers typed in this round and refused
    bool operator==(const BoardView&) const = default;
};

}  // namespace lexibox
