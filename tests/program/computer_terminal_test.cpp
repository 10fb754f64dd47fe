// The built game against the computer in an emulated terminal: the person's
// keys sent as a terminal sends them, the computer's moves read back from the
// screen as it types them at its own pace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "program/running_game.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::EmulatedTerminal;

// Generous: the computer takes its time, and a loaded machine running a
// sanitizer build far longer.
constexpr auto kComputerWait = 20s;
constexpr auto kWholeGame = 180s;

// The game against the computer, started with the option that seats it.
class ComputerInTerminal : public support::RunningGame {
public:
    ComputerInTerminal(const std::string& puzzles, const std::string& option) : RunningGame(puzzles, {option}) {}

    using RunningGame::waitFor;
    // The condition, on a screen the game has stopped writing to.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kComputerWait) {
        return RunningGame::waitFor([&](const EmulatedTerminal&) { return condition(); }, timeout);
    }

    // Whose turn it is: the pop-up covers player 1's frame title, never player 2's.
    int playerUp() const { return shows(17, 34, " Player Up ") ? 2 : 1; }
    bool lastScoresUp() const { return shows(6, 32, " GAME OVER ! ") && shows(23, 5, " Press Any Key... "); }

    // The title, the log-on as player 1; player 2's name is the computer's to type.
    bool logOnAgainstTheComputer() {
        if (!answerTitle("n")) return false;
        if (!waitForText("How many rounds (1-25)? : ")) return false;
        terminal.send("1\r");
        if (!waitForText("Sound Effects on (Y/n)? :")) return false;
        terminal.send("n");
        if (!waitForText("Player #1 Name...: ")) return false;
        terminal.send("Ann\r");
        if (!waitFor([&] { return shows(17, 31, "Computer"); })) return false;
        if (!waitForText(" Press 'Q' to Re-Enter or any other key to continue... ")) return false;
        terminal.send("x");
        return true;
    }

    // Plays player 1, who rolls and names letters the answer lacks and
    // closes their own pop-ups, until `done` holds; the computer's turns
    // are left to it. False when the game stops answering.
    bool playMissingUntil(const std::function<bool()>& done, std::string_view misses) {
        auto deadline = std::chrono::steady_clock::now() + kWholeGame;
        while (std::chrono::steady_clock::now() < deadline) {
            bool mine = false;
            if (!waitFor([&] {
                    mine = menuUp(1) || (letterPromptUp() && shows(10, 34, " Player Up ")) ||
                           (popupUp() && playerUp() == 1);
                    return done() || mine;
                }))
                return false;
            if (done()) return true;
            if (menuUp(1)) {
                terminal.send("R");
                if (!waitFor([&] { return !menuUp(1); })) return false;
            } else if (letterPromptUp()) {
                terminal.send(std::string(1, misses[missed_++ % misses.size()]));
                if (!waitFor([&] { return !letterPromptUp() || popupUp(); })) return false;
            } else {
                terminal.send(" ");
                if (!waitFor([&] { return !popupUp(); })) return false;
            }
        }
        return false;
    }

private:
    std::size_t missed_ = 0;  // letters named so far, each once in a round
};

// Short rounds: the computer finds RAIN after a few letters.
constexpr const char* kRain = "Nature,Falls from clouds,RAIN\r\n";
constexpr std::string_view kNotInRain = "ZQXJKVWYFGBPUMLDHECOTS";

TEST(ComputerInTerminal, APersonAgainstTheComputerToTheWinner) {
    ComputerInTerminal game(kRain, "--computer=hard");
    termios before = game.terminal.initialModes();
    ASSERT_TRUE(game.logOnAgainstTheComputer()) << game.terminal.screenText();
    ASSERT_TRUE(game.waitFor([&] { return game.shows(18, 42, "Computer"); })) << game.terminal.screenText();

    ASSERT_TRUE(game.playMissingUntil([&] { return game.lastScoresUp(); }, kNotInRain)) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(8, 31, "Game Winner: Computer")) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(15, 26, "Ann")) << game.terminal.screenText();
    EXPECT_EQ(game.textAt(15, 52, 2), "$0") << game.terminal.screenText();
    game.terminal.send(" ");
    EXPECT_TRUE(game.exitedCleanly()) << game.terminal.screenText();
    EXPECT_TRUE(support::sameModes(before, game.terminal.currentModes()));
}

// RHYTHM holds none of the letters the computer names first, so its turn ends
// on a pop-up (that miss, or doubles), which goes on by itself.
TEST(ComputerInTerminal, ItsMessagesGoOnByThemselvesAndEscEndsTheGameAtItsMenu) {
    ComputerInTerminal game("Music,A beat,RHYTHM\r\n", "--computer=hard");
    ASSERT_TRUE(game.logOnAgainstTheComputer()) << game.terminal.screenText();
    bool itsPopup = false;
    ASSERT_TRUE(game.playMissingUntil(
        [&] {
            itsPopup = itsPopup || (game.popupUp() && game.playerUp() == 2);
            return itsPopup;
        },
        "ZQXJKVWFGBPU"))
        << game.terminal.screenText();
    // Nobody presses a key, and the turn comes back.
    ASSERT_TRUE(game.waitFor([&] { return !game.popupUp() && game.menuUp(1); }, 10s)) << game.terminal.screenText();

    // Player 1 misses again, and Esc at the computer's menu, while it thinks, ends the game.
    ASSERT_TRUE(game.playMissingUntil([&] { return game.menuUp(2); }, "ZQXJKVWFGBPU")) << game.terminal.screenText();
    game.terminal.send("\x1b");
    EXPECT_TRUE(game.exitedCleanly()) << game.terminal.screenText();
}

TEST(ComputerInTerminal, CtrlCEndsTheGameAtTheComputersLetterPrompt) {
    ComputerInTerminal game(kRain, "--computer");
    ASSERT_TRUE(game.logOnAgainstTheComputer()) << game.terminal.screenText();
    ASSERT_TRUE(game.playMissingUntil([&] { return game.letterPromptUp() && game.playerUp() == 2; }, kNotInRain))
        << game.terminal.screenText();
    game.terminal.send("\x03");
    EXPECT_TRUE(game.exitedCleanly()) << game.terminal.screenText();
}

TEST(ComputerInTerminal, TwoComputersPlayAWholeGameByThemselves) {
    ComputerInTerminal game(kRain, "--demo=hard");
    termios before = game.terminal.initialModes();
    // It answers the log-on itself, and names its two players.
    ASSERT_TRUE(game.waitFor([&] { return game.shows(11, 42, "Computer 1") && game.shows(18, 42, "Computer 2"); }))
        << game.terminal.screenText();
    ASSERT_TRUE(game.waitFor([&] { return game.lastScoresUp(); }, kWholeGame)) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(8, 31, "Game Winner: Computer ") || game.shows(8, 31, "Game Winner:  TIE ! "))
        << game.terminal.screenText();
    // The last score screen goes on by itself too, and the game ends.
    EXPECT_TRUE(game.exitedCleanly(30s)) << game.terminal.screenText();
    EXPECT_TRUE(support::sameModes(before, game.terminal.currentModes()));
}

TEST(ComputerInTerminal, AKeyEndsTheDemonstration) {
    ComputerInTerminal game(kRain, "--demo");
    ASSERT_TRUE(game.waitFor([&] { return game.menuUp(1) || game.menuUp(2); })) << game.terminal.screenText();
    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly()) << game.terminal.screenText();
}

TEST(ComputerOptions, AnUnknownLevelIsRefusedInOneLineNamingTheLevels) {
    for (std::string option : {"--computer=expert", "--computer=", "--computer=Hard", "--demo=medium"}) {
        support::CapturedRun run = support::runWithoutTerminal({LEXIBOX_BINARY, option});
        ASSERT_TRUE(WIFEXITED(run.status)) << option;
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << option;
        EXPECT_EQ(run.output, "") << option;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << option << ": " << run.errors;
        EXPECT_NE(run.errors.find("easy, fair, hard"), std::string::npos) << option << ": " << run.errors;
    }
    support::CapturedRun extra = support::runWithoutTerminal({LEXIBOX_BINARY, "--computer=hard", "more"});
    EXPECT_EQ(WEXITSTATUS(extra.status), 2);
    EXPECT_NE(extra.errors.find("\"more\""), std::string::npos) << extra.errors;

    support::CapturedRun help = support::runWithoutTerminal({LEXIBOX_BINARY, "--help"});
    EXPECT_NE(help.output.find("--computer[=LEVEL]"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("--demo[=LEVEL]"), std::string::npos) << help.output;
}

}  // namespace
}  // namespace lexibox
