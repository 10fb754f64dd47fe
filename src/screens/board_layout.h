#pragma once

#include <cmath>

#include "console/text_screen.h"

namespace lexibox::board {

// Where the regions of the board stand, in rows and columns from 1. Every
// screen that draws on the board or lines up with it takes its places here.

// The answer sits centred on row 6 inside the puzzle box: character i (from
// 1) stands at column answerOffset(length) + i.
inline constexpr int kAnswerRow = 6;
inline constexpr int kBoxTopRow = 5, kBoxBottomRow = 7;
inline constexpr int kBoxLeftColumn = 19, kBoxRightColumn = 60;

inline int answerOffset(int length) { return static_cast<int>(std::floor((80.0 - length) / 2.0 - 1.0)); }

// A puzzle file may hold an answer longer than the board was laid out for;
// its characters that would fall off the page are simply not drawn.
inline bool columnOnPage(int column) { return column >= 1 && column <= kColumns; }

// The red panel that holds both players' frames and the prompts between
// them, with its shadow on the right and below.
inline constexpr int kPanelTopRow = 10, kPanelBottomRow = 21;
inline constexpr int kPanelLeftColumn = 16, kPanelRightColumn = 64;
inline constexpr int kPanelShadowRow = 22, kPanelShadowLastColumn = 66;

// Each player's frame is four rows deep; the name and score plates sit inside it.
inline constexpr int kPlayer1FrameTop = 10, kPlayer2FrameTop = 17;
inline constexpr int kPlateLabelColumn = 30, kPlateNameColumn = 42;
inline int frameTopRow(int player) { return player == 1 ? kPlayer1FrameTop : kPlayer2FrameTop; }

// The prompts of a turn, between the two frames.
inline constexpr int kPromptRow = 14, kLetterPromptRow = 15, kFieldRow = 16;

// The command list stands right of the panel, level with the player's frame.
inline constexpr int kCommandColumn = 67, kCommandRows = 4, kCommandWidth = 13;

// The strip of letters left along the bottom.
inline constexpr int kStripRow = 23, kStripLettersColumn = 35;

}  // namespace lexibox::board
