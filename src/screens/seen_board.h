#pragma once

#include "computer/board_view.h"
#include "core/game_state.h"

namespace lexibox {

// The board as it stands, from the game's record: each character of the
// answer goes into the pattern only once a letter guess has revealed it, as
// the board draws it.
BoardView lookAtBoard(const GameState& state);

}  // namespace lexibox
