#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lexibox {

namespace {

// What a fatal signal's handler needs to give the terminal back, all of it
// prepared beforehand in storage of its own.
struct GiveBack {
    char reset[1024] = {};
    std::size_t resetLength = 0;
    char cursorReset[64] = {};
    std::size_t cursorResetLength = 0;
    termios modes{};
    bool haveModes = false;
    int savedError = -1;
};
GiveBack giveBack;
volatile sig_atomic_t terminalOwned = 0;
volatile sig_atomic_t cursorStyled = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;

// Every signal whose default action ends the program (the real-time ones are
// added when the handlers go in, as their numbers are only known at run time).
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE,
                                 SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

// Signals that only ask the game to do something. They stay blocked except
// while the game rests in a wait, which they then end, so none can slip in
// between the last look and the rest and go unnoticed for the whole rest.
constexpr int kWaitSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

void giveBackFromHandler() {
    if (!terminalOwned) return;
    terminalOwned = 0;
    // A terminal that has hung up gets nothing written to it; the signal is
    // most likely the hang-up itself.
    if (terminalHungUp()) return;
    if (cursorStyled) writeAll(STDOUT_FILENO, {giveBack.cursorReset, giveBack.cursorResetLength});
    writeAll(STDOUT_FILENO, {giveBack.reset, giveBack.resetLength});
    if (giveBack.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &giveBack.modes);
    if (giveBack.savedError >= 0) dup2(giveBack.savedError, STDERR_FILENO);
}

extern "C" void onFatalSignal(int signal) {
    giveBackFromHandler();
    // The handler was installed with SA_RESETHAND, so this ends the program
    // with the signal's own default action (a core dump for a crash).
    raise(signal);
}

extern "C" void onStopSignal(int) { stopRequested = 1; }
extern "C" void onContinueSignal(int) { continued = 1; }

void copyInto(char* target, std::size_t capacity, std::size_t& length, std::string_view text) {
    length = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), length);
}

}  // namespace

bool terminalHungUp() {
    pollfd ends[2] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}};
    if (::poll(ends, 2, 0) <= 0) return false;
    for (const pollfd& end : ends) {
        if (end.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    }
    return false;
}

void writeAll(int descriptor, std::string_view bytes) {
    const char* at = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        ssize_t written = ::write(descriptor, at, length);
        if (written <= 0) return;
        at += written;
        length -= static_cast<std::size_t>(written);
    }
}

void TerminalSignals::holdWaitSignals() {
    sigset_t waitSignals;
    sigemptyset(&waitSignals);
    for (int number : kWaitSignals) sigaddset(&waitSignals, number);
    pthread_sigmask(SIG_BLOCK, &waitSignals, nullptr);
}

void TerminalSignals::keepModes() { giveBack.haveModes = tcgetattr(STDIN_FILENO, &giveBack.modes) == 0; }

void TerminalSignals::bringBackModes() {
    if (giveBack.haveModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &giveBack.modes);
}

void TerminalSignals::setAsideStandardError(int replacement) {
    std::fflush(stderr);
    giveBack.savedError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (replacement >= 0) {
        dup2(replacement, STDERR_FILENO);
        close(replacement);
    }
}

void TerminalSignals::bringBackStandardError(bool terminalThere) {
    if (giveBack.savedError < 0) return;
    if (terminalThere) dup2(giveBack.savedError, STDERR_FILENO);
    close(giveBack.savedError);
    giveBack.savedError = -1;
}

void TerminalSignals::install() {
    struct sigaction fatal {};
    fatal.sa_handler = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    std::vector<int> signals(std::begin(kFatalSignals), std::end(kFatalSignals));
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) signals.push_back(number);
    for (int number : signals) {
        struct sigaction previous {};
        if (sigaction(number, nullptr, &previous) != 0) continue;
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        if (sigaction(number, &fatal, nullptr) == 0) previousFatal_.emplace_back(number, previous);
    }

    struct sigaction flag {};
    sigemptyset(&flag.sa_mask);
    flag.sa_flags = SA_RESTART;
    flag.sa_handler = onStopSignal;
    sigaction(SIGTSTP, &flag, &previousStop_);
    flag.sa_handler = onContinueSignal;
    sigaction(SIGCONT, &flag, &previousContinue_);

    pthread_sigmask(SIG_SETMASK, nullptr, &previousMask_);
    holdWaitSignals();
    restMask_ = previousMask_;
    for (int number : kWaitSignals) sigdelset(&restMask_, number);
}

void TerminalSignals::uninstall() {
    for (const auto& [number, previous] : previousFatal_) sigaction(number, &previous, nullptr);
    previousFatal_.clear();
    sigaction(SIGTSTP, &previousStop_, nullptr);
    sigaction(SIGCONT, &previousContinue_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void TerminalSignals::prepareGiveBack(std::string_view reset, std::string_view cursorReset) {
    // A signal may land in the middle of an escape sequence curses is writing;
    // CAN ends that sequence before ours begin.
    constexpr char kCancel = '\x18';
    giveBack.reset[0] = kCancel;
    copyInto(giveBack.reset + 1, sizeof giveBack.reset - 1, giveBack.resetLength, reset);
    ++giveBack.resetLength;
    copyInto(giveBack.cursorReset, sizeof giveBack.cursorReset, giveBack.cursorResetLength, cursorReset);
}

void TerminalSignals::setOwned(bool owned) { terminalOwned = owned ? 1 : 0; }

void TerminalSignals::noteCursorStyled() { cursorStyled = 1; }

void TerminalSignals::resetCursorStyle() {
    if (cursorStyled) writeAll(STDOUT_FILENO, {giveBack.cursorReset, giveBack.cursorResetLength});
    cursorStyled = 0;
}

void TerminalSignals::admitWaitingSignals() {
    sigset_t waiting;
    if (sigpending(&waiting) == 0 && std::any_of(std::begin(kWaitSignals), std::end(kWaitSignals),
                                                 [&](int number) { return sigismember(&waiting, number) == 1; })) {
        sigset_t busy;
        pthread_sigmask(SIG_SETMASK, &restMask_, &busy);
        pthread_sigmask(SIG_SETMASK, &busy, nullptr);
    }
}

bool TerminalSignals::takeStopRequest() {
    if (!stopRequested) return false;
    stopRequested = 0;
    return true;
}

bool TerminalSignals::takeContinued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

void TerminalSignals::stopHere() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &standard, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    // The continue that ended the stop needs no redraw of its own: the
    // caller draws everything again anyway.
    continued = 0;
}

}  // namespace lexibox
