#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace lexibox::support {

// What the two error screens of the puzzle file say.
inline constexpr std::string_view kMissingMessage = "ERROR!  'kestro.one' file  missing";
inline constexpr std::string_view kTooLargeMessage = "File too large, maximum 1000 puzzles per file!";

// A well-formed puzzle file of `lines` records, each naming its own number.
inline std::string numberedPuzzles(int lines) {
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        std::string number = std::to_string(line);
        text += "Category " + number + ",Hint " + number + ",Answer " + number + "\r\n";
    }
    return text;
}

// Bytes of every value, the same every run. A file's text ends at its first
// Ctrl-Z; without one the whole file is read.
inline std::string binaryBytes(unsigned seed, std::size_t size, bool withEndOfText) {
    std::mt19937 generator(seed);
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(generator() & 0xFF));
    if (!withEndOfText) std::replace(bytes.begin(), bytes.end(), '\x1a', 'Z');
    return bytes;
}

}  // namespace lexibox::support
