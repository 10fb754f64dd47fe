// Feeds arbitrary bytes to the puzzle reader as a puzzle file would hold them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/game_state.h"
#include "puzzles/puzzle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string_view text = lexibox::puzzleText(bytes);
    int lines = lexibox::countPuzzleLines(text, lexibox::kMaxPuzzles);
    if (lines < 0 || lines > lexibox::kMaxPuzzles + 1) __builtin_trap();

    // Read one record more than there are lines, as a pick of the last puzzle
    // in a file with too few fields would; every field must still end.
    lexibox::PuzzleReader reader(text);
    std::size_t total = 0;
    for (int record = 0; record <= lines; ++record) {
        lexibox::Puzzle puzzle = reader.nextRecord();
        total += puzzle.category.size() + puzzle.hint.size() + puzzle.answer.size();
    }
    if (total > text.size()) __builtin_trap();
    return 0;
}
