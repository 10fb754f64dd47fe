#pragma once

#include <cmath>

#include "console/text_screen.h"

namespace lexibox {

// The answer sits centred on row 6: character i (from 1) stands at column
// answerOffset(length) + i. Every screen that writes into the answer row or
// lines up with it places characters by this rule.
inline constexpr int kAnswerRow = 6;

inline int answerOffset(int length) { return static_cast<int>(std::floor((80.0 - length) / 2.0 - 1.0)); }

// A puzzle file may hold an answer longer than the board was laid out for;
// its characters that would fall off the page are simply not drawn.
inline bool columnOnPage(int column) { return column >= 1 && column <= kColumns; }

}  // namespace lexibox
