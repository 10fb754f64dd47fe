#pragma once

// The built game in an emulated terminal, started in a folder of its own with
// the puzzle file a test gives it, and steps that drive it through the title,
// the help pages and the log-on the way a player would.

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/emulated_terminal.h"
#include "support/test_game.h"

namespace lexibox::support {

using namespace std::chrono_literals;

// One puzzle whose answer has three different letters, so any letter of it
// earns exactly one roll's worth and the rest of the round is known.
inline constexpr std::string_view kCatPuzzle = "Animals,Chases mice,CAT\r\n";
// "CAT" is centred at columns 38 to 40.
inline constexpr int kCatOffset = 37;

// Generous: the game answers in milliseconds, but a loaded machine running a
// sanitizer build may take far longer.
inline constexpr auto kScreenWait = 15s;
// Long enough that a frame on its way has arrived whole.
inline constexpr auto kQuiet = 60ms;

// Where the screens put what the tests read back (rows and columns from 1).
namespace place {
inline constexpr int kAnswerRow = 6;
inline constexpr int kRollRow = 12, kRollColumn = 4;
inline constexpr int kMenuColumn = 67;
inline constexpr int kScoreColumn = 40, kScoreWidth = 9;
inline constexpr int kNameColumn = 42;
inline constexpr int kFieldRow = 16;
inline constexpr int kStripRow = 23, kStripColumn = 34;
inline constexpr int kPipColumns[] = {6, 8, 10};
inline constexpr int kDieTopRow[] = {6, 16};  // the first of each die's three pip rows
inline constexpr int kPanelColour = 4;          // the red panel the players' names are on
inline int menuRow(int player) { return player == 1 ? 10 : 17; }
inline int scoreRow(int player) { return player == 1 ? 12 : 19; }
inline int nameRow(int player) { return player == 1 ? 11 : 18; }
}  // namespace place

// A money amount right-aligned in a field, as the score texts show it.
inline std::string money(long amount, int width = place::kScoreWidth) {
    std::string digits = std::to_string(amount);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    std::string text = "$" + digits;
    return std::string(text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0, ' ') + text;
}

// A cell as a player sees it, for comparing whole pages.
struct ShownCell {
    char32_t character;
    int foreground, background;
    bool blink;
    bool operator==(const ShownCell&) const = default;
};

// The 80 by 25 page whose first cell is at `top`, `left` (from 1), as far as
// the window shows it.
inline std::vector<ShownCell> pageAt(const EmulatedTerminal& terminal, int top, int left, int rows = 25) {
    std::vector<ShownCell> cells;
    for (int row = 1; row <= rows && top + row - 1 <= terminal.rows(); ++row) {
        for (int column = 1; column <= 80; ++column) {
            ScreenCell cell = terminal.cell(top + row - 1, left + column - 1).look();
            cells.push_back({cell.character, cell.foreground, cell.background, cell.blink});
        }
    }
    return cells;
}

// The text of `length` cells from `column` of `row`, '?' for a cell beyond ASCII.
inline std::string textAt(const EmulatedTerminal& terminal, int row, int column, int length) {
    std::string text;
    for (int at = column; at < column + length; ++at) {
        char32_t character = terminal.cell(row, at).character;
        text += character < 0x80 ? static_cast<char>(character) : '?';
    }
    return text;
}
inline bool showsAt(const EmulatedTerminal& terminal, int row, int column, std::string_view text) {
    return textAt(terminal, row, column, static_cast<int>(text.size())) == text;
}

struct Roll {
    int die[2] = {0, 0};  // the faces read from their pips; 0 when the pips form no face
    int shownSum = -1;    // the sum on the roll line
    bool doubles() const { return die[0] != 0 && die[0] == die[1]; }
};

struct LogOn {
    std::string rounds = "1";
    std::string sound = "n";
    std::string name1 = "Ann";
    std::string name2 = "Bob";
};

class RunningGame {
public:
    // Starts the game with `puzzles` as its puzzle file, or with none at all.
    // `environment` is added to the game's own (an empty value counts as unset).
    // `belowShell` runs it below a shell that ignores hang-ups.
    explicit RunningGame(std::optional<std::string> puzzles = std::string(kCatPuzzle), int rows = 25, int columns = 80,
                         std::string terminalType = "xterm-256color",
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         bool belowShell = false)
        : folder_(prepareFolder(puzzles)),
          terminal(optionsFor(folder_, rows, columns, std::move(terminalType), environment, belowShell)) {}
    RunningGame(std::optional<std::string> puzzles, int rows, int columns,
                const std::vector<std::pair<std::string, std::string>>& environment)
        : RunningGame(std::move(puzzles), rows, columns, "xterm-256color", environment) {}
    // Starts the game with `arguments` after the program's name, in a 25 by 80 xterm.
    RunningGame(std::optional<std::string> puzzles, std::vector<std::string> arguments)
        : folder_(prepareFolder(puzzles)),
          terminal(optionsFor(folder_, 25, 80, "xterm-256color", {}, false, std::move(arguments))) {}
    ~RunningGame() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path puzzleFile() const { return folder_ / "kestro.one"; }

    // Waits until the condition holds on a screen the game has stopped writing
    // to: curses sends a frame row by row, in as many pieces as it likes, and a
    // condition on one row says nothing about the rows after it until the
    // whole frame is in.
    bool waitFor(const std::function<bool(const EmulatedTerminal&)>& condition,
                 std::chrono::milliseconds timeout = kScreenWait) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms || !terminal.waitFor(condition, left)) return false;
            terminal.settle(kQuiet, left);
            if (condition(terminal)) return true;
        }
    }
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kScreenWait) {
        std::string wanted(text);
        return waitFor([&](const EmulatedTerminal& screen) { return screen.contains(wanted); }, timeout);
    }
    // The text of `length` cells from `column` of `row`.
    std::string textAt(int row, int column, int length) const { return support::textAt(terminal, row, column, length); }
    bool shows(int row, int column, std::string_view text) const { return showsAt(terminal, row, column, text); }
    bool waitForTextAt(int row, int column, std::string_view text, std::chrono::milliseconds timeout = kScreenWait) {
        return waitFor([&](const EmulatedTerminal&) { return shows(row, column, text); }, timeout);
    }

    // Title: the question, then the answer.
    bool answerTitle(std::string_view key) {
        if (!waitForText(" Instructions (Y/n)?: ")) return false;
        terminal.send(key);
        return true;
    }
    // Help: every page turned with `key`.
    bool readHelp(std::string_view key = " ") {
        for (std::string_view page : {"INSTRUCTIONS:", "INSTRUCTIONS (Continued)", " IMPORTANT "}) {
            if (!waitForText(page)) return false;
            terminal.send(key);
        }
        return true;
    }
    bool logOn(const LogOn& answers = {}) {
        if (!waitForText("How many rounds (1-25)? : ")) return false;
        terminal.send(answers.rounds + "\r");
        if (!waitForText("Sound Effects on (Y/n)? :")) return false;
        terminal.send(answers.sound);
        if (!waitForText("Player #1 Name...: ")) return false;
        terminal.send(answers.name1 + "\r");
        if (!waitForText("Player #2 Name...: ")) return false;
        terminal.send(answers.name2 + "\r");
        if (!waitForText(" Press 'Q' to Re-Enter or any other key to continue... ")) return false;
        terminal.send("x");
        return true;
    }
    // From the start to player 1's command menu on the first board.
    bool startRound(const LogOn& answers = {}) {
        return answerTitle("n") && logOn(answers) && waitForMenu(1);
    }

    bool menuUp(int player) const { return shows(place::menuRow(player), place::kMenuColumn, "  COMMANDS:"); }
    bool waitForMenu(int player) {
        return waitFor([&](const EmulatedTerminal&) { return menuUp(player); });
    }
    // The player whose command menu is up, once one is.
    int waitForAnyMenu() {
        int player = 0;
        waitFor([&](const EmulatedTerminal&) {
            player = menuUp(1) ? 1 : menuUp(2) ? 2 : 0;
            return player != 0;
        });
        return player;
    }
    bool letterPromptUp() const { return shows(15, 32, "Guess a Letter:"); }
    bool popupUp() const { return shows(15, 33, " Press A Key "); }
    bool guessFieldUp() const { return shows(14, 30, "Type in your guess: "); }

    // The player's name on the board, and nothing more: the red panel follows it.
    bool showsName(int player, std::string_view name) const {
        int row = place::nameRow(player);
        int after = place::kNameColumn + static_cast<int>(name.size());
        return shows(row, place::kNameColumn, name) && terminal.cell(row, after).solidColour() == place::kPanelColour;
    }
    std::string scoreOf(int player) const {
        return textAt(place::scoreRow(player), place::kScoreColumn, place::kScoreWidth);
    }

    // The two dice as their pips show them, and the roll line's sum.
    Roll readRoll() const {
        // Pip places of each face, row and column inside the die's three rows.
        static const std::set<std::pair<int, int>> kFaces[2][7] = {
            {{}, {{1, 8}}, {{0, 6}, {2, 10}}, {{0, 6}, {2, 10}, {1, 8}}, {{0, 6}, {2, 10}, {0, 10}, {2, 6}},
             {{0, 6}, {2, 10}, {0, 10}, {2, 6}, {1, 8}}, {{0, 6}, {0, 10}, {1, 10}, {1, 6}, {2, 6}, {2, 10}}},
            {{}, {{1, 8}}, {{0, 10}, {2, 6}}, {{0, 10}, {2, 6}, {1, 8}}, {{0, 10}, {2, 6}, {0, 6}, {2, 10}},
             {{0, 10}, {2, 6}, {0, 6}, {2, 10}, {1, 8}}, {{0, 6}, {0, 10}, {1, 10}, {1, 6}, {2, 6}, {2, 10}}},
        };
        Roll roll;
        for (int die = 0; die < 2; ++die) {
            std::set<std::pair<int, int>> pips;
            for (int row = 0; row < 3; ++row) {
                for (int column : place::kPipColumns) {
                    ScreenCell cell = terminal.cell(place::kDieTopRow[die] + row, column);
                    if (cell.code == 223 && cell.foreground == 15 && cell.background == 0) pips.insert({row, column});
                }
            }
            for (int value = 1; value <= 6; ++value) {
                if (pips == kFaces[die][value]) roll.die[die] = value;
            }
        }
        std::string line = textAt(place::kRollRow, place::kRollColumn, 11);
        if (line.rfind(" Roll =", 0) == 0) {
            std::istringstream number(line.substr(7));
            int sum = -1;
            if (number >> sum) roll.shownSum = sum;
        }
        return roll;
    }

    // Rolls from the menu that is up until a roll without doubles, dismissing
    // the doubles pop-ups on the way (each passes the turn), and leaves the
    // letter prompt up. Returns the player who made the roll, 0 if the game
    // stopped answering.
    int rollWithoutDoubles(Roll& roll) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            int player = waitForAnyMenu();
            if (player == 0) return 0;
            terminal.send("R");
            if (!waitFor([&](const EmulatedTerminal&) { return letterPromptUp() || popupUp(); })) return 0;
            roll = readRoll();
            if (letterPromptUp()) return player;
            terminal.send(" ");
            if (!waitForMenu(3 - player)) return 0;
        }
        return 0;
    }

    // The wait status once the game has ended.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kScreenWait) {
        return terminal.waitForExit(timeout);
    }
    bool exitedCleanly(std::chrono::milliseconds timeout = kScreenWait) {
        auto status = waitForExit(timeout);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
    bool modesAsBefore() const { return sameModes(terminal.initialModes(), terminal.currentModes()); }

private:
    static std::filesystem::path prepareFolder(const std::optional<std::string>& puzzles) {
        std::filesystem::path folder = makeTemporaryFolder();
        if (puzzles) {
            std::ofstream out(folder / "kestro.one", std::ios::binary | std::ios::trunc);
            out.write(puzzles->data(), static_cast<std::streamsize>(puzzles->size()));
        }
        return folder;
    }
    static TerminalOptions optionsFor(const std::filesystem::path& folder, int rows, int columns,
                                      std::string terminalType,
                                      const std::vector<std::pair<std::string, std::string>>& environment,
                                      bool belowShell, std::vector<std::string> arguments = {}) {
        TerminalOptions options;
        options.terminalType = std::move(terminalType);
        options.belowShell = belowShell;
        options.arguments = {LEXIBOX_BINARY};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.rows = rows;
        options.columns = columns;
        options.workingDirectory = folder;
        // No sound device: the game keeps the tones' timing on its clock, in silence,
        // as on a machine without one.
        options.environment = {{"SDL_AUDIODRIVER", "none"}};
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        return options;
    }

    std::filesystem::path folder_;

public:
    EmulatedTerminal terminal;
};

}  // namespace lexibox::support
