// Feeds arbitrary bytes to the puzzle reader as a puzzle file would hold them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "puzzles/puzzle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string_view text = lexibox::puzzleText(bytes);
    int lines = lexibox::countPuzzleLines(text, lexibox::kMaxPuzzles);
    if (lines < 0 || lines > lexibox::kMaxPuzzles + 1) __builtin_trap();

    // The game reads the file from a stream a block at a time; the first byte
    // picks a small block size so that block ends fall everywhere.
    const std::size_t blockSize = size == 0 ? 1 : 1 + data[0] % 16;
    std::istringstream countedFile{std::string(bytes)};
    if (lexibox::countPuzzleLines(countedFile, lexibox::kMaxPuzzles, blockSize) != lines) __builtin_trap();

    // Read one record more than there are lines, as a pick of the last puzzle
    // in a file with too few fields would; every field must still end, and
    // the stream, whole fields and cut ones must agree.
    lexibox::PuzzleReader reader(text);
    lexibox::PuzzleReader whole(text);
    std::istringstream file{std::string(bytes)};
    lexibox::PuzzleReader streamed(file, blockSize);
    std::size_t total = 0;
    for (int record = 0; record <= lines; ++record) {
        lexibox::Puzzle puzzle = reader.nextRecord();
        total += puzzle.category.size() + puzzle.hint.size() + puzzle.answer.size();
        if (puzzle.category != whole.nextField().substr(0, lexibox::kTextLimit)) __builtin_trap();
        if (puzzle.hint != whole.nextField().substr(0, lexibox::kTextLimit)) __builtin_trap();
        if (puzzle.answer != whole.nextField().substr(0, lexibox::kAnswerLimit)) __builtin_trap();
        lexibox::Puzzle fromStream = streamed.nextRecord();
        if (fromStream.category != puzzle.category || fromStream.hint != puzzle.hint ||
            fromStream.answer != puzzle.answer)
            __builtin_trap();
    }
    if (total > text.size()) __builtin_trap();
    return 0;
}
