#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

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
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t givenBack = 0;
std::atomic<bool> anyInstalled{false};

// The handlers that were in place before ours, by signal number. They are
// written before ours go in and left alone while ours are in.
struct sigaction previousHandler[NSIG];

// Every signal whose default action ends the program (the real-time ones are
// added when the handlers go in, as their numbers are only known at run time).
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE,
                                 SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

// Signals that only ask the game to do something. They stay blocked except
// while the game rests in a wait, which they then end, so none can slip in
// between the last look and the rest and go unnoticed for the whole rest.
constexpr int kWaitSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// Room for the handlers, and for a sanitizer's report written from one of
// them after a stack overflow.
constexpr std::size_t kHandlerStack = 256 * 1024;

// True when the handler ran for a fault of the instruction itself, which runs
// again, and faults again, when the handler returns.
bool faultOfTheInstruction(int signal, const siginfo_t* info) {
    return info != nullptr && info->si_code > 0 &&
           (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
}

// Gives the terminal back once; true when it did.
bool giveBackFromHandler() {
    if (!terminalOwned) return false;
    terminalOwned = 0;
    // A terminal that has hung up gets nothing written to it.
    if (terminalHungUp()) return false;
    if (cursorStyled) writeAll(STDOUT_FILENO, {giveBack.cursorReset, giveBack.cursorResetLength});
    writeAll(STDOUT_FILENO, {giveBack.reset, giveBack.resetLength});
    if (giveBack.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &giveBack.modes);
    if (giveBack.savedError >= 0) dup2(giveBack.savedError, STDERR_FILENO);
    return true;
}

extern "C" void onFatalSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const struct sigaction& previous = previousHandler[signal];
    const bool previousIsDefault = !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_DFL;
    // The terminal has gone: the game ends as its own end would, at once,
    // writing nothing.
    if (signal == SIGHUP && previousIsDefault && terminalHungUp()) _exit(0);
    const bool gaveBack = giveBackFromHandler();
    if (!previousIsDefault) {
        if (previous.sa_flags & SA_SIGINFO) {
            previous.sa_sigaction(signal, info, context);
        } else {
            previous.sa_handler(signal);
        }
        // The handler before came back, so the program goes on, and takes
        // the terminal again at its next look.
        if (gaveBack) givenBack = 1;
        errno = savedErrno;
        return;
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // A fault comes again as the handler returns, now with its default action
    // (a core dump at the fault itself); any other signal is raised again.
    if (!faultOfTheInstruction(signal, info)) raise(signal);
    errno = savedErrno;
}

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer ends the program after its report without any signal; the
// terminal goes back all the same.
extern "C" void onSanitizerDeath() { giveBackFromHandler(); }
#endif

extern "C" void onResize(int) { resized = 1; }
extern "C" void onStopSignal(int) { stopRequested = 1; }
extern "C" void onContinueSignal(int) { continued = 1; }

void copyInto(char* target, std::size_t capacity, std::size_t& length, std::string_view text) {
    length = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), length);
}

bool takeFlag(volatile sig_atomic_t& flag) {
    if (!flag) return false;
    flag = 0;
    return true;
}

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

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
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        at += written;
        length -= static_cast<std::size_t>(written);
    }
}

TerminalSignals::~TerminalSignals() {
    if (installed_) uninstall();
}

bool TerminalSignals::holdWaitSignals() {
    sigset_t waitSignals;
    sigemptyset(&waitSignals);
    for (int number : kWaitSignals) sigaddset(&waitSignals, number);
    return pthread_sigmask(SIG_BLOCK, &waitSignals, nullptr) == 0;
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
    std::fflush(stderr);
    if (terminalThere) dup2(giveBack.savedError, STDERR_FILENO);
    close(giveBack.savedError);
    giveBack.savedError = -1;
}

std::string TerminalSignals::install() {
    if (installed_ || anyInstalled.exchange(true)) return "the terminal is in use by another session of this program";
    installed_ = true;
    auto fail = [this](const char* what) {
        std::string reason = failure(what);
        uninstall();
        return reason;
    };

    if (pthread_sigmask(SIG_SETMASK, nullptr, &previousMask_) != 0) {
        installed_ = false;
        anyInstalled = false;
        return failure("pthread_sigmask");
    }
    // A stack of the handlers' own, unless one as large is there already (a
    // sanitizer's, say).
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0) return fail("sigaltstack");
    previousStack_ = current;
    if ((current.ss_flags & SS_DISABLE) || current.ss_size < kHandlerStack) {
        void* stack = mmap(nullptr, kHandlerStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stack == MAP_FAILED) return fail("mmap");
        stack_ = stack;
        stackSize_ = kHandlerStack;
        stack_t ours{};
        ours.ss_sp = stack_;
        ours.ss_size = stackSize_;
        if (sigaltstack(&ours, nullptr) != 0) return fail("sigaltstack");
    }

    if (!holdWaitSignals()) return fail("pthread_sigmask");
    restMask_ = previousMask_;
    for (int number : kWaitSignals) sigdelset(&restMask_, number);

    std::vector<int> fatal(std::begin(kFatalSignals), std::end(kFatalSignals));
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) fatal.push_back(number);
    struct sigaction handler {};
    handler.sa_sigaction = onFatalSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER | SA_RESTART;
    for (int number : fatal) {
        struct sigaction previous {};
        if (sigaction(number, nullptr, &previous) != 0) return fail("sigaction");
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        previousHandler[number] = previous;
        if (sigaction(number, &handler, nullptr) != 0) return fail("sigaction");
        previous_.emplace_back(number, previous);
    }

    struct sigaction flag {};
    sigemptyset(&flag.sa_mask);
    flag.sa_flags = SA_RESTART | SA_ONSTACK;
    const std::pair<int, void (*)(int)> flags[] = {
        {SIGWINCH, onResize}, {SIGTSTP, onStopSignal}, {SIGCONT, onContinueSignal}};
    for (const auto& [number, function] : flags) {
        flag.sa_handler = function;
        struct sigaction previous {};
        if (sigaction(number, &flag, &previous) != 0) return fail("sigaction");
        previous_.emplace_back(number, previous);
    }
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    return {};
}

void TerminalSignals::uninstall() {
    if (!installed_) return;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(nullptr);
#endif
    for (auto entry = previous_.rbegin(); entry != previous_.rend(); ++entry) {
        sigaction(entry->first, &entry->second, nullptr);
    }
    previous_.clear();
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    if (stack_ != nullptr) {
        stack_t back = previousStack_;
        if (back.ss_flags & SS_DISABLE) back = stack_t{nullptr, SS_DISABLE, 0};
        sigaltstack(&back, nullptr);
        munmap(stack_, stackSize_);
        stack_ = nullptr;
    }
    installed_ = false;
    anyInstalled = false;
}

void TerminalSignals::prepareGiveBack(std::string_view reset, std::string_view cursorReset, const termios* modes) {
    // A signal may land in the middle of an escape sequence the game is
    // writing; CAN ends that sequence before ours begin.
    constexpr char kCancel = '\x18';
    giveBack.reset[0] = kCancel;
    copyInto(giveBack.reset + 1, sizeof giveBack.reset - 1, giveBack.resetLength, reset);
    ++giveBack.resetLength;
    copyInto(giveBack.cursorReset, sizeof giveBack.cursorReset, giveBack.cursorResetLength, cursorReset);
    giveBack.haveModes = modes != nullptr;
    if (modes != nullptr) giveBack.modes = *modes;
}

void TerminalSignals::setOwned(bool owned) { terminalOwned = owned ? 1 : 0; }

void TerminalSignals::noteCursorStyled(bool styled) { cursorStyled = styled ? 1 : 0; }

void TerminalSignals::admitWaitingSignals() {
    sigset_t waiting;
    if (sigpending(&waiting) != 0) return;
    if (std::any_of(std::begin(kWaitSignals), std::end(kWaitSignals),
                    [&](int number) { return sigismember(&waiting, number) == 1; })) {
        sigset_t busy;
        if (pthread_sigmask(SIG_SETMASK, &restMask_, &busy) == 0) pthread_sigmask(SIG_SETMASK, &busy, nullptr);
    }
}

bool TerminalSignals::takeResized() { return takeFlag(resized); }
bool TerminalSignals::takeStopRequest() { return takeFlag(stopRequested); }
bool TerminalSignals::takeContinued() { return takeFlag(continued); }
bool TerminalSignals::takeGivenBack() { return takeFlag(givenBack); }

void TerminalSignals::stopHere() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ours {};
    if (sigaction(SIGTSTP, &standard, &ours) != 0) return;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    if (pthread_sigmask(SIG_UNBLOCK, &stop, nullptr) == 0) {
        raise(SIGTSTP);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    }
    sigaction(SIGTSTP, &ours, nullptr);
    // The continue that ended the stop needs no redraw of its own: the
    // caller draws everything again anyway.
    continued = 0;
}

}  // namespace lexibox
