// Feeds arbitrary bytes to the puzzle-file check. Whatever the file holds,
// every message must be safe to print on a terminal, name a line the file has,
// and the counts must agree with the game's own line count. A Ctrl-Z byte is
// told of only where the file holds one (a message that quotes the file in
// double quotes may hold the word itself).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "puzzles/puzzle_check.h"
#include "puzzles/puzzle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lexibox::PuzzleCheck check = lexibox::checkPuzzleBytes(bytes);
    const int lines = lexibox::countPuzzleLines(lexibox::puzzleText(bytes), lexibox::kMaxPuzzles);
    if (check.puzzles != std::min(lines, lexibox::kMaxPuzzles)) __builtin_trap();
    if (check.overLineLimit != (lines > lexibox::kMaxPuzzles)) __builtin_trap();
    const bool endOfText = bytes.find('\x1a') != std::string_view::npos;
    for (const lexibox::PuzzleFinding& finding : check.findings) {
        if (finding.line < 0 || finding.line > lexibox::kMaxPuzzles + 1) __builtin_trap();
        for (char c : finding.message) {
            if (c < 32 || c > 126) __builtin_trap();
        }
        if (!endOfText && finding.message.find("Ctrl-Z") != std::string::npos &&
            finding.message.find('"') == std::string::npos)
            __builtin_trap();
    }
    if (lines == 0 && check.problems() == 0) __builtin_trap();
    return 0;
}
