#pragma once

#include "console/text_screen.h"
#include "core/game_state.h"

namespace lexibox {

// Pieces of the board that more than one screen draws.

// Writes the one character `code` at row and column.
void writeCode(TextScreen& screen, int row, int column, int code);

// Both players' names and scores inside their frames.
void drawPlayerPlates(TextScreen& screen, const GameState& state);

// The command list level with a player's frame, and its erase in whatever
// colours are current.
void drawCommandList(TextScreen& screen, int firstRow);
void eraseCommandList(TextScreen& screen, int firstRow);

}  // namespace lexibox
