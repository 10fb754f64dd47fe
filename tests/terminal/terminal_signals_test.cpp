// What a signal does to the terminal, without curses: each case runs in a
// child process on a pseudo-terminal of its own, so that the signal ends only
// the child, and the test reads what reached the terminal and its modes after.

#include "terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lexibox {
namespace {

constexpr std::string_view kReset = "<reset>";
constexpr std::string_view kCursorReset = "<cursor>";
constexpr std::string_view kAlive = "<alive>";
constexpr std::string_view kOwnHandler = "<own>";
constexpr std::string_view kRefused = "<refused>";

extern "C" void ownHandler(int) { writeAll(STDOUT_FILENO, kOwnHandler); }

// Recurses until the stack runs out; the handler then needs a stack of its own.
int overflowStack(int depth) {
    volatile char room[4096];
    room[0] = static_cast<char>(depth);
    return depth > 1'000'000'000 ? room[0] : overflowStack(depth + 1) + room[depth % 4096];
}

struct SignalCase {
    const char* name;
    int raised;  // 0: the stack overflows instead
    bool owned;
    bool cursorStyled = false;
    int ignoredAtStart = 0;  // a signal the program starts with ignored
    bool uninstalled = false;  // the handlers taken out again before the signal
    bool ownHandlerBefore = false;  // a handler of the program's own was there before
    bool installedTwice = false;
    std::string written;  // what reached the terminal
    int endedBy = 0;      // the signal the child died of; 0: it went on and exited
    bool modesBack = false;  // the give-back restored the modes
};

struct Outcome {
    std::string written;
    int status = 0;
    termios modes{};
};

// The child's work: it sets its terminal raw, as curses would, after the
// modes are kept for the give-back.
[[noreturn]] void runChild(const SignalCase& test, int terminal) {
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    close(terminal);
    // SIGQUIT's default dumps core, which the test has no use for.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (test.ignoredAtStart != 0) signal(test.ignoredAtStart, SIG_IGN);
    if (test.uninstalled || test.ownHandlerBefore) signal(test.raised, ownHandler);

    TerminalSignals signals;
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    termios raw = modes;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (!signals.install().empty()) _exit(3);
    if (test.installedTwice) {
        TerminalSignals second;
        if (!second.install().empty()) writeAll(STDOUT_FILENO, kRefused);
    }
    signals.prepareGiveBack(kReset, kCursorReset, &modes);
    signals.setOwned(test.owned);
    if (test.cursorStyled) signals.noteCursorStyled(true);
    if (test.uninstalled) signals.uninstall();
    if (test.raised == 0) {
        overflowStack(0);
    } else if (test.raised > 0) {
        raise(test.raised);
    }
    writeAll(STDOUT_FILENO, kAlive);
    _exit(0);
}

Outcome runOnTerminal(const SignalCase& test) {
    Outcome outcome;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return outcome;
    }
    pid_t child = fork();
    if (child == 0) {
        close(master);
        runChild(test, slave);
    }
    close(slave);
    // Everything the child writes, until its end closes the terminal.
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 10'000) <= 0) break;
        char bytes[256];
        ssize_t count = read(master, bytes, sizeof bytes);
        if (count <= 0) break;
        outcome.written.append(bytes, static_cast<std::size_t>(count));
    }
    // The terminal closes as the child ends, a moment before it can be
    // waited for. A child that hung is ended, so that the test fails instead
    // of waiting.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &outcome.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(child, SIGKILL);
            waitpid(child, &outcome.status, 0);
            ADD_FAILURE() << "the child did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tcgetattr(master, &outcome.modes);
    close(master);
    return outcome;
}

class SignalGiveBack : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalGiveBack, ReachesTheTerminalOnlyWhileTheProgramOwnsIt) {
    const SignalCase& test = GetParam();
    const Outcome outcome = runOnTerminal(test);
    EXPECT_EQ(outcome.written, test.written);
    if (test.endedBy == 0) {
        ASSERT_TRUE(WIFEXITED(outcome.status)) << "status " << outcome.status;
        EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
    } else {
        ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
        EXPECT_EQ(WTERMSIG(outcome.status), test.endedBy);
    }
    // The modes come back with the give-back and only with it.
    EXPECT_EQ((outcome.modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON), test.modesBack);
}

const std::string kGiveBack = "\x18" + std::string(kReset);

std::vector<SignalCase> signalCases() {
    const std::string giveBackThenOwn = kGiveBack + std::string(kOwnHandler) + std::string(kAlive);
    std::vector<SignalCase> cases = {
        {.name = "EndingSignalGivesBackThenEnds", .raised = SIGTERM, .owned = true, .written = kGiveBack,
         .endedBy = SIGTERM, .modesBack = true},
        {.name = "ChangedCursorShapeIsResetFirst", .raised = SIGQUIT, .owned = true, .cursorStyled = true,
         .written = std::string(kCursorReset) + kGiveBack, .endedBy = SIGQUIT, .modesBack = true},
        {.name = "RealTimeSignalGivesBackToo", .raised = SIGRTMIN + 1, .owned = true, .written = kGiveBack,
         .endedBy = SIGRTMIN + 1, .modesBack = true},
        {.name = "NotOwnedWritesNothing", .raised = SIGTERM, .owned = false, .written = "", .endedBy = SIGTERM},
        {.name = "IgnoredAtStartStaysIgnored", .raised = SIGUSR1, .owned = true, .ignoredAtStart = SIGUSR1,
         .written = std::string(kAlive)},
        {.name = "UninstallPutsBackTheHandlerThere", .raised = SIGUSR2, .owned = true, .uninstalled = true,
         .written = std::string(kOwnHandler) + std::string(kAlive)},
        // A second installer at once is turned away; the first keeps working.
        {.name = "SecondInstallIsRefused", .raised = SIGTERM, .owned = true, .installedTwice = true,
         .written = std::string(kRefused) + kGiveBack, .endedBy = SIGTERM, .modesBack = true},
        // The terminal goes back first, then the handler that was there runs,
        // as a sanitizer's does to write its report; when it comes back the
        // program goes on.
        {.name = "HandlerThereBeforeRunsAfterTheGiveBack", .raised = SIGUSR1, .owned = true,
         .ownHandlerBefore = true, .written = giveBackThenOwn, .modesBack = true},
    };
#if !defined(__SANITIZE_ADDRESS__)
    // The handler runs on a stack of its own, so even an overflow gives the
    // terminal back. (Under the address sanitizer its own handler comes after
    // ours and writes a report; the probe's test reads that report.)
    cases.push_back({.name = "StackOverflowGivesBackToo", .raised = 0, .owned = true, .written = kGiveBack,
                     .endedBy = SIGSEGV, .modesBack = true});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalGiveBack, ::testing::ValuesIn(signalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
