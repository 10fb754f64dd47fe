#include "puzzles/puzzle_file.h"

#include <fstream>
#include <sstream>

// A minimal reader until the real one lands: one puzzle per line, plain commas.

namespace lexibox {

void checkPuzzleFile(Game& game) {
    std::ifstream in(game.puzzlePath());
    if (!in) endProgram();
}

void pickPuzzle(Game& game) {
    std::ifstream in(game.puzzlePath());
    std::string line;
    std::getline(in, line);
    std::stringstream fields(line);
    std::getline(fields, game.state.category, ',');
    std::getline(fields, game.state.hint, ',');
    std::getline(fields, game.state.answer, '\r');
}

}  // namespace lexibox
