// Puzzle files a player should never have, played by the built program in a
// real terminal: whatever bytes a file holds reach the terminal only as code
// page 437 glyphs, and a game on such a file plays, or ends, cleanly. In the
// sanitizer build every game here is run under LeakSanitizer, which fails the
// exit status if the program leaves a leak behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "harness/emulated_terminal.h"
#include "puzzles/puzzle_reader.h"
#include "support/test_game.h"
#include "support/puzzle_files.h"

namespace lexibox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::EmulatedTerminal;
using support::binaryBytes;
using support::kMissingMessage;
using support::TerminalOptions;
namespace keys = support::keys;

// Every step of the program is given this long: the sanitizer build on a busy
// machine is slow, and a step that never comes fails the test anyway.
constexpr auto kStep = 20s;

constexpr int kCategoryRow = 2;
constexpr int kHintRow = 3;
constexpr int kCategoryColumn = 14;
constexpr int kPuzzleTextColour = 1;  // blue, on the board's grey
constexpr int kCategoryWidth = 65;
const char* const kScript = "/usr/bin/script";
const char* const kSetpriv = "/usr/bin/setpriv";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}


// How the board shows a text of the puzzle file: glyph by glyph.
std::string glyphs(std::string_view codes) {
    std::string text;
    for (char code : codes) text += utf8Of(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    return text;
}

// The row's cells from `column` on, `length` of them, as UTF-8. A cell all in
// the text's colour is a full block of it, whichever way the terminal drew it.
std::string cellsOf(const EmulatedTerminal& terminal, int row, int column, int length, int textColour = -1) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        auto cell = terminal.cell(row, c);
        if (textColour >= 0 && cell.solidColour() == textColour) {
            text += utf8Of(U'\u2588');
        } else {
            // The hidden-letter mark goes out as a smaller square than the code page's.
            text += utf8Of(cell.code == 254 ? cp437ToUnicode(254) : cell.character);
        }
    }
    return text;
}

std::string quotedForShell(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A fresh folder that is removed with everything in it at the end of the test.
struct Folder {
    Folder() : path(support::makeTemporaryFolder()) {}
    ~Folder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The program in the emulated terminal, started in the puzzle file's folder.
// When `script` is on the machine the program runs under it, so that besides
// the screen the test has every byte the program wrote to the terminal.
class TerminalGame {
public:
    struct Setup {
        fs::path folder;
        std::vector<std::string> prefix;  // a command the program is started through
        std::string program = LEXIBOX_BINARY;
        fs::path outputLog;  // empty: the output is not recorded
    };

    explicit TerminalGame(Setup setup)
        : log_(setup.outputLog), recording_(!log_.empty() && fs::exists(kScript)), terminal_(options(setup)) {}

    EmulatedTerminal& terminal() { return terminal_; }

    // Waits for a text, then types the keys.
    bool answer(std::string_view prompt, std::string_view typed) {
        if (!terminal_.waitForText(prompt, kStep)) return false;
        terminal_.send(typed);
        return true;
    }

    // Answers the front screens (no instructions, one round, no sound, players
    // Ann and Bob) and waits for the board.
    bool toBoard() {
        return answer("Instructions (Y/n)?", "n") && answer("How many rounds", "1\r") &&
               answer("Sound Effects on", "n") && answer("Player #1 Name", "Ann\r") &&
               answer("Player #2 Name", "Bob\r") && answer("Press 'Q' to Re-Enter", " ") && boardShown();
    }

    bool boardShown() {
        bool shown = terminal_.waitFor(
            [](const EmulatedTerminal& t) { return t.contains("L E X I B O X") && t.contains("Letters left"); },
            kStep);
        terminal_.settle();
        return shown;
    }

    // The player up guesses the whole answer; right, the round ends with the
    // score screen, and its key ends a one-round game.
    bool winByGuessing(std::string_view answer) {
        if (!terminal_.waitForText("COMMANDS:", kStep)) return false;
        terminal_.send("G");
        if (!terminal_.waitForText("Type in your guess", kStep)) return false;
        terminal_.send(answer);
        terminal_.send(keys::Enter);
        return this->answer("Press Any Key...", " ");
    }

    // The exit status, once the program has ended of itself.
    std::optional<int> exitStatus() { return terminal_.waitForExit(kStep); }

    bool recording() const { return recording_; }
    std::string output() const { return readBytes(log_); }

private:
    TerminalOptions options(const Setup& setup) const {
        TerminalOptions options;
        options.workingDirectory = setup.folder;
        options.arguments = setup.prefix;
        if (recording_) {
            options.arguments.insert(options.arguments.end(),
                                     {kScript, "--quiet", "--return", "--command", quotedForShell(setup.program),
                                      log_.string()});
            options.environment = {{"SHELL", "/bin/sh"}};
        } else {
            options.arguments.push_back(setup.program);
        }
        return options;
    }

    fs::path log_;
    bool recording_;
    EmulatedTerminal terminal_;
};

// The program ended of itself with status 0. In the sanitizer build a leak
// report makes the status non-zero and is printed on the terminal.
::testing::AssertionResult endedWithStatusZero(const std::optional<int>& status, const EmulatedTerminal& terminal) {
    if (!status) return ::testing::AssertionFailure() << "still running\n" << terminal.screenText();
    if (terminal.contains("Sanitizer"))
        return ::testing::AssertionFailure() << "a sanitizer report\n" << terminal.screenText();
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wait status " << *status << "\n" << terminal.screenText();
}

// The board's frame and panels around the puzzle texts, where a byte taken as
// a control sequence (a clear, a cursor move, a line end) would leave a mark.
::testing::AssertionResult boardIntact(const EmulatedTerminal& terminal) {
    struct Expected {
        int row, column;
        std::string text;
    };
    const Expected expected[] = {
        {1, 32, " L E X I B O X "},
        {2, 4, "Category:"},
        {3, 4, "Hint    :"},
        {5, 19, glyphs("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Puzzle ")},
        {7, 19, glyphs("\xC8" + std::string(40, '\xCD') + "\xBC")},
        {11, 30, "Player #1:"},
        {11, 42, "Ann"},
        {18, 30, "Player #2:"},
        {18, 42, "Bob"},
        {23, 19, " Letters left : ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    for (const Expected& part : expected) {
        int length = 0;
        for (unsigned char byte : part.text) length += (byte & 0xC0) != 0x80;
        if (cellsOf(terminal, part.row, part.column, length) != part.text)
            return ::testing::AssertionFailure() << "row " << part.row << " from column " << part.column
                                                 << " should read \"" << part.text << "\"\n"
                                                 << terminal.screenText();
    }
    // The magenta frame of blocks around the puzzle's texts.
    struct Frame {
        int row, column, length;
    };
    constexpr int kFrameColour = 5;
    const Frame frame[] = {{1, 1, 28}, {2, 1, 2}, {2, 79, 2}, {3, 1, 2}, {3, 79, 2}, {4, 1, 80}};
    for (const Frame& part : frame) {
        for (int column = part.column; column < part.column + part.length; ++column) {
            if (terminal.cell(part.row, column).solidColour() != kFrameColour)
                return ::testing::AssertionFailure() << "cell (" << part.row << "," << column
                                                     << ") should be the frame's magenta\n"
                                                     << terminal.screenText();
        }
    }
    for (int row = 1; row <= terminal.rows(); ++row) {
        for (int column = 1; column <= terminal.columns(); ++column) {
            if (terminal.cell(row, column).code < 0)
                return ::testing::AssertionFailure() << "cell (" << row << "," << column
                                                     << ") holds a character outside the code page\n"
                                                     << terminal.screenText();
        }
    }
    return ::testing::AssertionSuccess();
}

// What the program wrote holds no bell and no operating-system command (the
// sequence that sets the window title).
::testing::AssertionResult noBellNorTitle(const std::string& output) {
    if (output.find('\x07') != std::string::npos)
        return ::testing::AssertionFailure() << "a bell byte was written at " << output.find('\x07');
    if (output.find("\x1b]") != std::string::npos)
        return ::testing::AssertionFailure() << "an operating-system command was written at " << output.find("\x1b]");
    return ::testing::AssertionSuccess();
}

// A category that is a list of terminal commands: clear the screen, set the
// window title, ring the bell. The board shows each byte as its glyph (Esc as
// an arrow, the bell as a dot) and the terminal does none of it.
TEST(BadPuzzleFileInTerminal, EscapeSequencesInACategoryShowAsGlyphsAndDoNothing) {
    const std::string category = "\x1b[2J\x1b]0;Gotcha\x07 Ding\x07";
    Folder folder;
    writeBytes(folder.path / "kestro.one", category + ",Nothing happens,QUIET\r\n");
    TerminalGame game({folder.path, {}, LEXIBOX_BINARY, folder.path / "terminal-output"});
    ASSERT_TRUE(game.toBoard()) << game.terminal().screenText();

    EXPECT_EQ(cellsOf(game.terminal(), kCategoryRow, kCategoryColumn, static_cast<int>(category.size()) + 1),
              "\u2190[2J\u2190]0;Gotcha\u2022 Ding\u2022 ");
    EXPECT_EQ(game.terminal().cell(kCategoryRow, kCategoryColumn).foreground, 1);
    EXPECT_EQ(game.terminal().cell(kCategoryRow, kCategoryColumn).background, 7);
    EXPECT_TRUE(boardIntact(game.terminal()));
    EXPECT_EQ(game.terminal().bells(), 0);

    ASSERT_TRUE(game.winByGuessing("quiet")) << game.terminal().screenText();
    EXPECT_TRUE(endedWithStatusZero(game.exitStatus(), game.terminal()));
    EXPECT_EQ(game.terminal().bells(), 0);
    if (game.recording()) {
        EXPECT_GT(game.output().size(), 1000u) << "the output was recorded";
        EXPECT_TRUE(noBellNorTitle(game.output()));
    }
}

// How a text shows on its row of the board: cut at the bar, blank after it.
std::string shownOnRow(const std::string& text) {
    std::string cut = text.substr(0, kCategoryWidth);
    return glyphs(cut + std::string(kCategoryWidth - cut.size(), ' '));
}

// The category and hint rows the board can show for a file, one pair a record.
std::set<std::pair<std::string, std::string>> shownRecords(const std::string& bytes) {
    std::string_view text = puzzleText(bytes);
    int lines = countPuzzleLines(text, 1000);
    PuzzleReader reader(text);
    std::set<std::pair<std::string, std::string>> records;
    for (int record = 1; record <= lines; ++record) {
        Puzzle puzzle = reader.nextRecord();
        records.emplace(shownOnRow(puzzle.category), shownOnRow(puzzle.hint));
    }
    return records;
}

struct BinaryFile {
    const char* name;
    unsigned seed;
    bool withEndOfText;
};

class BinaryFileInTerminal : public ::testing::TestWithParam<BinaryFile> {};

// A file of random bytes: the board shows one of its records in glyphs, and
// Esc at the command menu ends the game as it always does.
TEST_P(BinaryFileInTerminal, ShowsOnlyGlyphsAndEndsByEscape) {
    const std::string bytes = binaryBytes(GetParam().seed, 16 * 1024, GetParam().withEndOfText);
    Folder folder;
    writeBytes(folder.path / "kestro.one", bytes);
    TerminalGame game({folder.path, {}, LEXIBOX_BINARY, folder.path / "terminal-output"});
    ASSERT_TRUE(game.toBoard()) << game.terminal().screenText();

    EXPECT_TRUE(boardIntact(game.terminal()));
    const auto shown =
        std::pair(cellsOf(game.terminal(), kCategoryRow, kCategoryColumn, kCategoryWidth, kPuzzleTextColour),
                  cellsOf(game.terminal(), kHintRow, kCategoryColumn, kCategoryWidth, kPuzzleTextColour));
    EXPECT_TRUE(shownRecords(bytes).count(shown)) << game.terminal().screenText();
    EXPECT_EQ(game.terminal().bells(), 0);

    ASSERT_TRUE(game.terminal().waitForText("COMMANDS:", kStep));
    game.terminal().send(keys::Escape);
    EXPECT_TRUE(endedWithStatusZero(game.exitStatus(), game.terminal()));
    EXPECT_EQ(game.terminal().bells(), 0);
    if (game.recording()) {
        EXPECT_GT(game.output().size(), 1000u) << "the output was recorded";
        EXPECT_TRUE(noBellNorTitle(game.output()));
    }
}

// Seed 1 puts the first Ctrl-Z 73 bytes in, so the file is one puzzle whose
// category is those bytes; the other file is read to its end and holds 126 lines.
INSTANTIATE_TEST_SUITE_P(Files, BinaryFileInTerminal,
                         ::testing::Values(BinaryFile{"EndingAtItsFirstCtrlZ", 1, true},
                                           BinaryFile{"WithoutCtrlZ", 20240607, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lists a folder's entries with their contents.
std::vector<std::pair<std::string, std::string>> folderContents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents.emplace_back(entry.path().filename().string(), readBytes(entry.path()));
    std::sort(contents.begin(), contents.end());
    return contents;
}

// A folder the program may read but not write. An ordinary user gets one by
// its permissions; root writes anywhere, so then the program is started as the
// user nobody, from a copy of itself that nobody can reach.
struct ReadOnlyFolder {
    explicit ReadOnlyFolder(std::string_view puzzleFile) {
        fs::create_directory(puzzles);
        writeBytes(puzzles / "kestro.one", puzzleFile);
        fs::permissions(root.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
        if (::geteuid() == 0) {
            fs::create_directory(root.path / "program");
            fs::copy_file(LEXIBOX_BINARY, root.path / "program" / "lexibox");
            setup.prefix = {kSetpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            setup.program = "../program/lexibox";
        }
        const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(puzzles, readOnly);
        setup.folder = puzzles;
    }
    bool usable() const { return ::geteuid() != 0 || fs::exists(kSetpriv); }

    Folder root;
    fs::path puzzles = root.path / "puzzles";
    TerminalGame::Setup setup;
};

TEST(BadPuzzleFileInTerminal, ReadOnlyFolderPlaysAWholeGameAndNothingIsWritten) {
    ReadOnlyFolder folder("Animals,Chases mice,CAT\r\n");
    if (!folder.usable()) GTEST_SKIP() << "running as root without setpriv to become an ordinary user";
    const auto before = folderContents(folder.puzzles);
    TerminalGame game(folder.setup);
    ASSERT_TRUE(game.toBoard()) << game.terminal().screenText();
    EXPECT_TRUE(boardIntact(game.terminal()));
    ASSERT_TRUE(game.winByGuessing("cat")) << game.terminal().screenText();
    EXPECT_TRUE(endedWithStatusZero(game.exitStatus(), game.terminal()));
    EXPECT_EQ(folderContents(folder.puzzles), before);
}

TEST(BadPuzzleFileInTerminal, EmptyFileInAReadOnlyFolderIsReportedAndLeft) {
    ReadOnlyFolder folder("");
    if (!folder.usable()) GTEST_SKIP() << "running as root without setpriv to become an ordinary user";
    TerminalGame game(folder.setup);
    ASSERT_TRUE(game.answer("Instructions (Y/n)?", "n") && game.answer("How many rounds", "1\r") &&
                game.answer("Sound Effects on", "n") && game.answer("Player #1 Name", "Ann\r") &&
                game.answer("Player #2 Name", "Bob\r") && game.answer("Press 'Q' to Re-Enter", " "))
        << game.terminal().screenText();
    ASSERT_TRUE(game.answer(kMissingMessage, " ")) << game.terminal().screenText();
    EXPECT_TRUE(endedWithStatusZero(game.exitStatus(), game.terminal()));
    EXPECT_TRUE(fs::exists(folder.puzzles / "kestro.one"));
    EXPECT_EQ(fs::file_size(folder.puzzles / "kestro.one"), 0u);
}

}  // namespace
}  // namespace lexibox
