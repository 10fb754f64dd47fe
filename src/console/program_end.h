#pragma once

namespace lexibox {

// Thrown to end the program from deep inside a screen; whoever started the game
// catches it, so unwinding gives the terminal back on every way out.
struct ProgramEnd {};

[[noreturn]] inline void endProgram() { throw ProgramEnd{}; }

}  // namespace lexibox
