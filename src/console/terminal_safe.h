#pragma once

#include <string>
#include <string_view>

namespace lexibox {

// A text from outside the game (a file's bytes, a file name, an argument, an
// environment variable) as it may be written to any terminal: printable ASCII
// stays, a backslash is doubled, and every other byte is written as \xNN. That
// takes in the C0 controls, DEL and the C1 range 0x80-0x9F, which a terminal in
// 8-bit mode reads as commands of their own, and every byte of a UTF-8
// character, so what is shown is the same in every locale.
std::string terminalSafe(std::string_view text);

}  // namespace lexibox
