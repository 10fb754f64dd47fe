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

namespace lexibox {
namespace {

constexpr std::string_view kReset = "<reset>";
constexpr std::string_view kCursorReset = "<cursor>";
constexpr std::string_view kAlive = "<alive>";
constexpr std::string_view kOwnHandler = "<own>";

extern "C" void ownHandler(int) { writeAll(STDOUT_FILENO, kOwnHandler); }

struct SignalCase {
    const char* name;
    int raised;
    bool owned;
    bool cursorStyled = false;
    int ignoredAtStart = 0;  // a signal the program starts with ignored
    bool uninstalled = false;  // the handlers taken out again before the signal
    std::string written;  // what reached the terminal
    int endedBy = 0;      // the signal the child died of; 0: it went on and exited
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
    if (test.uninstalled) signal(test.raised, ownHandler);

    TerminalSignals signals;
    signals.keepModes();
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    signals.install();
    signals.prepareGiveBack(kReset, kCursorReset);
    signals.setOwned(test.owned);
    if (test.cursorStyled) signals.noteCursorStyled();
    if (test.uninstalled) signals.uninstall();
    raise(test.raised);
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
    bool gaveBack = test.owned && test.endedBy != 0 && !test.uninstalled;
    EXPECT_EQ((outcome.modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON), gaveBack);
}

const std::string kGiveBack = "\x18" + std::string(kReset);

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalGiveBack,
    ::testing::Values(
        SignalCase{"EndingSignalGivesBackThenEnds", SIGTERM, true, false, 0, false, kGiveBack, SIGTERM},
        SignalCase{"ChangedCursorShapeIsResetFirst", SIGQUIT, true, true, 0, false,
                   std::string(kCursorReset) + kGiveBack, SIGQUIT},
        SignalCase{"RealTimeSignalGivesBackToo", SIGRTMIN + 1, true, false, 0, false, kGiveBack, SIGRTMIN + 1},
        SignalCase{"NotOwnedWritesNothing", SIGTERM, false, false, 0, false, "", SIGTERM},
        SignalCase{"IgnoredAtStartStaysIgnored", SIGUSR1, true, false, SIGUSR1, false, std::string(kAlive), 0},
        SignalCase{"UninstallPutsBackTheHandlerThere", SIGUSR2, true, false, 0, true,
                   std::string(kOwnHandler) + std::string(kAlive), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
