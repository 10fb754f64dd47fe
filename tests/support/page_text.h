#pragma once

#include <string>

#include "console/text_screen.h"

namespace lexibox::support {

// The raw codes of `length` cells of one row, from `column`.
std::string rowCodes(const Page& page, int row, int column, int length);
std::string rowCodes(const TextScreen& screen, int page, int row, int column, int length);

// A whole page as 25 lines of text, with the box glyphs drawn in ASCII
// (=, -, |, +, #) so that a failing screen test prints something readable.
std::string pageText(const Page& page);

// The colour rows of a page: one hex digit of foreground per cell, then a
// line of background digits, for the rows asked for.
std::string pageColours(const Page& page, int firstRow, int lastRow);

const Cell& cellAt(const Page& page, int row, int column);

}  // namespace lexibox::support
