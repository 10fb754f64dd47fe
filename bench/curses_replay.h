#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "harness/emulated_terminal.h"

namespace lexibox::bench {

// What curses alone sends for a sequence of screens: each screen, as an
// emulated terminal showed it, drawn through ncursesw for the terminal type
// and refreshed, into a file. Only the benchmark links curses, to set the
// game's own writer beside it. The bytes written by the end of each screen,
// the setup counted with the first and the give-back with the last.
std::vector<std::size_t> cursesBytes(const std::string& type, int rows, int columns,
                                     const std::vector<std::vector<support::ScreenCell>>& screens);

}  // namespace lexibox::bench
