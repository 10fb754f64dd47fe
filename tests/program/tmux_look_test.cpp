// The game inside tmux, as players run it, with the TERM tmux gives and with
// one borrowed from the terminal outside (xterm-256color, as many shell set-ups
// leave it): each screen, as tmux holds it, is the one the game draws.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program/running_game.h"
#include "support/case_names.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::CapturedRun;
using support::EmulatedTerminal;
using support::pcColourOfIndex;
using support::runWithoutTerminal;
using support::ScreenCell;

constexpr const char* kTmux = "/usr/bin/tmux";
constexpr int kRows = 25, kColumns = 80;

using Screen = std::vector<std::vector<ScreenCell>>;

// The background of a cell the capture leaves out.
constexpr int kUntold = -3;

// The characters a terminal shows for the letters of its line-drawing set.
char32_t lineDrawingGlyph(char letter) {
    switch (letter) {
        case 'q': return U'\u2500';
        case 'x': return U'\u2502';
        case 'l': return U'\u250C';
        case 'k': return U'\u2510';
        case 'm': return U'\u2514';
        case 'j': return U'\u2518';
        case 't': return U'\u251C';
        case 'u': return U'\u2524';
        case 'w': return U'\u252C';
        case 'v': return U'\u2534';
        case 'n': return U'\u253C';
        default: return static_cast<unsigned char>(letter);
    }
}

// Reads what capture-pane -e -N prints: text with its colours as SGR
// sequences, and the line-drawing set between SO and SI. The cells an erase
// left at the end of a row are not printed at all: they are blanks of a
// background the capture does not tell.
Screen parseCapture(const std::string& text) {
    Screen screen;
    std::vector<ScreenCell> row;
    ScreenCell pen;
    bool lineDrawing = false;
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n') {
            ScreenCell erased;
            erased.background = kUntold;
            row.resize(kColumns, erased);
            screen.push_back(row);
            row.clear();
            ++at;
        } else if (byte == 0x0E || byte == 0x0F) {
            lineDrawing = byte == 0x0E;
            ++at;
        } else if (byte == 0x1B && at + 1 < text.size() && text[at + 1] == '[') {
            std::size_t end = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", at + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') {
                std::vector<int> parameters;
                std::string parameter;
                for (char character : text.substr(at + 2, end - at - 2) + ";") {
                    if (character == ';' || character == ':') {
                        parameters.push_back(parameter.empty() ? 0 : std::stoi(parameter));
                        parameter.clear();
                    } else {
                        parameter += character;
                    }
                }
                for (std::size_t k = 0; k < parameters.size(); ++k) {
                    int value = parameters[k];
                    if (value == 0) pen = ScreenCell{};
                    if (value == 1) pen.bold = true;
                    if (value == 5) pen.blink = true;
                    if (value == 22) pen.bold = false;
                    if (value == 25) pen.blink = false;
                    if (value == 39) pen.foreground = -1;
                    if (value == 49) pen.background = -1;
                    if (value >= 30 && value <= 37) pen.foreground = pcColourOfIndex(value - 30);
                    if (value >= 40 && value <= 47) pen.background = pcColourOfIndex(value - 40);
                    if (value >= 90 && value <= 97) pen.foreground = pcColourOfIndex(value - 90 + 8);
                    if (value >= 100 && value <= 107) pen.background = pcColourOfIndex(value - 100 + 8);
                    if ((value == 38 || value == 48) && k + 2 < parameters.size() && parameters[k + 1] == 5) {
                        int colour = pcColourOfIndex(parameters[k + 2]);
                        (value == 38 ? pen.foreground : pen.background) = colour;
                        k += 2;
                    }
                }
            }
            at = end + 1;
        } else {
            std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            char32_t character = byte < 0x80 ? byte : byte & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            for (std::size_t k = 1; k < length && at + k < text.size(); ++k) {
                character = (character << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
            }
            ScreenCell cell = pen;
            cell.character = lineDrawing && character < 0x80 ? lineDrawingGlyph(static_cast<char>(character)) : character;
            row.push_back(cell);
            at += length;
        }
    }
    if (!row.empty()) screen.push_back(row);
    return screen;
}

// A tmux server of the test's own, with no configuration, ended with the test.
// It runs in the foreground as the test's child, killed by the system when the
// test goes, however it goes (a crash, a timeout's kill): a daemon would
// outlive it, and the game in it with it.
class TmuxServer {
public:
    TmuxServer() : folder_(support::makeTemporaryFolder()), socket_(folder_ / "socket") {
        std::filesystem::create_directory(folder_ / "game");
        std::ofstream(folder_ / "game" / "kestro.one", std::ios::binary) << support::kCatPuzzle;
        const pid_t test = getpid();
        server_ = fork();
        if (server_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != test) _exit(1);
            int nothing = open("/dev/null", O_RDWR);
            dup2(nothing, 0);
            dup2(nothing, 1);
            dup2(nothing, 2);
            setsid();
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(kTmux, kTmux, "-D", "-S", socket_.c_str(), "-f", "/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        auto deadline = std::chrono::steady_clock::now() + support::kScreenWait;
        while (!std::filesystem::exists(socket_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
    }
    ~TmuxServer() {
        tmux({"kill-server"});
        if (server_ > 0) {
            kill(server_, SIGKILL);
            waitpid(server_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    CapturedRun tmux(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"/usr/bin/env", "LC_ALL=C.UTF-8", kTmux, "-S", socket_.string(), "-f",
                                            "/dev/null"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runWithoutTerminal(command);
    }
    // The game in a window of its own, with `type` as its TERM.
    bool start(const std::string& type) {
        std::string game = "env TERM=" + type + " LANG=C.UTF-8 SDL_AUDIODRIVER=none '" + LEXIBOX_BINARY + "'";
        CapturedRun run = tmux({"new-session", "-d", "-s", "game", "-x", std::to_string(kColumns), "-y",
                                std::to_string(kRows), "-c", (folder_ / "game").string(), game});
        return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    }
    void send(const std::string& keys) { tmux({"send-keys", "-t", "game", "-l", keys}); }
    void sendKey(const std::string& name) { tmux({"send-keys", "-t", "game", name}); }
    Screen capture() { return parseCapture(tmux({"capture-pane", "-t", "game", "-p", "-e", "-N"}).output); }
    // The screen once `text` is on it and tmux has held it still a moment.
    bool waitForText(std::string_view text) {
        auto deadline = std::chrono::steady_clock::now() + support::kScreenWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (textOf(capture()).find(text) != std::string::npos) {
                std::this_thread::sleep_for(support::kQuiet * 2);
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    static std::string textOf(const Screen& screen) {
        std::string text;
        for (const auto& row : screen) {
            for (const ScreenCell& cell : row) text += cell.character < 0x80 ? static_cast<char>(cell.character) : '?';
            text += '\n';
        }
        return text;
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path socket_;
    pid_t server_ = -1;
};

// Where the two screens differ, as a player would see it, or nothing.
std::string difference(const Screen& tmux, const EmulatedTerminal& expected) {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            ScreenCell want = expected.cell(row, column).look();
            ScreenCell got;
            if (row <= static_cast<int>(tmux.size()) && column <= static_cast<int>(tmux[row - 1].size())) {
                got = tmux[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].look();
            }
            const bool ink = want.character != U' ';
            if (got.character != want.character || (got.background != kUntold && got.background != want.background) ||
                got.blink != want.blink || (ink && (got.foreground != want.foreground || got.bold != want.bold))) {
                auto describe = [](const ScreenCell& cell) {
                    return "U+" + std::to_string(cell.character) + " fg " + std::to_string(cell.foreground) + " bg " +
                           std::to_string(cell.background) + (cell.blink ? " blink" : "");
                };
                return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": " + describe(got) +
                       " instead of " + describe(want) + "\n" + expected.rowText(row);
            }
        }
    }
    return {};
}

class BoardInTmux : public ::testing::TestWithParam<const char*> {};

TEST_P(BoardInTmux, EveryScreenIsTheOneTheGameDraws) {
    if (access(kTmux, X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
    // What the screens are: the same game with the same TERM in an emulated
    // terminal that is what the type says it is.
    support::RunningGame reference(std::string(support::kCatPuzzle), kRows, kColumns, GetParam());
    TmuxServer tmux;
    ASSERT_TRUE(tmux.start(GetParam()));

    struct Step {
        std::string_view shown;  // the screen to compare, once this is on it
        std::string keys;
        bool enter;
    };
    const Step steps[] = {{" Instructions (Y/n)?: ", "y", false},
                          {"INSTRUCTIONS:", "n", false},
                          {"How many rounds (1-25)? : ", "1", true},
                          {"Sound Effects on (Y/n)? :", "n", false},
                          {"Player #1 Name...: ", "Ann", true},
                          {"Player #2 Name...: ", "Bob", true},
                          {" Press 'Q' to Re-Enter", "x", false},
                          {"[R]oll", "G", false},
                          {"Type in your guess: ", "DOG", true},
                          {"WRONG", " ", false},
                          {"[R]oll", "", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.shown));
        ASSERT_TRUE(reference.waitForText(step.shown)) << reference.terminal.screenText();
        ASSERT_TRUE(tmux.waitForText(step.shown)) << TmuxServer::textOf(tmux.capture());
        // The second command menu is the other player's: wait for its frame.
        reference.terminal.settle(support::kQuiet);
        Screen shown = tmux.capture();
        std::string wrong = difference(shown, reference.terminal);
        EXPECT_EQ(wrong, "") << TmuxServer::textOf(shown);
        if (step.keys.empty()) break;
        reference.terminal.send(step.keys + (step.enter ? "\r" : ""));
        tmux.send(step.keys);
        if (step.enter) tmux.sendKey("Enter");
    }
    tmux.sendKey("Escape");
    reference.terminal.send(support::keys::Escape);
    EXPECT_TRUE(reference.exitedCleanly());
}

INSTANTIATE_TEST_SUITE_P(Types, BoardInTmux, ::testing::Values("tmux-256color", "xterm-256color", "xterm-16color", "xterm"),
                         [](const auto& info) { return support::terminalTypeName(info.param); });

}  // namespace
}  // namespace lexibox
