// The board as a player sees it: the game in the terminal emulators people
// use, each on a virtual X server of its own, typed at through the X server's
// input, and a screenshot of the window judged pixel by pixel. Each terminal
// plays on the 256-colour table and on the TERM it sets by itself; xterm in
// each of the monospace fonts people use, since a font decides whether block
// glyphs leave seams; xterm and the GNOME Terminal engine also on TERM=xterm,
// eight colours, where the bright ones are bold and dark grey has no colour
// of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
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
// long; a loaded machine may need many seconds to start X, a terminal and the
// game.
constexpr auto kPatience = std::chrono::seconds(60);

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
    auto operator<=>(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "rgb(" << colour.red << "," << colour.green << "," << colour.blue << ")";
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

// The colours of the board that are judged, and how closely.
struct BoardColours {
    Rgb red;       // the panel under the players' frames
    Rgb lightRed;  // the title's question
    Rgb yellow;    // the letters of the name plate
    Rgb shadow;    // the drop shadows, dark grey
    int tolerance;
};

// Where the terminal lets the game choose from the 256-colour table, the
// board shows the PC's own colours, as near as the table's entries come (red
// is #AF0000 there, yellow #FFFF5F).
constexpr BoardColours kPcColours{{0xAA, 0, 0}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}, {0x55, 0x55, 0x55}, 10};

// A terminal's own first sixteen colours, which eight-colour TERMs leave the
// game, and whether bold text takes the bright one of a colour.
struct OwnColours {
    Rgb black, red, brown, lightRed, yellow;
    bool boldIsBright;
};

// On eight colours the board is in the terminal's palette: the bright
// colours are bold, which some terminals show bright and others not, and a
// dark-grey shadow is black.
BoardColours eightColourBoard(const OwnColours& own) {
    return {own.red, own.boldIsBright ? own.lightRed : own.red, own.boldIsBright ? own.yellow : own.brown,
            own.black, 6};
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
    // The leader is reaped only here, so its number, and the group's, stay
    // taken until the whole group has been signalled.
    ~Process() {
        if (pid_ <= 0) return;
        // The group may outlive its leader: end what is left of it either way.
        kill(-pid_, SIGTERM);
        for (int i = 0; i < 200 && state() == "running"; ++i) std::this_thread::sleep_for(10ms);
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return pid_ > 0; }
    // How the program ended, if it has.
    std::string state() {
        if (pid_ <= 0) return "not started";
        if (ended_) return *ended_;
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid_) {
            return "running";
        }
        ended_ = info.si_code == CLD_EXITED ? "exited with status " + std::to_string(info.si_status)
                                            : "ended by signal " + std::to_string(info.si_status);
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

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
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

// A screenshot of the window's 80 by 25 character cells.
struct Board {
    Picture picture;
    int cellWidth = 0, cellHeight = 0;
    int left(int column) const { return (column - 1) * cellWidth; }
    int top(int row) const { return (row - 1) * cellHeight; }
};

enum class Shown { Red, Shadow };

struct Area {
    const char* name;
    int firstRow, lastRow, firstColumn, lastColumn;
    Shown colour;
};

// Parts of the board that hold nothing but a block colour at the command menu:
// the red panel between and below the two players' frames, the shadows of the
// box and the panel, and the dark-grey blocks that end the name plate.
constexpr Area kBlockAreas[] = {
    {"red panel, between the players", 14, 16, 16, 64, Shown::Red},
    {"red panel, below the players", 21, 21, 16, 64, Shown::Red},
    {"box shadow, below", 8, 8, 21, 60, Shown::Shadow},
    {"box shadow, right", 6, 8, 61, 62, Shown::Shadow},
    {"panel shadow, below", 22, 22, 18, 66, Shown::Shadow},
    {"panel shadow, right", 11, 22, 65, 66, Shown::Shadow},
    {"name plate's left block", 1, 1, 31, 31, Shown::Shadow},
    {"name plate's right block", 1, 1, 47, 47, Shown::Shadow},
};

// Rows of pixels inside the area that differ from the colour of its first
// pixel (a seam shows as such a row at the top or bottom of its cells, a gap
// between glyphs as a pixel on every row), or an empty text when the area is
// one colour.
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

// The colour most pixels of a row's cells have other than the first one's,
// the background: the ink of the letters' strokes.
std::optional<Rgb> inkOf(const Board& board, int row, int firstColumn, int lastColumn) {
    Rgb background = board.picture.at(board.left(firstColumn), board.top(row));
    std::map<Rgb, int> counts;
    for (int y = board.top(row); y < board.top(row + 1); ++y) {
        for (int x = board.left(firstColumn); x < board.left(lastColumn + 1); ++x) {
            Rgb here = board.picture.at(x, y);
            if (here != background) ++counts[here];
        }
    }
    if (counts.empty()) return std::nullopt;
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The name plate, " L E X I B O X " in yellow on black.
constexpr int kPlateRow = 1, kPlateFirstColumn = 32, kPlateLastColumn = 46;

// The title's last step: its question in light red on row 23, from column 3,
// which no other screen and no terminal without the game shows there.
constexpr int kQuestionRow = 23, kQuestionFirstColumn = 3, kQuestionLastColumn = 22;

// Whether a pixel is the ink's colour or a blend of it into a black
// background, as the edges of a glyph's strokes are.
bool inkOnBlack(const Rgb& pixel, const Rgb& ink) {
    double share = double(pixel.red * ink.red + pixel.green * ink.green + pixel.blue * ink.blue) /
                   double(ink.red * ink.red + ink.green * ink.green + ink.blue * ink.blue);
    auto off = [share](int channel, int inkChannel) { return std::abs(channel - share * inkChannel) > 16; };
    return share >= 0.5 && share <= 1.1 && !off(pixel.red, ink.red) && !off(pixel.green, ink.green) &&
           !off(pixel.blue, ink.blue);
}

bool questionShown(const Board& board, const Rgb& lightRed) {
    int inked = 0;
    for (int y = board.top(kQuestionRow); y < board.top(kQuestionRow + 1); ++y) {
        for (int x = board.left(kQuestionFirstColumn); x < board.left(kQuestionLastColumn + 1); ++x) {
            if (inkOnBlack(board.picture.at(x, y), lightRed)) ++inked;
        }
    }
    // Enough of the glyphs' strokes for a dozen letters, not a stray pixel.
    return inked >= 12 * board.cellHeight;
}

// What a terminal is started with: the font, the TERM to set (none: the
// terminal's own), the window's title, the program it runs and a folder for
// its settings.
struct Launch {
    std::string font;
    std::string term;
    std::string title;
    fs::path program;
    fs::path folder;
};

// A terminal emulator as the tests start it: at 80 by 25 cells, 12 points,
// no scroll bar, menu or border where it has them.
struct TerminalKind {
    const char* name;
    const char* ownTerm;  // the TERM it sets when told none
    // Its command line; may write its settings into the launch's folder.
    std::vector<std::string> (*command)(const Launch&);
    // Whether the command line sets TERM; otherwise the game is started with it.
    bool setsTerm;
    int inset;    // pixels from the window's corner to the first cell
    int surplus;  // pixels the window has beyond its cells, across and down
    OwnColours colours;  // where it plays on eight colours
};

std::vector<std::string> xtermCommand(const Launch& launch) {
    std::vector<std::string> command{"xterm", "-fa", launch.font, "-fs", "12", "-b", "0", "-geometry", "80x25+0+0",
                                     "-title", launch.title, "-xrm", "XTerm*borderWidth: 0", "-xrm",
                                     "XTerm*vt100.borderWidth: 0"};
    if (!launch.term.empty()) command.insert(command.end(), {"-tn", launch.term});
    command.insert(command.end(), {"-e", launch.program.string()});
    return command;
}

std::vector<std::string> urxvtCommand(const Launch& launch) {
    std::vector<std::string> command{"urxvt", "-fn", "xft:" + launch.font + ":size=12", "-geometry", "80x25+0+0",
                                     "-b", "0", "-w", "0", "+sb", "-title", launch.title};
    if (!launch.term.empty()) command.insert(command.end(), {"-tn", launch.term});
    command.insert(command.end(), {"-e", launch.program.string()});
    return command;
}

// kitty and alacritty draw through OpenGL: under Xvfb, Mesa's software
// renderer (llvmpipe), which the environment asks for.
std::vector<std::string> kittyCommand(const Launch& launch) {
    std::vector<std::string> command{"kitty", "--config", "NONE", "-o", "font_family=" + launch.font, "-o",
                                     "font_size=12", "-o", "window_padding_width=0", "-o",
                                     "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
                                     "remember_window_size=no", "-o", "placement_strategy=top-left", "--title",
                                     launch.title};
    if (!launch.term.empty()) command.insert(command.end(), {"-o", "term=" + launch.term});
    command.push_back(launch.program.string());
    return command;
}

std::vector<std::string> alacrittyCommand(const Launch& launch) {
    const fs::path settings = launch.folder / "alacritty.yml";
    std::string text = "font:\n  normal:\n    family: \"" + launch.font +
                       "\"\n  size: 12\nwindow:\n  dimensions:\n    columns: 80\n    lines: 25\n"
                       "  padding:\n    x: 0\n    y: 0\n";
    if (!launch.term.empty()) text += "env:\n  TERM: " + launch.term + "\n";
    writeFile(settings, text);
    return {"alacritty", "--config-file", settings.string(), "--title", launch.title, "-e", launch.program.string()};
}

// The GNOME Terminal engine, VTE, in LXDE's small terminal. Its settings
// are read from the configuration folder the environment names.
std::vector<std::string> lxterminalCommand(const Launch& launch) {
    writeFile(launch.folder / "config" / "lxterminal" / "lxterminal.conf",
              "[general]\nfontname=" + launch.font + " 12\nhidescrollbar=true\nhidemenubar=true\n");
    return {"lxterminal", "--no-remote", "--geometry=80x25", "-t", launch.title, "-e", launch.program.string()};
}

// Their own colours as Debian starts them: xterm's palette, where bold takes
// the bright colour; lxterminal's VGA palette, where bold is only bold.
constexpr OwnColours kXtermColours{{0, 0, 0}, {0xCD, 0, 0}, {0xCD, 0xCD, 0}, {0xFF, 0, 0}, {0xFF, 0xFF, 0}, true};
constexpr OwnColours kVgaColours{{0, 0, 0}, {0xAA, 0, 0}, {0xAA, 0x55, 0}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55},
                                 false};

const TerminalKind kXterm{"xterm", "xterm", xtermCommand, true, 0, 0, kXtermColours};
// VTE keeps a pixel of padding around the cells.
const TerminalKind kLxterminal{"lxterminal", "xterm-256color", lxterminalCommand, false, 1, 2, kVgaColours};
// The others play on 256 colours only, where their own palettes do not
// show. kitty makes its window a pixel larger than its cells each way.
const TerminalKind kKitty{"kitty", "xterm-kitty", kittyCommand, true, 0, 1, {}};
const TerminalKind kAlacritty{"alacritty", "alacritty", alacrittyCommand, true, 0, 0, {}};
const TerminalKind kUrxvt{"urxvt", "rxvt-unicode-256color", urxvtCommand, true, 0, 0, {}};

struct LookCase {
    const TerminalKind* terminal;
    const char* term;  // nullptr: the terminal's own
    const char* font;
    int colours;  // how many the TERM gives the game
};

void PrintTo(const LookCase& test, std::ostream* out) {
    *out << test.terminal->name << " on " << (test.term ? test.term : test.terminal->ownTerm) << " in " << test.font;
}

class TerminalWindows : public ::testing::TestWithParam<LookCase> {
protected:
    void SetUp() override { folder_ = support::makeTemporaryFolder(); }
    void TearDown() override {
        endGame();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The game dies with its terminal, which hangs up on it; should it not,
    // it is ended here, found by the number it left.
    void endGame() {
        std::string recorded = contents(folder_ / "game.pid");
        pid_t game = std::atoi(recorded.c_str());
        if (game <= 0) return;
        std::error_code error;
        auto isGame = [&]() {
            return fs::equivalent(fs::path("/proc") / std::to_string(game) / "exe", LEXIBOX_BINARY, error);
        };
        if (!isGame()) return;
        kill(game, SIGKILL);
        for (int i = 0; i < 500 && isGame(); ++i) std::this_thread::sleep_for(10ms);
    }

    // The test's environment, with the display and locale of the test, and
    // with the terminal kept out of the user's home and settings.
    std::vector<std::string> environment(const std::string& display) const {
        std::vector<std::string> result;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text(*entry);
            std::string name = text.substr(0, text.find('='));
            if (name.rfind("LC_", 0) == 0 || name.rfind("KITTY_", 0) == 0 ||
                kSetAside.find(" " + name + " ") != std::string::npos || name == "LANG" || name == "DISPLAY" ||
                name == "WAYLAND_DISPLAY" || name == "TERM" || name == "COLUMNS" || name == "LINES") {
                continue;
            }
            result.push_back(text);
        }
        result.push_back("DISPLAY=" + display);
        result.push_back("LANG=C.UTF-8");
        result.push_back("SDL_AUDIODRIVER=none");
        result.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        result.push_back("HOME=" + (folder_ / "home").string());
        result.push_back("XDG_CONFIG_HOME=" + (folder_ / "config").string());
        result.push_back("XDG_CACHE_HOME=" + (folder_ / "cache").string());
        return result;
    }

    // The program the terminal runs: the game in the puzzle folder, with the
    // home and settings the terminal was kept out of given back, and what it
    // was started with written down.
    fs::path gameStarter(const std::string& term) const {
        std::string script = "#!/bin/sh\n";
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const char* value = std::getenv(name);
            script += value ? std::string(name) + "=" + quoted(value) + "; export " + name + "\n"
                            : std::string("unset ") + name + "\n";
        }
        if (!term.empty()) script += "TERM=" + quoted(term) + "; export TERM\n";
        script += "cd " + quoted(folder_.string()) + " || exit 1\n";
        script += "printf '%s\\n' \"$TERM\" > seen-term\n";
        script += "echo $$ > game.pid\n";
        script += "exec " + quoted(LEXIBOX_BINARY) + "\n";
        const fs::path starter = folder_ / "play";
        writeFile(starter, script);
        fs::permissions(starter, fs::perms::owner_all);
        return starter;
    }

    static constexpr std::string_view kSetAside = " HOME XDG_CONFIG_HOME XDG_CACHE_HOME ";
    fs::path folder_;
};

TEST_P(TerminalWindows, MarksCountAndBlocksAndShadowsAreEvenInTheirColours) {
    const LookCase& test = GetParam();
    const TerminalKind& terminal = *test.terminal;
    const std::string expectedTerm = test.term ? test.term : terminal.ownTerm;
    const BoardColours colours = test.colours == 8 ? eightColourBoard(terminal.colours) : kPcColours;
    std::string caseName = std::string(terminal.name) + "-" + expectedTerm + "-" + test.font;
    std::erase(caseName, ' ');

    auto installed = output("fc-list " + quoted(test.font) + " family");
    ASSERT_TRUE(installed && installed->find(test.font) != std::string::npos) << test.font << " is not installed";
    writeFile(folder_ / "kestro.one", kPuzzle);

    // The X server reports the display it chose on a pipe, so parallel tests
    // never meet on one number. It must not reset when the probe below, its
    // first client, goes away, or the terminal could meet a server in
    // mid-reset.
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
    const std::string x = "DISPLAY=" + display + " ";

    // Under load the server may report its number before a client can
    // connect, and a terminal started then gives up at once.
    bool answers = false;
    for (auto deadline = Clock::now() + kPatience; !answers && Clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
        answers = output(x + "xwininfo -root >/dev/null 2>&1").has_value();
    }
    ASSERT_TRUE(answers) << "the X server on " << display << " never answered; it " << server.state() << ": "
                         << contents(folder_ / "server.errors");

    const std::string title = "lexibox-look-" + std::to_string(getpid());
    const Launch launch{test.font, terminal.setsTerm && test.term ? test.term : "", title,
                        gameStarter(!terminal.setsTerm && test.term ? test.term : ""), folder_};
    Process emulator(terminal.command(launch), environment(display), folder_, folder_ / "terminal.errors");
    ASSERT_TRUE(emulator.started()) << terminal.name << " did not start";
    auto failed = [&]() {
        return std::string("; ") + terminal.name + " " + emulator.state() + ": " +
               contents(folder_ / "terminal.errors") + "; the X server " + server.state() + ": " +
               contents(folder_ / "server.errors");
    };

    // The window, once it is on the screen with its size in whole cells and
    // the same twice running (it exists, unmapped, before that, and may first
    // be sized before the terminal has measured its font). Keys sent to an
    // unmapped window are lost.
    auto field = [](const std::string& info, const std::string& name) {
        auto at = info.find(name + ": ");
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + name.size() + 2);
    };
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Geometry&) const = default;
    };
    auto ready = [&](const std::string& info, const Geometry& window) {
        int across = window.width - terminal.surplus, down = window.height - terminal.surplus;
        return info.find("Map State: IsViewable") != std::string::npos && across >= 80 && across % 80 == 0 &&
               down >= 25 && down % 25 == 0;
    };
    std::string info;
    Geometry window, before;
    bool placed = false;
    for (auto deadline = Clock::now() + kPatience; !placed && Clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
        info = output(x + "xwininfo -name " + quoted(title) + " 2>/dev/null").value_or("");
        before = window;
        window = {field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"), field(info, "Width"),
                  field(info, "Height")};
        placed = ready(info, window) && window == before;
    }
    ASSERT_TRUE(placed) << "no " << terminal.name << " window of 80 by 25 cells on the screen: " << info << failed();
    const int cellWidth = (window.width - terminal.surplus) / 80, cellHeight = (window.height - terminal.surplus) / 25;

    const fs::path shot = folder_ / "board.ppm";
    auto screenshot = [&]() -> std::optional<Board> {
        if (!output(x + "import -window root -crop " + std::to_string(80 * cellWidth) + "x" +
                    std::to_string(25 * cellHeight) + "+" + std::to_string(window.x + terminal.inset) + "+" +
                    std::to_string(window.y + terminal.inset) + " -depth 8 " + quoted("ppm:" + shot.string()))) {
            return std::nullopt;
        }
        auto picture = readPpm(shot);
        if (!picture || picture->width != 80 * cellWidth || picture->height != 25 * cellHeight) return std::nullopt;
        return Board{*picture, cellWidth, cellHeight};
    };
    // Screenshots until one shows what is asked for and is the same as the one
    // before it, so that a frame the terminal is still drawing is never judged.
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
        const fs::path kept = fs::current_path() / ("look-" + caseName + "-" + what + ".ppm");
        std::error_code ignored;
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing, ignored);
        return "(the screenshot is kept as " + kept.string() + ", " + std::to_string(board.picture.width) + "x" +
               std::to_string(board.picture.height) + ")";
    };

    // Keys are sent only once the game is waiting for the first of them, at
    // the title's question: before that they could reach a terminal whose
    // child has not yet taken the terminal.
    std::optional<Board> question =
        waitFor([&](const Board& board) { return questionShown(board, colours.lightRed); });
    ASSERT_TRUE(question) << "no screenshot of the " << terminal.name << " window" << failed();
    ASSERT_TRUE(questionShown(*question, colours.lightRed))
        << "the title never asked its question " << keep(*question, "title") << failed();
    EXPECT_EQ(contents(folder_ / "seen-term"), expectedTerm + "\n") << "the TERM the game was started with";

    // The keys go in through the X server's input, to the window under the
    // pointer, as a player's would: no instructions, one round, sound off,
    // two names, and on to the first board.
    const std::string send = x + "xdotool ";
    ASSERT_TRUE(output(send + "mousemove --sync " + std::to_string(window.x + 40) + " " +
                       std::to_string(window.y + 40)));
    for (const char* keys : {"type --delay 30 n1", "key Return", "type --delay 30 nAnn", "key Return",
                             "type --delay 30 Bob", "key Return", "type --delay 30 x"}) {
        ASSERT_TRUE(output(send + keys)) << keys;
    }

    // The board, once it has its ten marks and its red panel and has stopped
    // changing; a board with seams keeps them, and is judged after the wait.
    const Area& panel = kBlockAreas[0];
    std::optional<Board> shown = waitFor([&](const Board& board) {
        Rgb colour;
        return countMarks(board).runs == kMarks && unevenness(board, panel, colour).empty() &&
               near(colour, colours.red, colours.tolerance);
    });
    ASSERT_TRUE(shown) << "no screenshot of the board" << failed();
    const Board& board = *shown;
    MarkCount marks = countMarks(board);

    EXPECT_EQ(marks.runs, kMarks) << "the hidden letters of a 10-letter answer on the box's row";
    EXPECT_TRUE(marks.eachInItsCell) << "a mark runs over into its neighbour's cell";
    for (const Area& area : kBlockAreas) {
        Rgb colour;
        const Rgb& expected = area.colour == Shown::Red ? colours.red : colours.shadow;
        EXPECT_EQ(unevenness(board, area, colour), "") << area.name;
        EXPECT_TRUE(near(colour, expected, colours.tolerance)) << area.name << " is " << colour << ", not "
                                                               << expected;
    }
    std::optional<Rgb> plate = inkOf(board, kPlateRow, kPlateFirstColumn, kPlateLastColumn);
    EXPECT_TRUE(plate && near(*plate, colours.yellow, colours.tolerance))
        << "the name plate's letters are " << plate.value_or(Rgb{}) << ", not " << colours.yellow;
    if (HasFailure()) std::cerr << "The board as judged " << keep(board, "board") << "\n";
}

constexpr const char* kDejaVu = "DejaVu Sans Mono";
constexpr const char* kLiberation = "Liberation Mono";
constexpr const char* kNoto = "Noto Sans Mono";

std::string caseName(const ::testing::TestParamInfo<LookCase>& info) {
    const LookCase& test = info.param;
    std::string name = std::string(test.terminal->name) + "_" + (test.term ? test.term : test.terminal->ownTerm) +
                       "_" + test.font;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; });
    return name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalWindows,
                         ::testing::Values(LookCase{&kXterm, "xterm-256color", kDejaVu, 256},
                                           LookCase{&kXterm, "xterm-256color", kLiberation, 256},
                                           LookCase{&kXterm, "xterm-256color", kNoto, 256},
                                           LookCase{&kXterm, nullptr, kDejaVu, 8},
                                           LookCase{&kXterm, nullptr, kLiberation, 8},
                                           LookCase{&kXterm, nullptr, kNoto, 8},
                                           LookCase{&kLxterminal, nullptr, kDejaVu, 256},
                                           LookCase{&kLxterminal, "xterm", kDejaVu, 8},
                                           LookCase{&kKitty, "xterm-256color", kDejaVu, 256},
                                           LookCase{&kKitty, nullptr, kDejaVu, 256},
                                           LookCase{&kAlacritty, "xterm-256color", kDejaVu, 256},
                                           LookCase{&kAlacritty, nullptr, kDejaVu, 256},
                                           LookCase{&kUrxvt, nullptr, kDejaVu, 256}),
                         caseName);

// rxvt-unicode ignores the repeat (REP, CSI b) that xterm-256color's
// description offers: with that TERM a writer that repeats loses every
// repeated run of the board (the box's marks but one, most of the red panel,
// the shadows).
INSTANTIATE_TEST_SUITE_P(BorrowedTerm, TerminalWindows,
                         ::testing::Values(LookCase{&kUrxvt, "xterm-256color", kDejaVu, 256}), caseName);

}  // namespace
}  // namespace lexibox
