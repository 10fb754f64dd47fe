#pragma once

#include <string>
#include <vector>

namespace lexibox {

// The window the terminal shows, in rows and columns.
struct WindowSize {
    int rows = 0;
    int columns = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window's size as the terminal reports it (TIOCGWINSZ). Only where it
// reports none do COLUMNS and LINES count, and then the description's own
// size; the window's own always wins over the environment.
WindowSize windowSizeOf(int descriptor);

// Where the 80 by 25 page goes in a window: centred, its last row (which
// only ever holds background) left out of a window of 24 rows. A window
// smaller than that, or one too large to be filled, gets a notice instead.
struct Layout {
    enum class Fit { Plays, TooSmall, TooLarge };
    Fit fit = Fit::TooSmall;
    int rows = 0;  // the page's rows on view
    int top = 0;   // the window's row and column of the page's first cell, from 0
    int left = 0;
};
Layout layoutFor(WindowSize size);

// The largest window the game fills: beyond it, a notice names the size.
inline constexpr int kLargestRows = 1000;
inline constexpr int kLargestColumns = 1000;

// The notice for a window the page cannot be played in, in lines of at most
// `size.columns - 1` characters (the last column stays free as a margin); a
// word longer than a whole line is cut.
std::vector<std::string> noticeFor(WindowSize size, Layout::Fit fit);

// The words of `text` in lines of at most `width` characters.
std::vector<std::string> wrapWords(const std::string& text, int width);

}  // namespace lexibox
