// Feeds arbitrary bytes to the puzzle-file check. Whatever the file holds,
// every message must be safe to print on a terminal, name a line the file has,
// and the counts must agree with the game's own line count.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "puzzles/puzzle_check.h"
#include "puzzles/puzzle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lexibox::PuzzleCheck check = lexibox::checkPuzzleBytes(bytes);
    const int lines = lexibox::countPuzzleLines(lexibox::puzzleText(bytes), lexibox::kMaxPuzzles);
    if (check.puzzles != std::min(lines, lexibox::kMaxPuzzles)) __builtin_trap();
    if (check.overLineLimit != (lines > lexibox::kMaxPuzzles)) __builtin_trap();
    for (const lexibox::PuzzleFinding& finding : check.findings) {
        if (finding.line < 0 || finding.line > lexibox::kMaxPuzzles + 1) __builtin_trap();
        for (char c : finding.message) {
            if (c < 32 || c > 126) __builtin_trap();
        }
    }
    if (lines == 0 && check.problems() == 0) __builtin_trap();
    return 0;
}
