#pragma once

#include <filesystem>

namespace lexibox {

// Where the game's standard error goes while the game owns the screen:
// whatever a library, an assertion or a sanitizer prints would otherwise
// scribble over the board. The file named by LEXIBOX_LOG; without it
// $XDG_STATE_HOME/lexibox/lexibox.log, or ~/.local/state/lexibox/lexibox.log.
// Empty when there is nowhere to put it.
std::filesystem::path diagnosticsLogPath();

// Opens the log for appending, with a line that marks this run, and returns
// its descriptor, or -1 when it cannot be opened. A log grown past its limit
// starts afresh, so years of play cannot fill the disk. Writing to it never
// waits: a named pipe nobody reads is said so on standard error, and left.
int openDiagnosticsLog();

}  // namespace lexibox
