// Figures for the whole game as a player meets it: the built program runs in a
// pseudo-terminal read back through libvterm, is played by a script, and every
// figure is taken in this one run of the benchmark. It passes or fails nothing;
// the goals only say whether a figure is where it should be.
//
// Usage: game_bench [--program PATH] [--starts N] [--letters N]

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "curses_replay.h"
#include "harness/emulated_terminal.h"
#include "process_usage.h"
#include "sound_figures.h"

namespace {

using namespace lexibox::support;
using lexibox::bench::peakResidentKiB;
using lexibox::bench::processorSeconds;
using lexibox::bench::voluntarySwitches;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// One short puzzle, so the script knows the answer.
constexpr std::string_view kPuzzleLine = "Animals,Chases mice,CAT\r\n";
constexpr std::string_view kAnswer = "CAT";
// Letters that are not in the answer, for the misses that make up the rolls.
constexpr std::string_view kMisses = "ZQXJKVBPYWUMLFGHDRSNOIE";
constexpr int kMissedRolls = 18;

constexpr auto kIdleWait = 10s;
constexpr auto kQuiet = 80ms;

constexpr double kIdleGoalPercent = 0.5;
constexpr double kBytesPerCellGoal = 2.0;
// On xterm-256color the whole game does better still, and on every type the
// writer sends at most this share of what curses would for the same screens.
constexpr double kXtermBytesPerCellGoal = 1.6;
constexpr double kCursesShareGoal = 0.5;
constexpr double kDiceBytesPerCellGoal = 3.0;
constexpr double kLatencyGoalMs = 5.0;
constexpr double kStartGoalMs = 50.0;
constexpr double kMemoryGoalMiB = 8.0;

struct Options {
    std::string program;
    int starts = 10;
    int letters = 30;
};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
    return a.character == b.character && a.foreground == b.foreground && a.background == b.background &&
           a.bold == b.bold && a.blink == b.blink;
}

using Snapshot = std::vector<ScreenCell>;

Snapshot snapshotOf(const EmulatedTerminal& terminal) {
    Snapshot cells;
    cells.reserve(static_cast<std::size_t>(terminal.rows() * terminal.columns()));
    for (int row = 1; row <= terminal.rows(); ++row) {
        for (int column = 1; column <= terminal.columns(); ++column) cells.push_back(terminal.cell(row, column));
    }
    return cells;
}

std::size_t changedCells(const Snapshot& before, const Snapshot& after) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (!sameCell(before[i], after[i])) ++count;
    }
    return count;
}

std::size_t utf8Length(char32_t character) {
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

// What a terminal of the type is sent to set a colour in the SGR sequence.
std::string colourParameter(const std::string& type, int pc, bool foreground) {
    static constexpr std::array<int, 16> kPalette256 = {16, 19, 34, 37, 124, 127, 130, 248,
                                                        240, 63, 83, 87, 203, 207, 227, 231};
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    if (pc < 0) return foreground ? "39" : "49";
    if (type.find("256color") != std::string::npos) {
        return (foreground ? "38;5;" : "48;5;") + std::to_string(kPalette256[static_cast<std::size_t>(pc)]);
    }
    int ansi = kAnsi[static_cast<std::size_t>(pc & 7)];
    if (type.find("16color") != std::string::npos && pc >= 8) return std::to_string((foreground ? 90 : 100) + ansi);
    return std::to_string((foreground ? 30 : 40) + ansi);
}

// The reference for the bytes: the same frame repainted whole, as a program
// that sends every cell does it: the cursor home, then each cell's glyph,
// with one colour sequence wherever the colours change from the cell before.
std::size_t fullRepaintBytes(const Snapshot& cells, const std::string& type) {
    std::size_t bytes = 3;  // ESC [ H
    const ScreenCell* previous = nullptr;
    for (const ScreenCell& cell : cells) {
        if (previous == nullptr || previous->foreground != cell.foreground ||
            previous->background != cell.background || previous->blink != cell.blink || previous->bold != cell.bold) {
            std::string sequence = "\x1b[0";
            if (cell.bold) sequence += ";1";
            if (cell.blink) sequence += ";5";
            sequence += ";" + colourParameter(type, cell.foreground, true);
            sequence += ";" + colourParameter(type, cell.background, false) + "m";
            bytes += sequence.size();
        }
        bytes += utf8Length(cell.character);
        previous = &cell;
    }
    return bytes;
}

// Pumps the emulated terminal in small steps and, after every burst of output (bytes
// followed by a millisecond of silence, which is how one refresh of the game
// arrives), compares the screen with the one before, so the cells each frame
// changed are counted frame by frame. Frames that come closer together than
// that are counted as one, which can only make bytes per cell look worse.
class Recorder {
public:
    Recorder(EmulatedTerminal& terminal, std::string type)
        : terminal_(terminal), type_(std::move(type)), last_(snapshotOf(terminal)) {}

    void step(std::chrono::milliseconds wait) {
        terminal_.pump(wait);
        if (terminal_.bytesReceived() == snapshotBytes_) return;
        auto burstStart = Clock::now();
        for (;;) {
            std::size_t before = terminal_.bytesReceived();
            terminal_.pump(1ms);
            if (terminal_.bytesReceived() == before || Clock::now() - burstStart > 200ms) break;
        }
        Snapshot now = snapshotOf(terminal_);
        std::size_t changed = changedCells(last_, now);
        if (counting_) {
            cells_ += changed;
            if (changed > 0) {
                ++frames_;
                repaint_ += fullRepaintBytes(now, type_);
                screens_.push_back(now);
            }
        }
        last_ = std::move(now);
        snapshotBytes_ = terminal_.bytesReceived();
    }

    bool until(const std::function<bool(const EmulatedTerminal&)>& condition, std::chrono::milliseconds timeout = 5s) {
        auto deadline = Clock::now() + timeout;
        step(0ms);
        while (!condition(terminal_)) {
            if (Clock::now() >= deadline) return false;
            step(2ms);
        }
        return true;
    }

    bool untilText(std::string_view text, std::chrono::milliseconds timeout = 5s) {
        std::string wanted(text);
        return until([&](const EmulatedTerminal& terminal) { return terminal.contains(wanted); }, timeout);
    }

    // Until the program has sent nothing for `quiet`.
    void settle(std::chrono::milliseconds quiet = kQuiet) {
        auto deadline = Clock::now() + 10s;
        while (Clock::now() < deadline) {
            std::size_t before = terminal_.bytesReceived();
            auto start = Clock::now();
            while (Clock::now() - start < quiet && terminal_.bytesReceived() == before) step(2ms);
            if (terminal_.bytesReceived() == before) return;
        }
    }

    // Bytes and cells from here on are the program's own; the screen it hands
    // back at the end is the terminal's, not a change the game made.
    void stopCountingCells() { counting_ = false; }

    std::size_t cells() const { return cells_; }
    std::size_t frames() const { return frames_; }
    std::size_t repaint() const { return repaint_; }
    // Every screen counted, in order, for replaying through curses.
    const std::vector<Snapshot>& screens() const { return screens_; }
    std::size_t bytes() const { return terminal_.bytesReceived(); }
    EmulatedTerminal& terminal() { return terminal_; }

private:
    EmulatedTerminal& terminal_;
    std::string type_;
    Snapshot last_;
    std::size_t snapshotBytes_ = 0;
    std::size_t cells_ = 0;
    std::size_t frames_ = 0;
    std::size_t repaint_ = 0;
    std::vector<Snapshot> screens_;
    bool counting_ = true;
};

// Bytes and changed cells of one stretch of the game.
struct Span {
    std::size_t bytes = 0;
    std::size_t cells = 0;
    std::size_t frames = 0;
    std::size_t repaint = 0;  // the same frames repainted whole
    std::size_t firstFrame = 0;  // which of the recorded screens it spans
    std::size_t curses = 0;      // the same screens drawn by curses
    double perCell() const { return cells == 0 ? 0 : static_cast<double>(bytes) / static_cast<double>(cells); }
    double repaintPerCell() const {
        return cells == 0 ? 0 : static_cast<double>(repaint) / static_cast<double>(cells);
    }
    double cursesPerCell() const { return cells == 0 ? 0 : static_cast<double>(curses) / static_cast<double>(cells); }
    // The curses bytes of the span, from what curses had written by the end of each screen.
    void takeCurses(const std::vector<std::size_t>& written) {
        if (frames == 0 || firstFrame + frames > written.size()) return;
        curses = written[firstFrame + frames - 1] - (firstFrame == 0 ? 0 : written[firstFrame - 1]);
    }
};

class Measure {
public:
    explicit Measure(const Recorder& recorder)
        : recorder_(recorder),
          bytes_(recorder.bytes()),
          cells_(recorder.cells()),
          frames_(recorder.frames()),
          repaint_(recorder.repaint()) {}
    Span done() const {
        return Span{recorder_.bytes() - bytes_, recorder_.cells() - cells_, recorder_.frames() - frames_,
                    recorder_.repaint() - repaint_, frames_};
    }

private:
    const Recorder& recorder_;
    std::size_t bytes_, cells_, frames_, repaint_;
};

// A text on one row, as the harness reads it.
bool rowHas(const EmulatedTerminal& terminal, int row, std::string_view text) {
    return terminal.rowText(row).find(text) != std::string::npos;
}

bool commandMenuUp(const EmulatedTerminal& terminal) {
    return rowHas(terminal, 11, "[R]oll") || rowHas(terminal, 18, "[R]oll");
}

bool titleComplete(const EmulatedTerminal& terminal) {
    // The version line and the caption bar on its first row: the first frame
    // the program shows holds the whole title.
    return terminal.contains(" LEXIBOX  v1.0 ") && terminal.cell(1, 1).background == 4 &&
           terminal.cell(12, 12).character != U' ';
}

struct Failure {
    std::string what;
};

void expect(bool condition, const std::string& what) {
    if (!condition) throw Failure{what};
}

TerminalOptions terminalOptionsIn(const Options& options, const fs::path& folder,
                                  const std::string& type = "xterm-256color") {
    TerminalOptions wanted;
    wanted.terminalType = type;
    wanted.arguments = {options.program};
    wanted.workingDirectory = folder;
    return wanted;
}

struct GameFigures {
    double idlePercent = 0;
    double idleSeconds = 0;
    double idleSwitchesPerSecond = 0;
    double readerPercent = 0;  // the reference: a process blocked in read() on the same terminal
    double readerSwitchesPerSecond = 0;
    std::size_t idleBytes = 0;
    Span titleFirst;  // the first frame: the whole title with the bar on row 1
    Span titleMoves;  // the bar's 13 moves down to row 14
    Span titleWhole;  // both together: the 14 steps of the slide
    Span popupShow;
    Span popupDismiss;
    Span diceRoll;
    Span wholeGame;
    std::vector<double> rollLatencies;
    int rolls = 0;
    int doubles = 0;
    long peakKiB = 0;
    long maxRssKiB = 0;
    std::optional<int> status;
};

// A process that does nothing but wait in read() on the game's terminal: the
// least a program waiting for a key can cost, measured beside the game.
class BlockedReader {
public:
    explicit BlockedReader(pid_t game) {
        std::error_code error;
        std::string terminal = fs::read_symlink("/proc/" + std::to_string(game) + "/fd/0", error).string();
        if (error) return;
        pid_ = fork();
        if (pid_ == 0) {
            int descriptor = open(terminal.c_str(), O_RDONLY | O_NOCTTY);
            char byte = 0;
            while (descriptor >= 0 && read(descriptor, &byte, 1) >= 0) {
            }
            _exit(0);
        }
    }
    ~BlockedReader() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    BlockedReader(const BlockedReader&) = delete;
    BlockedReader& operator=(const BlockedReader&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Sends R at the command menu and times it until the command list goes, which
// is the first thing the dice roll draws.
double pressRoll(Recorder& recorder) {
    EmulatedTerminal& terminal = recorder.terminal();
    auto sent = Clock::now();
    terminal.send("R");
    bool gone = false;
    while (!gone && Clock::now() - sent < 5s) {
        terminal.pump(2ms);
        gone = !commandMenuUp(terminal);
    }
    double latency = milliseconds(Clock::now() - sent);
    expect(gone, "the dice roll did not start after R");
    // The frame just read is counted with the rest of the roll.
    recorder.step(0ms);
    return latency;
}

enum class RollEnd { Letter, Doubles };

RollEnd finishRoll(Recorder& recorder) {
    bool ended = recorder.until([](const EmulatedTerminal& s) {
        return s.contains("Guess a Letter:") || s.contains("loses turn");
    });
    expect(ended, "the dice roll did not end");
    recorder.settle();
    return recorder.terminal().contains("loses turn") ? RollEnd::Doubles : RollEnd::Letter;
}

// Types `keys` (none when empty), then waits until `next` is on the screen
// and the program has gone quiet.
void answer(Recorder& recorder, std::string_view keys, std::string_view next, const std::string& what) {
    if (!keys.empty()) recorder.terminal().send(keys);
    expect(recorder.untilText(next), what);
    recorder.settle();
}

void backToMenu(Recorder& recorder) {
    expect(recorder.until(commandMenuUp), "the command menu did not come back");
    recorder.settle();
}

GameFigures playGame(const Options& options, const fs::path& folder, const std::string& type, bool measureIdle) {
    GameFigures figures;
    EmulatedTerminal terminal(terminalOptionsIn(options, folder, type));
    Recorder recorder(terminal, type);

    // The title: the first frame, then each move of the caption bar, until it
    // rests on row 14 and the question follows.
    Measure title(recorder);
    expect(recorder.until(titleComplete), "no title screen");
    figures.titleFirst = title.done();
    Measure moves(recorder);
    expect(recorder.until([](const EmulatedTerminal& s) { return s.cell(14, 1).background == 4; }),
           "the caption bar did not reach row 14");
    figures.titleMoves = moves.done();
    figures.titleWhole = title.done();
    answer(recorder, "", "Instructions (Y/n)?", "no instructions question");

    // The log-on: one round, sound off, two names.
    answer(recorder, "n", "How many rounds", "no log-on screen");
    answer(recorder, "1\r", "Sound Effects on", "no sound question");
    answer(recorder, "n", "Player #1 Name", "no first name entry");
    answer(recorder, "Ann\r", "Player #2 Name", "no second name entry");
    answer(recorder, "Bob\r", "Press 'Q' to Re-Enter", "no confirmation");
    terminal.send(" ");
    backToMenu(recorder);

    // The command menu left alone, beside a process that blocks in read()
    // on the same terminal for the same time.
    if (measureIdle) {
        BlockedReader reader(terminal.pid());
        expect(reader.pid() > 0, "no reference process on the game's terminal");
        std::size_t bytesBefore = terminal.bytesReceived();
        double before = processorSeconds(terminal.pid());
        double readerBefore = processorSeconds(reader.pid());
        long long switches = voluntarySwitches(terminal.pid());
        long long readerSwitches = voluntarySwitches(reader.pid());
        auto start = Clock::now();
        while (Clock::now() - start < kIdleWait) terminal.pump(100ms);
        double used = processorSeconds(terminal.pid()) - before;
        double readerUsed = processorSeconds(reader.pid()) - readerBefore;
        figures.idleSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.idlePercent = 100.0 * used / figures.idleSeconds;
        figures.readerPercent = 100.0 * readerUsed / figures.idleSeconds;
        figures.idleSwitchesPerSecond =
            static_cast<double>(voluntarySwitches(terminal.pid()) - switches) / figures.idleSeconds;
        figures.readerSwitchesPerSecond =
            static_cast<double>(voluntarySwitches(reader.pid()) - readerSwitches) / figures.idleSeconds;
        figures.idleBytes = terminal.bytesReceived() - bytesBefore;
    }

    // Rolls with missed letters, then the answer's letters.
    std::size_t nextMiss = 0;
    std::size_t nextHit = 0;
    bool popupMeasured = false;
    bool diceMeasured = false;
    while (nextHit < kAnswer.size()) {
        Measure roll(recorder);
        figures.rollLatencies.push_back(pressRoll(recorder));
        ++figures.rolls;
        RollEnd end = finishRoll(recorder);
        if (end == RollEnd::Doubles) {
            ++figures.doubles;
            terminal.send(" ");
            backToMenu(recorder);
            continue;
        }
        if (!diceMeasured) {
            figures.diceRoll = roll.done();
            diceMeasured = true;
        }
        if (nextMiss < static_cast<std::size_t>(kMissedRolls) && nextMiss < kMisses.size()) {
            Measure show(recorder);
            terminal.send(std::string(1, kMisses[nextMiss++]));
            expect(recorder.untilText("No letter"), "no pop-up after a missed letter");
            expect(recorder.untilText("Press A Key"), "the pop-up was not finished");
            recorder.settle();
            Span shown = show.done();
            Measure dismiss(recorder);
            terminal.send(" ");
            backToMenu(recorder);
            if (!popupMeasured) {
                figures.popupShow = shown;
                figures.popupDismiss = dismiss.done();
                popupMeasured = true;
            }
            continue;
        }
        terminal.send(std::string(1, kAnswer[nextHit++]));
        if (nextHit < kAnswer.size()) backToMenu(recorder);
    }

    // The reveal, the round's scores and the game's end.
    expect(recorder.untilText("Press Any Key", 20s), "no score screen after the answer");
    recorder.settle();
    figures.peakKiB = peakResidentKiB(terminal.pid());
    recorder.stopCountingCells();
    terminal.send(" ");
    figures.status = terminal.waitForExit(5s);
    while (terminal.running()) recorder.step(10ms);
    recorder.step(0ms);
    figures.wholeGame = Span{recorder.bytes(), recorder.cells(), recorder.frames(), recorder.repaint()};
    figures.maxRssKiB = terminal.usage().ru_maxrss;
    const std::vector<std::size_t> curses = lexibox::bench::cursesBytes(type, terminal.rows(), terminal.columns(),
                                                                        recorder.screens());
    for (Span* span : {&figures.titleFirst, &figures.titleMoves, &figures.titleWhole, &figures.popupShow,
                       &figures.popupDismiss, &figures.diceRoll, &figures.wholeGame}) {
        span->takeCurses(curses);
    }
    return figures;
}

// Key to screen for letters typed into the first player's name field.
std::vector<double> logonLatencies(const Options& options, const fs::path& folder) {
    EmulatedTerminal terminal(terminalOptionsIn(options, folder));
    Recorder recorder(terminal, "xterm-256color");
    answer(recorder, "", "Instructions (Y/n)?", "no instructions question");
    answer(recorder, "n", "How many rounds", "no log-on screen");
    answer(recorder, "1\r", "Sound Effects on", "no sound question");
    answer(recorder, "n", "Player #1 Name", "no first name entry");

    std::vector<double> latencies;
    constexpr int kNameRow = 16, kNameColumn = 31;
    const int count = std::min(options.letters, 45);
    for (int i = 0; i < count; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        const int column = kNameColumn + i;
        auto sent = Clock::now();
        terminal.send(std::string(1, letter));
        bool shown = false;
        while (Clock::now() - sent < 2s) {
            terminal.pump(5ms);
            if (terminal.cell(kNameRow, column).character == static_cast<char32_t>(letter)) {
                shown = true;
                break;
            }
        }
        double latency = milliseconds(Clock::now() - sent);
        expect(shown, "a typed letter never showed");
        latencies.push_back(latency);
        // Let the program go back to waiting, as between a player's keys.
        terminal.settle(20ms, 1s);
    }
    terminal.signal(SIGTERM);
    terminal.waitForExit(2s);
    return latencies;
}

// Start to the first complete title screen.
std::vector<double> startTimes(const Options& options, const fs::path& folder) {
    std::vector<double> times;
    for (int i = 0; i <= options.starts; ++i) {
        auto started = Clock::now();
        EmulatedTerminal terminal(terminalOptionsIn(options, folder));
        bool shown = false;
        while (Clock::now() - started < 5s) {
            terminal.pump(1ms);
            if (titleComplete(terminal)) {
                shown = true;
                break;
            }
        }
        double elapsed = milliseconds(Clock::now() - started);
        expect(shown, "no title screen after start");
        // The first start warms the file cache and is not counted.
        if (i > 0) times.push_back(elapsed);
        terminal.signal(SIGTERM);
        terminal.waitForExit(2s);
    }
    return times;
}

// A puzzle file of 2 GiB that costs no disk: `head`, then a hole that reads
// as NUL bytes.
constexpr std::uintmax_t kHugeFileSize = std::uintmax_t{2} << 30;
constexpr double kHugeFileGoalMs = 1000.0;
constexpr double kHugeFileMemoryGoalMiB = 10.0;

fs::path sparsePuzzleFolder(const fs::path& parent, const std::string& name, const std::string& head) {
    const fs::path folder = parent / name;
    fs::create_directories(folder);
    {
        std::ofstream puzzles(folder / "kestro.one", std::ios::binary);
        puzzles << head;
    }
    fs::resize_file(folder / "kestro.one", kHugeFileSize);
    return folder;
}

struct RoundStart {
    double milliseconds = 0;
    long peakKiB = 0;
};

// From the key that ends the log-on to `text` on the screen (the first round's
// board, or a puzzle-file message), and the program's peak memory then.
RoundStart logonToRound(const Options& options, const fs::path& folder, std::string_view text) {
    EmulatedTerminal terminal(terminalOptionsIn(options, folder));
    const std::pair<std::string_view, std::string_view> steps[] = {
        {"", "Instructions (Y/n)?"}, {"n", "How many rounds"},   {"1\r", "Sound Effects on"},
        {"n", "Player #1 Name"},     {"Ann\r", "Player #2 Name"}, {"Bob\r", "Press 'Q' to Re-Enter"}};
    for (auto [keys, next] : steps) {
        if (!keys.empty()) terminal.send(keys);
        expect(terminal.waitForText(next), "the log-on did not reach " + std::string(next));
    }
    terminal.settle(20ms, 1s);
    RoundStart start;
    auto sent = Clock::now();
    terminal.send(" ");
    bool shown = false;
    while (!shown && Clock::now() - sent < 60s) {
        terminal.pump(1ms);
        shown = terminal.contains(std::string(text));
    }
    start.milliseconds = milliseconds(Clock::now() - sent);
    expect(shown, "no " + std::string(text) + " after the log-on");
    start.peakKiB = peakResidentKiB(terminal.pid());
    terminal.signal(SIGTERM);
    terminal.waitForExit(2s);
    return start;
}

struct HugeFileFigures {
    std::vector<double> tooLargeMs;
    long tooLargePeakKiB = 0;
    RoundStart oneLine;
};

// A 2 GiB file whose first 1001 lines are puzzles, and one whose single line
// runs on for the whole 2 GiB.
HugeFileFigures hugeFiles(const Options& options, const fs::path& parent) {
    HugeFileFigures figures;
    std::string lines;
    for (int line = 1; line <= 1001; ++line) lines += "Category,Hint " + std::to_string(line) + ",ANSWER\r\n";
    const fs::path tooMany = sparsePuzzleFolder(parent, "too-many", lines);
    for (int run = 0; run < 5; ++run) {
        RoundStart start = logonToRound(options, tooMany, "File too large");
        figures.tooLargeMs.push_back(start.milliseconds);
        figures.tooLargePeakKiB = std::max(figures.tooLargePeakKiB, start.peakKiB);
    }
    const fs::path oneLine = sparsePuzzleFolder(parent, "one-line", "Sounds,Quiet,HUSH");
    figures.oneLine = logonToRound(options, oneLine, "Letters left");
    return figures;
}

std::string describeStatus(const std::optional<int>& status) {
    if (!status) return "still running";
    if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return std::string("signal ") + strsignal(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

void printRow(const std::string& figure, const std::string& measured, const std::string& reference,
              const std::string& goal, std::optional<bool> met) {
    std::printf("%-44s %-32s %-32s %-16s %s\n", figure.c_str(), measured.c_str(), reference.c_str(), goal.c_str(),
                met ? (*met ? "yes" : "NO") : "");
}

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string spanText(const Span& span) {
    return format("%zu B / %zu cells = %.2f", span.bytes, span.cells, span.perCell());
}

std::string repaintText(const Span& span) {
    return format("curses %.2f, repaint %.2f B/cell", span.cursesPerCell(), span.repaintPerCell());
}

void printSpan(const std::string& figure, const Span& span, std::optional<double> goal = std::nullopt) {
    if (goal) {
        printRow(figure, spanText(span), repaintText(span), format("<= %.1f B/cell", *goal),
                 span.cells > 0 && span.perCell() <= *goal);
    } else {
        printRow(figure, spanText(span), repaintText(span), "", std::nullopt);
    }
}

Span divided(const Span& span, std::size_t steps) {
    Span part{span.bytes / steps, span.cells / steps, span.frames / steps, span.repaint / steps};
    part.curses = span.curses / steps;
    return part;
}

// The terminal types the game claims, each played through the same script.
constexpr const char* kTerminalTypes[] = {"xterm-256color", "tmux-256color", "xterm-16color", "xterm", "linux"};

void printByType(const std::vector<GameFigures>& games) {
    std::printf("\nbytes per changed cell on each terminal type: the writer / curses alone / a whole repaint, "
                "for the same frames\n");
    std::printf("%-44s", "figure");
    for (const char* type : kTerminalTypes) std::printf(" %-20s", type);
    std::printf("\n%s", std::string(44, '-').c_str());
    for (std::size_t i = 0; i < games.size(); ++i) std::printf(" %s", std::string(20, '-').c_str());
    std::printf("\n");
    auto row = [&](const char* figure, auto span) {
        std::printf("%-44s", figure);
        for (const GameFigures& game : games) {
            Span value = span(game);
            std::printf(" %-20s",
                        format("%.2f / %.2f / %.2f", value.perCell(), value.cursesPerCell(), value.repaintPerCell())
                            .c_str());
        }
        std::printf("\n");
    };
    row("pop-up shown", [](const GameFigures& game) { return game.popupShow; });
    row("pop-up dismissed", [](const GameFigures& game) { return game.popupDismiss; });
    row("title slide, one step", [](const GameFigures& game) { return divided(game.titleWhole, 14); });
    row("one dice roll", [](const GameFigures& game) { return game.diceRoll; });
    row("whole one-round game", [](const GameFigures& game) { return game.wholeGame; });

    std::printf("\nthe whole one-round game against its goals\n");
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Span& whole = games[i].wholeGame;
        const std::string type = kTerminalTypes[i];
        const double goal = type == "xterm-256color" ? kXtermBytesPerCellGoal : kBytesPerCellGoal;
        const double share = whole.curses == 0 ? 0 : static_cast<double>(whole.bytes) / static_cast<double>(whole.curses);
        printRow("  " + type, format("%.2f B/cell, %.0f%% of curses", whole.perCell(), 100.0 * share),
                 format("curses %zu B, repaint %zu B", whole.curses, whole.repaint),
                 format("<= %.1f, <= %.0f%%", goal, 100.0 * kCursesShareGoal),
                 whole.cells > 0 && whole.perCell() <= goal && whole.curses > 0 && share <= kCursesShareGoal);
    }
}

std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
#ifdef LEXIBOX_PROGRAM
    options.program = LEXIBOX_PROGRAM;
#endif
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (argument == "--program") {
            auto text = value();
            if (!text) return std::nullopt;
            options.program = *text;
        } else if (argument == "--starts") {
            auto text = value();
            if (!text) return std::nullopt;
            options.starts = std::max(1, std::atoi(text->c_str()));
        } else if (argument == "--letters") {
            auto text = value();
            if (!text) return std::nullopt;
            options.letters = std::max(1, std::atoi(text->c_str()));
        } else {
            return std::nullopt;
        }
    }
    if (options.program.empty()) return std::nullopt;
    options.program = fs::absolute(options.program).string();
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parseArguments(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "usage: game_bench [--program PATH] [--starts N] [--letters N]\n");
        return 2;
    }
    const Options options = *parsed;

    std::string folderPattern = (fs::temp_directory_path() / "lexibox-bench-XXXXXX").string();
    if (mkdtemp(folderPattern.data()) == nullptr) {
        std::perror("game_bench: cannot make a folder for the puzzle file");
        return 1;
    }
    const fs::path folder = folderPattern;
    {
        std::ofstream puzzles(folder / "kestro.one", std::ios::binary);
        puzzles << kPuzzleLine;
    }

    int result = 0;
    try {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        std::printf("LEXIBOX game benchmark: %s\n", options.program.c_str());
        std::printf("in an 80x25 pseudo-terminal (xterm-256color, then each other type), ");
        std::printf("sound off at the log-on, SDL_AUDIODRIVER %s\n",
                    driver != nullptr ? (std::string("=") + driver).c_str() : "not set");
        std::printf("measuring (about a minute)...\n");
        std::fflush(stdout);
        std::vector<GameFigures> games;
        for (const char* type : kTerminalTypes) games.push_back(playGame(options, folder, type, games.empty()));
        const GameFigures& game = games.front();
        std::vector<double> letters = logonLatencies(options, folder);
        std::vector<double> starts = startTimes(options, folder);
        HugeFileFigures huge = hugeFiles(options, folder);
        lexibox::bench::SoundFigures sound = lexibox::bench::measureSound(options.program, folder);

        std::printf("\n");
        printRow("figure (xterm-256color)", "measured", "reference, same run", "goal", std::nullopt);
        printRow(std::string(44, '-'), std::string(32, '-'), std::string(32, '-'), std::string(16, '-'),
                 std::nullopt);
        printRow(format("CPU while the command menu waits %.0f s", game.idleSeconds),
                 format("%.3f%% of one core", game.idlePercent),
                 format("%.3f%% blocked in read()", game.readerPercent), format("< %.1f%%", kIdleGoalPercent),
                 game.idlePercent < kIdleGoalPercent);
        printRow("  voluntary context switches meanwhile", format("%.1f a second", game.idleSwitchesPerSecond),
                 format("%.1f a second in read()", game.readerSwitchesPerSecond), "", std::nullopt);
        printRow("  bytes sent meanwhile", format("%zu B", game.idleBytes), "", "", std::nullopt);
        printSpan("pop-up shown (missed letter, with its echo)", game.popupShow);
        printSpan("pop-up dismissed (board and next turn)", game.popupDismiss);
        printSpan("title slide, one step (14 steps / 14)", divided(game.titleWhole, 14));
        printSpan("  first frame (whole title, bar on row 1)", game.titleFirst);
        printSpan("  one bar move (13 moves / 13)", divided(game.titleMoves, 13));
        printSpan("one dice roll (up to the letter prompt)", game.diceRoll, kDiceBytesPerCellGoal);
        printSpan(format("whole one-round game (%zu frames)", game.wholeGame.frames), game.wholeGame,
                  kBytesPerCellGoal);
        double letterMedian = median(letters);
        printRow(format("key to screen: letter at log-on (n=%zu)", letters.size()),
                 format("median %.2f ms, p90 %.2f ms", letterMedian, percentile(letters, 0.9)), "",
                 format("< %.0f ms", kLatencyGoalMs), letterMedian < kLatencyGoalMs);
        double rollMedian = median(game.rollLatencies);
        printRow(format("key to screen: R at the menu (n=%zu)", game.rollLatencies.size()),
                 format("median %.2f ms, p90 %.2f ms", rollMedian, percentile(game.rollLatencies, 0.9)), "",
                 format("< %.0f ms", kLatencyGoalMs), rollMedian < kLatencyGoalMs);
        double startMedian = median(starts);
        printRow(format("start to first title screen (n=%zu)", starts.size()),
                 format("median %.1f ms, max %.1f ms", startMedian, percentile(starts, 1.0)), "",
                 format("< %.0f ms", kStartGoalMs), startMedian < kStartGoalMs);
        double peakMiB = static_cast<double>(game.peakKiB) / 1024.0;
        printRow("peak resident memory, whole game (VmHWM)", format("%.2f MiB", peakMiB), "",
                 format("< %.0f MiB", kMemoryGoalMiB), game.peakKiB > 0 && peakMiB < kMemoryGoalMiB);
        printRow("  ru_maxrss of the child", format("%.2f MiB", static_cast<double>(game.maxRssKiB) / 1024.0),
                 "", "", std::nullopt);
        double hugeMedian = median(huge.tooLargeMs);
        printRow(format("2 GiB file, 1001 lines: key to message (n=%zu)", huge.tooLargeMs.size()),
                 format("median %.1f ms, max %.1f ms", hugeMedian, percentile(huge.tooLargeMs, 1.0)), "",
                 format("< %.0f ms", kHugeFileGoalMs), hugeMedian < kHugeFileGoalMs);
        double hugePeakMiB = static_cast<double>(huge.tooLargePeakKiB) / 1024.0;
        printRow("  peak resident memory then (VmHWM)", format("%.2f MiB", hugePeakMiB), "",
                 format("< %.0f MiB", kHugeFileMemoryGoalMiB),
                 huge.tooLargePeakKiB > 0 && hugePeakMiB < kHugeFileMemoryGoalMiB);
        printRow("2 GiB file, one line: key to the board", format("%.1f ms", huge.oneLine.milliseconds), "", "",
                 std::nullopt);
        printRow("  peak resident memory then (VmHWM)",
                 format("%.2f MiB", static_cast<double>(huge.oneLine.peakKiB) / 1024.0), "", "",
                 std::nullopt);
        printByType(games);
        lexibox::bench::printSoundFigures(sound, game.idlePercent);
        std::printf("\nthe scripted game: %d rolls (%d doubles), %d missed letters, answer %.*s; it ended with %s\n",
                    game.rolls, game.doubles, std::min<int>(kMissedRolls, static_cast<int>(kMisses.size())),
                    static_cast<int>(kAnswer.size()), kAnswer.data(), describeStatus(game.status).c_str());
    } catch (const Failure& failure) {
        std::fprintf(stderr, "game_bench: the script went off course: %s\n", failure.what.c_str());
        result = 1;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
}
