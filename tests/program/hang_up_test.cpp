// A terminal that goes away under the game, as when a connection drops or a
// window is closed, with the shell above the game living on or the game
// leading its own session: the game ends at once from wherever it waits, with
// the status of its own end, instead of spinning on a terminal that is gone or
// dying of the hang-up's signal.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "program/running_game.h"

namespace lexibox::support {
namespace {

using namespace std::chrono_literals;

// The game has a second to be gone; it takes far less.
constexpr auto kGoneWithin = 1s;
// Processor time the game may use between the hang-up and its end.
constexpr double kMomentOfProcessor = 0.2;

// Processor seconds a running process has used, from /proc.
double processorSecondsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // After the name come the state (field 3) and more, up to utime and stime (14 and 15).
    std::istringstream fields(text.substr(close + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

struct HangUpCase {
    const char* name;
    bool belowShell;  // false: the game leads its own session and gets SIGHUP
    std::function<bool(RunningGame&)> reachTheWait;
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, EndsTheGameAtOnceWithoutSpinning) {
    RunningGame game(std::string(kCatPuzzle), 25, 80, "xterm-256color", {}, GetParam().belowShell);
    ASSERT_TRUE(GetParam().reachTheWait(game)) << game.terminal.screenText();
    pid_t program = game.terminal.programPid();
    double usedBefore = processorSecondsOf(program);

    auto hungUp = std::chrono::steady_clock::now();
    game.terminal.hangUp();
    auto status = game.waitForExit(kGoneWithin);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - hungUp);
    ASSERT_TRUE(status.has_value()) << "still running " << took.count() << " ms after the hang-up";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const rusage& usage = game.terminal.usage();
    double usedAfter = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime) - usedBefore;
    EXPECT_LT(usedAfter, kMomentOfProcessor) << "processor seconds used after the hang-up";
}

bool atTheWordGuess(RunningGame& game, const LogOn& answers = {}) {
    if (!game.startRound(answers)) return false;
    game.terminal.send("G");
    return game.waitFor([&](const EmulatedTerminal&) { return game.guessFieldUp(); });
}

// The right answer typed with sound on: its reveal sounds tones and a tune for seconds.
bool duringTheRevealTones(RunningGame& game) {
    LogOn soundOn;
    soundOn.sound = "y";
    if (!atTheWordGuess(game, soundOn)) return false;
    game.terminal.send("CAT\r");
    game.terminal.settle(100ms);
    return game.terminal.running();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HangUp,
    ::testing::Values(
        HangUpCase{"AtTheLogOn", true,
                   [](RunningGame& game) {
                       return game.answerTitle("n") && game.waitForText("How many rounds (1-25)? : ");
                   }},
        HangUpCase{"AtTheCommandMenu", true, [](RunningGame& game) { return game.startRound(); }},
        HangUpCase{"InTheWordGuess", true, [](RunningGame& game) { return atTheWordGuess(game); }},
        HangUpCase{"DuringTheRevealTones", true, duringTheRevealTones},
        HangUpCase{"AtTheCommandMenuAsSessionLeader", false, [](RunningGame& game) { return game.startRound(); }},
        HangUpCase{"DuringTheRevealTonesAsSessionLeader", false, duringTheRevealTones}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox::support
