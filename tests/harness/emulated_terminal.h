#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/vterm_screen.h"

namespace lexibox::support {

using namespace std::chrono_literals;

// Bytes an xterm sends for the keys the game knows, in the cursor-key mode
// that curses switches on (application mode).
namespace keys {
inline constexpr std::string_view F1 = "\x1bOP", F2 = "\x1bOQ", F10 = "\x1b[21~", F11 = "\x1b[23~", F12 = "\x1b[24~";
inline constexpr std::string_view Up = "\x1bOA", Down = "\x1bOB", Right = "\x1bOC", Left = "\x1bOD";
inline constexpr std::string_view Home = "\x1bOH", End = "\x1bOF";
inline constexpr std::string_view Insert = "\x1b[2~", Delete = "\x1b[3~", PageUp = "\x1b[5~", PageDown = "\x1b[6~";
inline constexpr std::string_view Enter = "\r", Escape = "\x1b", Tab = "\t";
inline constexpr std::string_view Backspace = "\x7f", ControlH = "\x08", ControlC = "\x03", ControlZ = "\x1a";
}  // namespace keys

struct TerminalOptions {
    std::vector<std::string> arguments;  // the program first
    std::string terminalType = "xterm-256color";
    int rows = 25;
    int columns = 80;
    // Added to (or replacing) the test's own environment; TERM and LANG are set
    // from terminalType and C.UTF-8 unless given here.
    std::vector<std::pair<std::string, std::string>> environment;
    std::filesystem::path workingDirectory;  // empty: the test's own
    // Runs the program as the child of a session leader that ignores hang-ups,
    // as under a login shell that does: a hang-up then reaches the program
    // only through the terminal itself, never as SIGHUP.
    bool belowShell = false;
};

// A program running in a pseudo-terminal whose output drives a VtermScreen,
// so a test can type at it as a terminal would and read the screen back cell
// by cell with colours.
class EmulatedTerminal {
public:
    explicit EmulatedTerminal(TerminalOptions options);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    // Types the bytes; output that arrives while they are being taken in is read
    // into the screen, so a paste of any length goes through.
    void send(std::string_view bytes);
    // Reads whatever the program has written, waiting up to `wait` for the first byte.
    void pump(std::chrono::milliseconds wait = 0ms);
    // Pumps until the condition holds; false when the time runs out first.
    bool waitFor(const std::function<bool(const EmulatedTerminal&)>& condition, std::chrono::milliseconds timeout = 5s);
    bool waitForText(std::string_view utf8, std::chrono::milliseconds timeout = 5s);
    // Pumps until the program has written nothing for `quiet`.
    void settle(std::chrono::milliseconds quiet = 150ms, std::chrono::milliseconds timeout = 5s);

    // Rows and columns counted from 1.
    ScreenCell cell(int row, int column) const { return screen_.cell(row, column); }
    std::string rowText(int row) const { return screen_.rowText(row); }  // UTF-8, trailing blanks kept
    std::string screenText() const;      // all rows, one line each
    bool contains(std::string_view utf8) const;
    CursorView cursor() const { return screen_.cursor(); }
    int rows() const { return screen_.rows(); }
    int columns() const { return screen_.columns(); }
    int bells() const { return screen_.bells(); }

    void resize(int rows, int columns);
    std::size_t bytesReceived() const { return bytesReceived_; }
    void resetByteCount() { bytesReceived_ = 0; }

    pid_t pid() const { return pid_; }
    // The program itself: pid(), or the shell's child when it runs below one.
    pid_t programPid() const;
    // Closes the terminal's side, as a dropped connection or a closed window
    // does; nothing can be typed or read back afterwards.
    void hangUp();
    void signal(int number);
    bool running();
    // The wait status once the program has ended (waits up to `timeout`).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 5s);
    const rusage& usage() const { return usage_; }

    // The pseudo-terminal's modes as the program found them, and as they are now.
    const termios& initialModes() const { return initialModes_; }
    termios currentModes() const;

private:
    void feed(const char* bytes, std::size_t length);
    void reap(bool block);

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    rusage usage_{};
    termios initialModes_{};
    VtermScreen screen_;
    std::size_t bytesReceived_ = 0;
};

// True when the two sets of terminal modes agree in every flag and control character.
bool sameModes(const termios& a, const termios& b);
std::string describeModes(const termios& modes);

// A program run with no terminal at all: standard input from /dev/null and the
// two outputs captured; started in `folder` when one is given.
struct CapturedRun {
    int status = -1;  // the wait status
    std::string output;
    std::string errors;
};
CapturedRun runWithoutTerminal(const std::vector<std::string>& arguments, const std::string& folder = {});

}  // namespace lexibox::support
