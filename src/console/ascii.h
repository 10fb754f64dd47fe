#pragma once

#include <string>

namespace lexibox {

// The letters of the game are plain ASCII whatever the locale: the board,
// the keys, the tunes and the puzzle files all take a to z and A to Z alone,
// and a locale's own upper case (a Turkish dotted I, say) never enters.
constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Letters a to z become A to Z; every other code stays as it is.
inline std::string upperCase(std::string text) {
    for (char& c : text) c = asciiUpper(c);
    return text;
}

}  // namespace lexibox
