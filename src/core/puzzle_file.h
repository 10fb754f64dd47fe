#pragma once

#include "core/game.h"

namespace lexibox {

// Ends the program with an error screen unless the puzzle file exists and is not empty.
void checkPuzzleFile(Game& game);
// Draws a puzzle not played lately into category, hint and answer.
void pickPuzzle(Game& game);

}  // namespace lexibox
