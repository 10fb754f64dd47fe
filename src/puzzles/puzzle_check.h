#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lexibox {

// What a puzzle author is told about one place in the file. A problem is
// something a player would meet in a game; a note is worth knowing but plays
// as intended.
struct PuzzleFinding {
    enum class Kind { Problem, Note };
    int line = 0;  // 0 when it is about the whole file
    Kind kind = Kind::Problem;
    std::string message;  // already safe to print on a terminal

    bool operator==(const PuzzleFinding&) const = default;
};

struct PuzzleCheck {
    std::vector<PuzzleFinding> findings;  // in the order of the lines they are about
    int puzzles = 0;                      // lines, as the game counts them
    bool overLineLimit = false;           // more than the game accepts
    int categories = 0;                   // different categories among the puzzles the game reads
    int problems() const;
    int notes() const;
};

// Checks the bytes of a puzzle file the way the game reads them. `cutShort`
// says the bytes are only the start of a longer file.
PuzzleCheck checkPuzzleBytes(std::string_view bytes, bool cutShort = false);

// The checker reads no more than this of a file: 1000 puzzles that fit the
// board take under 200 KiB, so a file this large is bound to be faulty, and
// checking it costs a few times its size in memory.
inline constexpr std::size_t kMostCheckedBytes = std::size_t{4} << 20;

// Reads the file at `path` without changing it, checks it and writes the
// findings and a summary to `out`, or why it cannot be read to `errors`.
// Answers the exit status: 0 when the file plays cleanly, 1 when it has
// problems, 2 when it cannot be read.
int reportPuzzleCheck(const std::filesystem::path& path, std::ostream& out, std::ostream& errors);

}  // namespace lexibox
