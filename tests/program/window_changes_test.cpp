// The built game while its window changes under it: resized while it is busy
// with an animation or a tune, resized in bursts, suspended from a real shell
// with job control and resumed in a smaller window; and keys typed ahead
// during an animation, which keep the time they came.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "program/running_game.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::EmulatedTerminal;
using support::kCatOffset;
using support::LogOn;
using support::pageAt;
using support::RunningGame;
using support::showsAt;
using support::ShownCell;
using support::TerminalOptions;
namespace keys = support::keys;
namespace place = support::place;

// Much less than the ten seconds a wait for a key rests, and far more than an
// answer takes even on a loaded machine with a sanitizer build.
constexpr auto kAtOnce = 3s;

// The page on view in a window of `rows` by `columns`, where the game centres it.
struct Centred {
    int rows, columns;
    int top() const { return (rows - (rows >= 25 ? 25 : 24)) / 2 + 1; }
    int left() const { return (columns - 80) / 2 + 1; }
};

TEST(ResizeWhileBusy, DuringTheTitleSlideTheTitleIsAnsweredAtOnceInTheNewSize) {
    RunningGame game;
    ASSERT_TRUE(game.terminal.waitForText(" LEXIBOX  v1.0 ", support::kScreenWait)) << game.terminal.screenText();
    const Centred window{30, 100};
    game.terminal.resize(window.rows, window.columns);
    // The question follows the slide; it and the title are where the new
    // window centres them, over black margins, and nothing is left of a
    // stale screen.
    ASSERT_TRUE(game.waitFor(
        [&](const EmulatedTerminal& terminal) {
            return showsAt(terminal, window.top() + 22, window.left() + 1, " Instructions (Y/n)?: ");
        },
        kAtOnce))
        << game.terminal.screenText();
    EXPECT_TRUE(showsAt(game.terminal, window.top() + 15, window.left() + 30, " LEXIBOX  v1.0 "))
        << game.terminal.screenText();
    for (auto [row, column] : {std::pair{1, 1}, {1, 100}, {30, 1}, {30, 100}, {15, 5}}) {
        EXPECT_EQ(game.terminal.cell(row, column).solidColour(), 0) << row << "," << column;
    }
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
}

TEST(ResizeWhileBusy, DuringTheRevealAndItsTuneTheBoardIsAnsweredAtOnce) {
    RunningGame game;
    ASSERT_TRUE(game.startRound({.rounds = "1", .sound = "y"})) << game.terminal.screenText();
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); })) << game.terminal.screenText();
    const std::vector<ShownCell> before = pageAt(game.terminal, 1, 1);
    game.terminal.send("cat\r");
    // The reveal's tones and tune hold the game for seconds.
    ASSERT_TRUE(game.terminal.waitFor(
        [](const EmulatedTerminal& terminal) { return showsAt(terminal, place::kAnswerRow, kCatOffset + 1, "C"); }))
        << game.terminal.screenText();
    const Centred window{31, 90};
    game.terminal.resize(window.rows, window.columns);
    ASSERT_TRUE(game.terminal.waitFor(
        [&](const EmulatedTerminal& terminal) {
            return showsAt(terminal, window.top() + 1, window.left() + 3, "Category: Animals");
        },
        kAtOnce))
        << game.terminal.screenText();
    EXPECT_FALSE(game.terminal.contains(" GAME OVER ! ")) << "the tune was over before the resize was answered";
    EXPECT_EQ(game.terminal.cell(1, 1).solidColour(), 0);
    // The same board, where the window centres it.
    EXPECT_EQ(pageAt(game.terminal, window.top(), window.left())[82].character, before[82].character);
    ASSERT_TRUE(game.waitForText(" GAME OVER ! ")) << game.terminal.screenText();
    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly());
}

// Resizes one right behind the other, each arriving while the game is still
// answering the one before: one size holds for the whole of each frame, and
// the last size wins.
TEST(ResizeWhileBusy, ABurstOfResizesEndsWithTheBoardIntactInTheLastSize) {
    RunningGame game;
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    const std::vector<ShownCell> board = pageAt(game.terminal, 1, 1);
    const Centred sizes[] = {{30, 100}, {24, 80}, {40, 120}, {20, 60}, {26, 90}, {25, 80}, {35, 110}, {27, 90}};
    for (int burst = 0; burst < 3; ++burst) {
        for (const Centred& size : sizes) game.terminal.resize(size.rows, size.columns);
    }
    const Centred last = sizes[std::size(sizes) - 1];
    ASSERT_TRUE(game.waitFor([&](const EmulatedTerminal& terminal) {
        return pageAt(terminal, last.top(), last.left()) == board;
    })) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cell(1, 1).solidColour(), 0);
    // And the round goes on.
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const EmulatedTerminal& terminal) {
        return showsAt(terminal, last.top() + 13, last.left() + 29, "Type in your guess: ");
    })) << game.terminal.screenText();
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
}

// An interactive bash in the terminal, as a player has it, with the game
// started from it as a job; whatever bash has started is ended with the test.
class Shell {
public:
    explicit Shell(int rows, int columns) : folder_(support::makeTemporaryFolder()), terminal(optionsFor(rows, columns)) {
        std::ofstream(folder_ / "kestro.one", std::ios::binary) << support::kCatPuzzle;
    }
    ~Shell() {
        for (pid_t child : children()) kill(child, SIGKILL);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = support::kScreenWait) {
        bool shown = terminal.waitForText(text, timeout);
        terminal.settle(support::kQuiet);
        return shown;
    }
    bool run(const std::string& command) {
        if (!waitForText("$ ")) return false;
        terminal.send(command + "\r");
        return true;
    }
    // The game, bash's child while it runs.
    pid_t game() {
        std::vector<pid_t> running = children();
        return running.empty() ? -1 : running.front();
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::vector<pid_t> children() const {
        std::vector<pid_t> found;
        std::ifstream list("/proc/" + std::to_string(terminal.pid()) + "/task/" + std::to_string(terminal.pid()) +
                           "/children");
        for (pid_t child = 0; list >> child;) found.push_back(child);
        return found;
    }
    TerminalOptions optionsFor(int rows, int columns) const {
        TerminalOptions options;
        options.arguments = {"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};
        options.rows = rows;
        options.columns = columns;
        options.workingDirectory = folder_;
        options.environment = {{"PS1", "$ "}, {"HISTFILE", "/dev/null"}, {"SDL_AUDIODRIVER", "none"}};
        return options;
    }

    std::filesystem::path folder_;

public:
    EmulatedTerminal terminal;
};

struct Suspension {
    const char* name;
    std::function<void(Shell&)> suspend;
};

class SuspendWithJobControl : public ::testing::TestWithParam<Suspension> {};

// Suspended at the command menu in a window of 100 by 30, the window made
// 80 by 24 meanwhile, and resumed with fg: the board comes back whole in the
// smaller window, and the game plays on.
TEST_P(SuspendWithJobControl, ResumedInASmallerWindowTheBoardComesBackWhole) {
    const Centred large{30, 100};
    Shell shell(large.rows, large.columns);
    ASSERT_TRUE(shell.run("'" + std::string(LEXIBOX_BINARY) + "'")) << shell.terminal.screenText();
    const std::pair<std::string_view, std::string_view> logOn[] = {
        {" Instructions (Y/n)?: ", "n"}, {"How many rounds (1-25)? : ", "1\r"}, {"Sound Effects on (Y/n)? :", "n"},
        {"Player #1 Name...: ", "Ann\r"}, {"Player #2 Name...: ", "Bob\r"}, {" Press 'Q' to Re-Enter", "x"}};
    for (auto [question, answer] : logOn) {
        ASSERT_TRUE(shell.waitForText(question)) << shell.terminal.screenText();
        shell.terminal.send(answer);
    }
    ASSERT_TRUE(shell.waitForText("[R]oll")) << shell.terminal.screenText();
    const std::vector<ShownCell> board = pageAt(shell.terminal, large.top(), large.left(), 24);

    GetParam().suspend(shell);
    ASSERT_TRUE(shell.waitForText("Stopped")) << shell.terminal.screenText();
    const Centred small{24, 80};
    shell.terminal.resize(small.rows, small.columns);
    shell.terminal.send("fg\r");
    ASSERT_TRUE(shell.terminal.waitFor([&](const EmulatedTerminal& terminal) {
        return pageAt(terminal, small.top(), small.left(), 24) == board;
    })) << shell.terminal.screenText();

    shell.terminal.send("G");
    ASSERT_TRUE(shell.terminal.waitFor([](const EmulatedTerminal& terminal) {
        return showsAt(terminal, 14, 30, "Type in your guess: ");
    })) << shell.terminal.screenText();
    shell.terminal.send("cat\r");
    ASSERT_TRUE(shell.waitForText(" Press Any Key... ")) << shell.terminal.screenText();
    shell.terminal.send("x");
    ASSERT_TRUE(shell.run("echo status=$?")) << shell.terminal.screenText();
    EXPECT_TRUE(shell.waitForText("status=0")) << shell.terminal.screenText();
    shell.terminal.send("exit\r");
    EXPECT_TRUE(shell.terminal.waitForExit().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SuspendWithJobControl,
    ::testing::Values(Suspension{"CtrlZ", [](Shell& shell) { shell.terminal.send(keys::ControlZ); }},
                      Suspension{"SIGTSTP", [](Shell& shell) { kill(shell.game(), SIGTSTP); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc typed while the title slides, and N a moment later: two keys, not one
// Alt chord, however late the game reads them. Esc answers the title's
// question (the instructions, then), and N skips the rest of them.
TEST(TypeAhead, EscThenNDuringTheTitleSlideAreTwoKeys) {
    RunningGame game;
    ASSERT_TRUE(game.terminal.waitForText(" LEXIBOX  v1.0 ", support::kScreenWait)) << game.terminal.screenText();
    game.terminal.send(keys::Escape);
    std::this_thread::sleep_for(150ms);
    game.terminal.send("n");
    ASSERT_TRUE(game.waitForText("How many rounds (1-25)? : ")) << game.terminal.screenText();
    EXPECT_FALSE(game.terminal.contains("INSTRUCTIONS"));
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
}

// COLUMNS and LINES left in the environment by a shell say nothing about the
// window the game is in: its own size is the one that counts.
TEST(WindowSize, ColumnsAndLinesInTheEnvironmentDoNotOverrideTheWindow) {
    RunningGame game(std::string(support::kCatPuzzle), 25, 80, {{"COLUMNS", "20"}, {"LINES", "10"}});
    ASSERT_TRUE(game.waitForTextAt(23, 2, " Instructions (Y/n)?: ")) << game.terminal.screenText();
    EXPECT_FALSE(game.terminal.contains("needs a window"));
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
}

}  // namespace
}  // namespace lexibox
