#include "console/pc_colours.h"
#include "core/puzzle_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/puzzle_reader.h"

namespace lexibox {

namespace {

namespace fs = std::filesystem;

// The list forgets its picks once it would remember this many.
constexpr int kRememberedPicks = 100;

constexpr int kMessageColour = colour::kYellow;
constexpr int kMessageBackground = colour::kBlack;
constexpr int kMissingRow = 10;
constexpr int kMissingColumn = 20;
constexpr int kPressKeyRow = 22;
constexpr int kPressKeyColumn = 1;
constexpr int kTooLargeRow = 15;
constexpr int kTooLargeColumn = 10;
constexpr int kTooLargeWaitSeconds = 8;

void showMissingFile(Game& game) {
    TextScreen& screen = game.screen;
    game.speaker.beep();
    // No colours are set first: the page keeps the background of the screen before.
    screen.clearScreen();
    screen.moveTo(kMissingRow, kMissingColumn);
    screen.setColour(kMessageColour, kMessageBackground);
    screen.write("ERROR!  '");
    screen.write(game.state.puzzleFileName);
    screen.writeLine("' file  missing");
}

[[noreturn]] void waitForKeyAndEnd(Game& game) {
    game.screen.moveTo(kPressKeyRow, kPressKeyColumn);
    game.screen.writeLine("Press Any key...");
    game.keys.expect({.asks = KeyRequest::Asks::AnyKey});
    game.keys.waitKey();
    endProgram();
}

// A round that finds the file gone or unreadable ends the game the way a
// missing file at start-up does; nothing is deleted then.
[[noreturn]] void reportMissingFile(Game& game) {
    showMissingFile(game);
    waitForKeyAndEnd(game);
}

[[noreturn]] void reportOversizedFile(Game& game) {
    TextScreen& screen = game.screen;
    game.speaker.beep();
    screen.clearScreen();
    screen.setColour(kMessageColour, kMessageBackground);
    screen.moveTo(kTooLargeRow, kTooLargeColumn);
    screen.writeLine("File too large, maximum 1000 puzzles per file!");
    game.keys.expect({.asks = KeyRequest::Asks::AnyKey});
    game.keys.waitKeyFor(kTooLargeWaitSeconds);
    endProgram();
}

// The puzzle file opened for reading, or nothing when it is not a readable
// regular file. It is read a block at a time, never whole: a file of
// gigabytes costs no more memory than a small one.
std::optional<std::ifstream> openPuzzleFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return in;
}

bool isRemembered(const GameState& state, int number, int count) {
    const auto first = state.usedPuzzles.begin() + 1;
    return std::find(first, first + count, number) != first + count;
}

void forgetPicks(GameState& state) {
    state.usedPuzzleCount = 0;
    state.usedPuzzles.fill(0);
}

// True when entries 1 to count leave no number from 1 to count free, which can
// only happen after the file has shrunk during the game.
bool everyNumberRemembered(const GameState& state, int count) {
    std::vector<bool> taken(static_cast<std::size_t>(count) + 1, false);
    int distinct = 0;
    for (int entry = 1; entry <= count; ++entry) {
        int number = state.usedPuzzles[static_cast<std::size_t>(entry)];
        if (number >= 1 && number <= count && !taken[static_cast<std::size_t>(number)]) {
            taken[static_cast<std::size_t>(number)] = true;
            ++distinct;
        }
    }
    return distinct == count;
}

int drawPuzzleNumber(Game& game, int count) {
    for (;;) {
        int number = static_cast<int>(std::floor(game.random.next() * count)) + 1;
        number = std::clamp(number, 1, count);
        if (!isRemembered(game.state, number, count)) return number;
    }
}

void rememberPick(GameState& state, int number, int count) {
    ++state.usedPuzzleCount;
    if (state.usedPuzzleCount == kRememberedPicks || state.usedPuzzleCount == count) {
        forgetPicks(state);
    } else {
        state.usedPuzzles[static_cast<std::size_t>(state.usedPuzzleCount)] = number;
    }
}

}  // namespace

void checkPuzzleFile(Game& game) {
    // Only look: opening the file to learn its length would create it, and the
    // game may be run from a folder it cannot write to.
    const fs::path path = game.puzzlePath();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    const bool regular = fs::is_regular_file(status);
    std::uintmax_t length = regular ? fs::file_size(path, error) : 0;
    if (regular && !error && length >= 1) return;

    showMissingFile(game);
    // An empty file is removed so none is left behind; anything else that is
    // not a file (a folder of that name, say) is left alone.
    if (regular && !error && length == 0) fs::remove(path, error);
    waitForKeyAndEnd(game);
}

void pickPuzzle(Game& game) {
    GameState& state = game.state;
    // Reading a large file, or one on a slow disk, takes a while: the page
    // (with the driver's notice on it) goes on view first, not at the next wait.
    game.console.present();
    game.reseedRandom();

    std::optional<std::ifstream> file = openPuzzleFile(game.puzzlePath());
    if (!file) reportMissingFile(game);

    // The count stops right after the line that makes the file too large.
    const int count = countPuzzleLines(*file, kMaxPuzzles);
    if (file->bad()) reportMissingFile(game);
    if (count > kMaxPuzzles) reportOversizedFile(game);
    // Only a Ctrl-Z, or nothing at all: there is no puzzle to draw.
    if (count == 0) reportMissingFile(game);

    if (everyNumberRemembered(state, count)) forgetPicks(state);
    const int number = drawPuzzleNumber(game, count);
    rememberPick(state, number, count);

    // Read again from the start, and only as far as the drawn record.
    file->clear();
    file->seekg(0);
    PuzzleReader reader(*file);
    Puzzle puzzle;
    for (int record = 1; record <= number; ++record) puzzle = reader.nextRecord();
    if (file->bad()) reportMissingFile(game);
    state.category = std::move(puzzle.category);
    state.hint = std::move(puzzle.hint);
    state.answer = std::move(puzzle.answer);
}

}  // namespace lexibox
