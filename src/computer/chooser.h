#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "computer/board_view.h"
#include "computer/word_list.h"

namespace lexibox {

// How well the computer plays. The table in the README, from bench/, says
// what each level comes to.
struct Strength {
    std::string_view name;
    // False for the reference player, which names letters by English
    // frequency and knows no words until a single letter is left.
    bool knowsWords = true;
    // The chance that a letter is picked at random (the common ones more
    // often) instead of the one most likely to be on the board.
    double slip = 0;
    // A known answer is guessed once at most this share of its letters is
    // still hidden; until then the known letters are named for their money.
    double guessAtHidden = 1;
    // The chance, at the command menu, of guessing one of the few answers
    // still possible rather than waiting until one is left.
    double rush = 0;
};

// The money is in the letters: a known answer guessed at once earns $100,
// each of its letters named first about $70 a place. So the stronger a level,
// the more of a known answer it names before it guesses; the weaker, the
// sooner it guesses, and the more often a guess among a few answers.
namespace strength {
inline constexpr Strength kEasy{"easy", true, 0.8, 1, 0.6};
inline constexpr Strength kFair{"fair", true, 0.35, 0.6, 0.2};
inline constexpr Strength kHard{"hard", true, 0, 0.2, 0};
inline constexpr Strength kReference{"reference", false, 0, 0, 0};
}  // namespace strength

// The levels a player can ask for, by name.
inline constexpr std::string_view kLevelNames = "easy, fair, hard";
std::optional<Strength> strengthNamed(std::string_view name);

// Letters in the order of how often English text uses them.
inline constexpr std::string_view kLettersByFrequency = "ETAOINSHRDLCUMWFGYPBVKJXQZ";

struct Decision {
    enum class Kind { Roll, Guess, Letter };
    Kind kind = Kind::Roll;
    std::string answer;  // Guess: the whole answer, blanks included
    char letter = 0;     // Letter
    bool operator==(const Decision&) const = default;
};

// Where the turn stands: at the command menu (roll or guess), or after a
// roll, at the letter prompt.
enum class Stage { Command, Letter };

// The computer's move. It sees the board and nothing else; `luck` decides
// only the slips a weaker level makes.
Decision decide(const BoardView& view, Stage stage, const WordList& words, const Strength& strength,
                std::mt19937_64& luck);

}  // namespace lexibox
