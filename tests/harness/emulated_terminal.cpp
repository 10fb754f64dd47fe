#include "harness/emulated_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace lexibox::support {

namespace {

using Clock = std::chrono::steady_clock;

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void outputToProgram(const char* bytes, std::size_t length, void* user) {
    writeAll(*static_cast<int*>(user), std::string_view(bytes, length));
}

std::vector<std::string> environmentFor(const TerminalOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        std::string name = text.substr(0, equals);
        if (name == "COLUMNS" || name == "LINES" || name.rfind("LC_", 0) == 0 || name == "TMUX") continue;
        variables[name] = text.substr(equals + 1);
    }
    variables["TERM"] = options.terminalType;
    variables["LANG"] = "C.UTF-8";
    for (const auto& [name, value] : options.environment) variables[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(TerminalOptions options) : screen_(options.rows, options.columns) {
    if (options.arguments.empty()) throw std::invalid_argument("no program to run");
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &initialModes_);

    std::vector<std::string> environment = environmentFor(options);
    std::vector<char*> argumentPointers;
    for (auto& argument : options.arguments) argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    std::vector<char*> environmentPointers;
    for (auto& entry : environment) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    std::string directory = options.workingDirectory.string();
    bool belowShell = options.belowShell;

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The slave keeps its close-on-exec flag off in the child: login_tty
        // makes it the controlling terminal and standard input, output and error.
        int child = dup(slave_);
        // Only the test holds the terminal's side: a process below it that
        // kept a copy would keep the terminal from ever hanging up.
        close(master_);
        close(slave_);
        login_tty(child);
        // The crashes some tests provoke leave no core files behind.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        if (belowShell) {
            ::signal(SIGHUP, SIG_IGN);
            pid_t program = fork();
            if (program == 0) {
                ::signal(SIGHUP, SIG_DFL);
                execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
                _exit(127);
            }
            int status = 0;
            while (program > 0 && waitpid(program, &status, 0) < 0 && errno == EINTR) {
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
        _exit(127);
    }
    // The parent keeps its slave open for the whole run: the kernel resets
    // a pseudo-terminal's modes when its last slave closes, and the modes must
    // still be there to read after the program has ended.
    int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    screen_.answerWith(outputToProgram, &master_);
}

EmulatedTerminal::~EmulatedTerminal() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void EmulatedTerminal::feed(const char* bytes, std::size_t length) {
    bytesReceived_ += length;
    screen_.feed(std::string_view(bytes, length));
}

void EmulatedTerminal::send(std::string_view bytes) {
    // A long paste fills the terminal's input queue while the program may be
    // held up writing to a full output queue; reading its output meanwhile
    // keeps both moving instead of waiting on each other for ever.
    while (!bytes.empty()) {
        ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return;
            pump(1ms);
            continue;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void EmulatedTerminal::pump(std::chrono::milliseconds wait) {
    pollfd watch{master_, POLLIN, 0};
    int timeout = static_cast<int>(wait.count());
    char buffer[65536];
    while (::poll(&watch, 1, timeout) > 0) {
        ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) break;
        feed(buffer, static_cast<std::size_t>(got));
        timeout = 0;
    }
    reap(false);
}

bool EmulatedTerminal::waitFor(const std::function<bool(const EmulatedTerminal&)>& condition, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    pump();
    while (!condition(*this)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return false;
        pump(std::min(left, std::chrono::milliseconds(20)));
    }
    return true;
}

bool EmulatedTerminal::waitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
    std::string wanted(utf8);
    return waitFor([&](const EmulatedTerminal& terminal) { return terminal.contains(wanted); }, timeout);
}

void EmulatedTerminal::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        std::size_t before = bytesReceived_;
        pump(quiet);
        if (bytesReceived_ == before) return;
    }
}

std::string EmulatedTerminal::screenText() const {
    std::string text;
    for (int row = 1; row <= rows(); ++row) text += rowText(row) + "\n";
    return text;
}

bool EmulatedTerminal::contains(std::string_view utf8) const {
    for (int row = 1; row <= rows(); ++row) {
        if (rowText(row).find(utf8) != std::string::npos) return true;
    }
    return false;
}

void EmulatedTerminal::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    screen_.resize(rows, columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

pid_t EmulatedTerminal::programPid() const {
    std::ifstream children("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
    pid_t child = 0;
    if (children >> child) return child;
    return pid_;
}

void EmulatedTerminal::hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void EmulatedTerminal::signal(int number) {
    if (pid_ > 0 && !status_) kill(pid_, number);
}

void EmulatedTerminal::reap(bool block) {
    if (status_ || pid_ <= 0) return;
    int status = 0;
    pid_t done = wait4(pid_, &status, block ? 0 : WNOHANG, &usage_);
    if (done == pid_) status_ = status;
}

bool EmulatedTerminal::running() {
    reap(false);
    return !status_;
}

std::optional<int> EmulatedTerminal::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!status_ && Clock::now() < deadline) pump(10ms);
    pump();
    return status_;
}

termios EmulatedTerminal::currentModes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string describeModes(const termios& modes) {
    std::ostringstream text;
    text << std::hex << "iflag=" << modes.c_iflag << " oflag=" << modes.c_oflag << " cflag=" << modes.c_cflag
         << " lflag=" << modes.c_lflag << " cc=";
    for (cc_t character : modes.c_cc) text << static_cast<int>(character) << ',';
    return text.str();
}

CapturedRun runWithoutTerminal(const std::vector<std::string>& arguments, const std::string& folder) {
    int output[2], errors[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> copies = arguments;
    std::vector<char*> pointers;
    for (auto& argument : copies) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        dup2(output[1], 1);
        dup2(errors[1], 2);
        // No controlling terminal either, as under a CI runner.
        setsid();
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    CapturedRun run;
    pollfd watch[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    while (open > 0 && ::poll(watch, 2, 10'000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (watch[i].fd < 0 || !(watch[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t got = ::read(watch[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(watch[i].fd);
                watch[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    for (auto& entry : watch) {
        if (entry.fd >= 0) close(entry.fd);
    }
    waitpid(pid, &run.status, 0);
    return run;
}

}  // namespace lexibox::support
