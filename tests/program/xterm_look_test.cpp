// The board as a player sees it: the game in Debian's xterm on a virtual X
// server, typed at through the X server's own input, and a screenshot of the
// window judged pixel by pixel, in each of the monospace fonts people use.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_game.h"

extern char** environ;

namespace lexibox {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A puzzle with a 10-letter answer: the box's row shows ten hidden marks.
constexpr const char* kPuzzle = "Places,It guides the ships,LIGHTHOUSE\r\n";
constexpr int kAnswerRow = 6;
constexpr int kFirstMarkColumn = 35;  // (80 - 10) / 2 - 1, plus one
constexpr int kMarks = 10;

// How long to wait for each state of the screen. Only a failure waits that
// long; a loaded machine may need many seconds to start X, xterm and the game.
constexpr auto kPatience = std::chrono::seconds(60);

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "rgb(" << colour.red << "," << colour.green << "," << colour.blue << ")";
}

// The VGA colours the board is drawn in, as the PC shows them. A terminal's
// 256-colour table holds them only approximately (red is #AF0000 there).
constexpr Rgb kVgaRed{0xAA, 0, 0};
constexpr Rgb kVgaDarkGrey{0x55, 0x55, 0x55};
constexpr int kPaletteTolerance = 8;

bool near(const Rgb& a, const Rgb& b) {
    return std::abs(a.red - b.red) <= kPaletteTolerance && std::abs(a.green - b.green) <= kPaletteTolerance &&
           std::abs(a.blue - b.blue) <= kPaletteTolerance;
}

// A program started in a process group of its own, ended with the test
// whatever happens to it.
class Process {
public:
    Process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& directory = {}, const fs::path& errors = {}) {
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.empty() ? "/dev/null" : errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~Process() {
        if (pid_ <= 0 || ended_) return;
        kill(-pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(10ms);
        }
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return pid_ > 0; }
    // How the program ended, if it has.
    std::string state() {
        int status = 0;
        if (pid_ <= 0) return "not started";
        if (ended_) return ended_->c_str();
        if (waitpid(pid_, &status, WNOHANG) != pid_) return "running";
        ended_ = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                   : "ended by signal " + std::to_string(WTERMSIG(status));
        return *ended_;
    }

private:
    pid_t pid_ = -1;
    std::optional<std::string> ended_;
};

// Runs a command to its end and returns what it printed.
std::optional<std::string> output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char character : text) result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return result + "'";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;
    Rgb at(int x, int y) const {
        std::size_t index = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {bytes[index], bytes[index + 1], bytes[index + 2]};
    }
};

// A binary PPM (P6) with 8-bit channels, as ImageMagick writes it.
std::optional<Picture> readPpm(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6") return std::nullopt;
    auto number = [&]() {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        int value = -1;
        in >> value;
        return value;
    };
    Picture picture;
    picture.width = number();
    picture.height = number();
    int maximum = number();
    in.get();
    if (picture.width <= 0 || picture.height <= 0 || maximum != 255) return std::nullopt;
    picture.bytes.resize(3 * static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    in.read(reinterpret_cast<char*>(picture.bytes.data()), static_cast<std::streamsize>(picture.bytes.size()));
    if (!in) return std::nullopt;
    return picture;
}

// The window's screenshot with the size of its character cells.
struct Board {
    Picture picture;
    int cellWidth = 0, cellHeight = 0;
    int left(int column) const { return (column - 1) * cellWidth; }
    int top(int row) const { return (row - 1) * cellHeight; }
};

struct Area {
    const char* name;
    int firstRow, lastRow, firstColumn, lastColumn;
    Rgb colour;
};

// Parts of the board that hold nothing but a block colour at the command menu:
// the red panel between and below the two players' frames, and the shadows of
// the box and the panel.
constexpr Area kBlockAreas[] = {
    {"red panel, between the players", 14, 16, 16, 64, kVgaRed},
    {"red panel, below the players", 21, 21, 16, 64, kVgaRed},
    {"box shadow, below", 8, 8, 21, 60, kVgaDarkGrey},
    {"box shadow, right", 6, 8, 61, 62, kVgaDarkGrey},
    {"panel shadow, below", 22, 22, 18, 66, kVgaDarkGrey},
    {"panel shadow, right", 11, 22, 65, 66, kVgaDarkGrey},
};

// Rows of pixels inside the area that differ from the colour of its first
// pixel (a seam shows as such a row at the top or bottom of its cells), or
// an empty text when the area is one colour.
std::string unevenness(const Board& board, const Area& area, Rgb& colour) {
    int x0 = board.left(area.firstColumn), x1 = board.left(area.lastColumn + 1);
    int y0 = board.top(area.firstRow), y1 = board.top(area.lastRow + 1);
    colour = board.picture.at(x0, y0);
    std::ostringstream report;
    int uneven = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgb here = board.picture.at(x, y);
            if (here == colour) continue;
            if (++uneven <= 5) {
                report << "pixel row " << y << " (cell row " << 1 + y / board.cellHeight << ", its pixel "
                       << y % board.cellHeight << ") at x " << x << " is " << here << "; ";
            }
            break;
        }
    }
    if (uneven > 0) report << uneven << " uneven pixel rows in all";
    return report.str();
}

// The most separate lit runs on any one pixel row across the marks' cells,
// and whether each run of that row stays inside one cell.
struct MarkCount {
    int runs = 0;
    bool eachInItsCell = false;
};

MarkCount countMarks(const Board& board) {
    int x0 = board.left(kFirstMarkColumn), x1 = board.left(kFirstMarkColumn + kMarks);
    MarkCount best;
    for (int y = board.top(kAnswerRow); y < board.top(kAnswerRow + 1); ++y) {
        int runs = 0;
        bool inCells = true;
        int runStart = -1;
        for (int x = x0; x <= x1; ++x) {
            Rgb here = x < x1 ? board.picture.at(x, y) : Rgb{};
            bool lit = here.red + here.green + here.blue > 3 * 64;
            if (lit && runStart < 0) runStart = x;
            if (!lit && runStart >= 0) {
                ++runs;
                if ((runStart - x0) / board.cellWidth != (x - 1 - x0) / board.cellWidth) inCells = false;
                runStart = -1;
            }
        }
        if (runs > best.runs) best = {runs, inCells};
    }
    return best;
}

// The title's last step: its question in light red on row 23, from column 3,
// which no other screen and no xterm without the game shows there.
constexpr int kQuestionRow = 23, kQuestionFirstColumn = 3, kQuestionLastColumn = 22;

bool questionShown(const Board& board) {
    int lightRed = 0;
    for (int y = board.top(kQuestionRow); y < board.top(kQuestionRow + 1); ++y) {
        for (int x = board.left(kQuestionFirstColumn); x < board.left(kQuestionLastColumn + 1); ++x) {
            Rgb here = board.picture.at(x, y);
            if (here.red >= 0xC0 && here.green < 0x90 && here.blue < 0x90) ++lightRed;
        }
    }
    // Enough of the glyphs' strokes for a dozen letters, not a stray pixel.
    return lightRed >= 12 * board.cellHeight;
}

class XtermLook : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { folder_ = support::makeTemporaryFolder(); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::vector<std::string> environment(const std::string& display) const {
        std::vector<std::string> result;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text(*entry);
            if (text.rfind("LC_", 0) == 0 || text.rfind("LANG=", 0) == 0 || text.rfind("DISPLAY=", 0) == 0 ||
                text.rfind("TERM=", 0) == 0 || text.rfind("COLUMNS=", 0) == 0 || text.rfind("LINES=", 0) == 0) {
                continue;
            }
            result.push_back(text);
        }
        result.push_back("DISPLAY=" + display);
        result.push_back("LANG=C.UTF-8");
        result.push_back("SDL_AUDIODRIVER=none");
        return result;
    }

    fs::path folder_;
};

TEST_P(XtermLook, MarksCountAndBlockAreasShowNoSeams) {
    const std::string font = GetParam();
    auto installed = output("fc-list " + quoted(font) + " family");
    ASSERT_TRUE(installed && installed->find(font) != std::string::npos) << font << " is not installed";
    {
        std::ofstream puzzles(folder_ / "kestro.one", std::ios::binary);
        puzzles << kPuzzle;
    }

    auto errors = [&](const char* name) {
        std::ifstream in(folder_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // The X server reports the display it chose on a pipe, so parallel tests
    // never meet on one number. It must not reset when the probe below, its
    // first client, goes away, or xterm could meet a server in mid-reset.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    Process server({"Xvfb", "-displayfd", std::to_string(report[1]), "-screen", "0", "1024x768x24", "-nolisten",
                    "tcp", "-noreset"},
                   environment(""), {}, folder_ / "server.errors");
    close(report[1]);
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    std::string number;
    char character = 0;
    while (read(report[0], &character, 1) == 1 && character != '\n') number += character;
    close(report[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb reported no display";
    const std::string display = ":" + number;
    const std::vector<std::string> env = environment(display);
    const std::string x = "DISPLAY=" + display + " ";

    // Under load the server may report its number before a client can
    // connect, and an xterm started then gives up at once.
    bool answers = false;
    for (auto deadline = Clock::now() + kPatience; !answers && Clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
        answers = output(x + "xwininfo -root >/dev/null 2>&1").has_value();
    }
    ASSERT_TRUE(answers) << "the X server on " << display << " never answered; it " << server.state() << ": "
                         << errors("server.errors");
    const std::string title = "lexibox-look-" + std::to_string(getpid());

    // No border anywhere, so the character cells start at the window's corner.
    Process xterm({"xterm", "-fa", font, "-fs", "12", "-b", "0", "-geometry", "80x25+0+0", "-tn",
                   "xterm-256color", "-title", title, "-xrm", "XTerm*borderWidth: 0", "-xrm",
                   "XTerm*vt100.borderWidth: 0", "-e", LEXIBOX_BINARY},
                  env, folder_, folder_ / "xterm.errors");
    ASSERT_TRUE(xterm.started());

    // The window, once it is on the screen with its size in whole cells (it
    // exists, unmapped, before that, and may first be sized before xterm has
    // measured its font). Keys sent to an unmapped window are lost.
    auto field = [](const std::string& info, const std::string& name) {
        auto at = info.find(name + ": ");
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + name.size() + 2);
    };
    auto ready = [](const std::string& info, int width, int height) {
        return info.find("Map State: IsViewable") != std::string::npos && width >= 80 && width % 80 == 0 &&
               height >= 25 && height % 25 == 0;
    };
    std::string window;
    int width = 0, height = 0;
    for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
        window = output(x + "xwininfo -name " + quoted(title) + " 2>/dev/null").value_or("");
        width = field(window, "Width");
        height = field(window, "Height");
        if (ready(window, width, height)) break;
    }
    ASSERT_TRUE(ready(window, width, height)) << "no xterm window of 80 by 25 cells on the screen: " << window
                                                << "; xterm " << xterm.state() << ": " << errors("xterm.errors") << "; the X server "
                                                << server.state() << ": " << errors("server.errors");

    const fs::path shot = folder_ / "board.ppm";
    auto screenshot = [&]() -> std::optional<Board> {
        if (!output(x + "import -window root -crop " + std::to_string(width) + "x" + std::to_string(height) +
                    "+0+0 -depth 8 " + quoted("ppm:" + shot.string()))) {
            return std::nullopt;
        }
        auto picture = readPpm(shot);
        if (!picture || picture->width != width || picture->height != height) return std::nullopt;
        return Board{*picture, width / 80, height / 25};
    };
    // Screenshots until one shows what is asked for and is the same as the one
    // before it, so that a frame xterm is still drawing is never judged.
    auto waitFor = [&](auto&& shows) {
        std::optional<Board> last;
        for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
            std::optional<Board> board = screenshot();
            if (!board) continue;
            bool steady = last && last->picture.bytes == board->picture.bytes;
            last = std::move(board);
            if (steady && shows(*last)) break;
        }
        return last;
    };
    auto keep = [&](const Board& board, const char* what) {
        std::string name = "xterm-look-" + font + "-" + what + ".ppm";
        std::erase(name, ' ');
        std::error_code ignored;
        fs::copy_file(shot, fs::current_path() / name, fs::copy_options::overwrite_existing, ignored);
        return "(the screenshot is kept as " + (fs::current_path() / name).string() + ", " +
               std::to_string(board.picture.width) + "x" + std::to_string(board.picture.height) + ")";
    };

    // Keys are sent only once the game is waiting for the first of them, at
    // the title's question: before that they could reach an xterm whose child
    // has not yet taken the terminal.
    std::optional<Board> question = waitFor(questionShown);
    ASSERT_TRUE(question) << "no screenshot of the xterm window";
    ASSERT_TRUE(questionShown(*question)) << "the title never asked its question " << keep(*question, "title");

    // The keys go in through the X server's input, to the window under the
    // pointer, as a player's would: no instructions, one round, sound off,
    // two names, and on to the first board.
    const std::string send = x + "xdotool ";
    ASSERT_TRUE(output(send + "mousemove --sync 40 40"));
    for (const char* keys : {"type --delay 30 n1", "key Return", "type --delay 30 nAnn", "key Return",
                             "type --delay 30 Bob", "key Return", "type --delay 30 x"}) {
        ASSERT_TRUE(output(send + keys)) << keys;
    }

    // The board, once it has its ten marks and its red panel and has stopped
    // changing; a board with seams keeps them, and is judged after the wait.
    std::optional<Board> shown = waitFor([](const Board& board) {
        Rgb panel;
        return countMarks(board).runs == kMarks && unevenness(board, kBlockAreas[0], panel).empty() &&
               near(panel, kVgaRed);
    });
    ASSERT_TRUE(shown) << "no screenshot of the board";
    const Board& board = *shown;
    MarkCount marks = countMarks(board);

    EXPECT_EQ(marks.runs, kMarks) << "the hidden letters of a 10-letter answer on the box's row";
    EXPECT_TRUE(marks.eachInItsCell) << "a mark runs over into its neighbour's cell";
    for (const Area& area : kBlockAreas) {
        Rgb colour;
        EXPECT_EQ(unevenness(board, area, colour), "") << area.name;
        EXPECT_TRUE(near(colour, area.colour)) << area.name << " is " << colour << ", not " << area.colour;
    }
    if (HasFailure()) std::cerr << "The board as judged " << keep(board, "board") << "\n";
}

INSTANTIATE_TEST_SUITE_P(Fonts, XtermLook, ::testing::Values("DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace lexibox
