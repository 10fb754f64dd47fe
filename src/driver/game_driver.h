#pragma once

#include "core/game.h"

namespace lexibox {

// The whole game: title, help, log-on, the puzzle-file check, then rounds for
// ever. It never returns normally: every end throws ProgramEnd.
[[noreturn]] void runGame(Game& game);

}  // namespace lexibox
