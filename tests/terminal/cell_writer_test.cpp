// The one writer: the bytes it sends for small changes with the terminal
// descriptions the game meets most, and what those bytes build on an emulated
// terminal, frame after frame, against a fresh whole redraw of the same frame.

#include "terminal/cell_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/pc_colours.h"
#include "console/text_screen.h"
#include "harness/vterm_screen.h"
#include "support/case_names.h"
#include "support/game_script.h"
#include "support/test_game.h"
#include "terminal/terminal_look.h"
#include "terminal/terminfo.h"

namespace lexibox {
namespace {

using support::ScreenCell;
using support::VtermScreen;

constexpr short kRed = 124, kGrey = 248, kBlack = 16, kWhite = 231;

// The types the game is played on, and the ones it must still look right on.
const char* const kTypes[] = {"xterm-256color", "xterm-16color", "xterm",  "tmux-256color", "screen",
                              "linux",          "vt100",         "vt220",  "rxvt-unicode-256color"};

// The description of a terminal type, loaded for the length of a test.
class LoadedType {
public:
    explicit LoadedType(const char* type) {
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        loaded = loadTerminfo(type, quiet) == TerminfoLoad::Loaded;
        close(quiet);
        if (loaded) description = TerminalDescription::loaded();
    }
    ~LoadedType() { unloadTerminfo(); }
    LoadedType(const LoadedType&) = delete;
    LoadedType& operator=(const LoadedType&) = delete;

    bool loaded = false;
    TerminalDescription description;
};

Frame windowFrame(int rows, int columns, Face fill) {
    Frame frame;
    frame.windowRows = frame.rows = rows;
    frame.windowColumns = frame.columns = columns;
    frame.cells.assign(static_cast<std::size_t>(rows * columns), fill);
    return frame;
}

Face blankOn(short background) { return Face{U' ', -1, background}; }
Face glyph(char32_t character, short foreground, short background) { return Face{character, foreground, background}; }

// A writer for the terminal type on a 4 by 6 window that it has cleared grey.
class SmallWindow {
public:
    explicit SmallWindow(const char* type) : terminal(type), writer(terminal.description, true) {
        first = writer.frame(window);
    }
    Face& at(int row, int column) { return window.cells[static_cast<std::size_t>(row * 6 + column)]; }
    std::string frame() { return writer.frame(window); }

    LoadedType terminal;
    CellWriter writer;
    Frame window = windowFrame(4, 6, blankOn(kGrey));
    std::string first;
};

TEST(CellWriter, ClearsOnceThenSendsOnlyWhatChanged) {
    SmallWindow terminal("xterm-256color");
    ASSERT_TRUE(terminal.terminal.loaded);
    // The screen is unknown at first: cleared in the commonest blank, the cursor hidden.
    EXPECT_EQ(terminal.first, "\x1b(B\x1b[m\x1b[48;5;248m\x1b[H\x1b[2J\x1b[?25l");
    EXPECT_EQ(terminal.frame(), "");
    // The shortest way there, and the foreground alone: the background is in force.
    terminal.at(1, 2) = glyph(U'A', kBlack, kGrey);
    EXPECT_EQ(terminal.frame(), "\n\x1b[3G\x1b[38;5;16mA");
    // A blank needs its background only; the foreground stays as it is.
    terminal.at(1, 3) = blankOn(kRed);
    EXPECT_EQ(terminal.frame(), "\x1b[48;5;124m ");
    // A cell on: the move past the grey one is shorter than writing it
    // again in its own colours.
    terminal.at(1, 5) = glyph(U'B', kWhite, kRed);
    EXPECT_EQ(terminal.frame(), "\x1b[C\x1b[38;5;231mB");
    // Blink that stops ends on its own, the colours kept.
    terminal.at(2, 0) = Face{U'C', kBlack, kGrey, true};
    terminal.frame();
    terminal.at(2, 0) = glyph(U'C', kBlack, kGrey);
    EXPECT_EQ(terminal.frame(), "\r\x1b[25mC");
}

TEST(CellWriter, NeverRepeatsAGlyph) {
    struct Case {
        const char* name;
        char32_t glyph;
        const char* sent;
    };
    // A terminal under a borrowed TERM repeats wrongly or not at all (tmux
    // as xterm-256color no glyph beyond ASCII, rxvt-unicode none), so every
    // cell of a run is written, though the description offers the repeat.
    const Case cases[] = {{"ascii", U'-', "\x1b[38;5;16m------"},
                          {"box drawing", U'\u2550', "\x1b[38;5;16m\u2550\u2550\u2550\u2550\u2550\u2550"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SmallWindow terminal("xterm-256color");
        ASSERT_TRUE(terminal.terminal.loaded);
        for (int column = 0; column < 6; ++column) terminal.at(0, column) = glyph(test.glyph, kBlack, kGrey);
        EXPECT_EQ(terminal.frame(), test.sent);
    }
}

TEST(CellWriter, ErasesTheRestOfARowAndNeverMovesRelativelyFromTheWrap) {
    SmallWindow terminal("xterm-256color");
    ASSERT_TRUE(terminal.terminal.loaded);
    // A row to its end leaves the cursor waiting at the right margin, so the
    // next move is absolute.
    for (int column = 0; column < 6; ++column) terminal.at(0, column) = glyph(U'x', kBlack, kGrey);
    terminal.at(1, 0) = glyph(U'y', kBlack, kGrey);
    EXPECT_EQ(terminal.frame(), "\x1b[38;5;16mxxxxxx\r\ny");
    // The rest of a row turned to one background is one erase in it.
    for (int column = 1; column < 6; ++column) terminal.at(3, column) = blankOn(kRed);
    EXPECT_EQ(terminal.frame(), "\x1b[4d\x1b[48;5;124m\x1b[K");
}

TEST(CellWriter, WithoutRepeatOrBackgroundEraseWritesEveryCell) {
    SmallWindow terminal("tmux-256color");
    ASSERT_TRUE(terminal.terminal.loaded);
    // No bce: the first clear is in the terminal's own colours, and every
    // cell goes out.
    EXPECT_EQ(terminal.first.rfind("\x1b[m\x0f\x1b[H\x1b[J", 0), 0u) << terminal.first;
    for (int column = 0; column < 6; ++column) terminal.at(3, column) = blankOn(kRed);
    EXPECT_EQ(terminal.frame(), "\r\x1b[48;5;124m      ");
}

TEST(CellWriter, CursorTakesItsPlaceAndShapeAndTheShapeGoesBackToTheTerminalsOwn) {
    {
        SmallWindow terminal("xterm-256color");
        ASSERT_TRUE(terminal.terminal.loaded);
        terminal.window.cursor = CursorLook{true, false, 2, 3};
        // Overwrite is an underline, insert a block.
        EXPECT_EQ(terminal.frame(), "\x1b[3;4H\x1b[?12l\x1b[?25h\x1b[3 q");
        terminal.window.cursor.insert = true;
        EXPECT_EQ(terminal.frame(), "\x1b[1 q");
        // Back to the terminal's own default, not to a steady block.
        EXPECT_EQ(terminal.writer.cursorShapeReset(), "\x1b[0 q");
        EXPECT_EQ(terminal.writer.leave().rfind("\x1b[0 q", 0), 0u);
    }
    // A shape never changed is never reset.
    SmallWindow untouched("xterm-256color");
    ASSERT_TRUE(untouched.terminal.loaded);
    EXPECT_EQ(untouched.writer.leave().find(" q"), std::string::npos);
}

// What an emulated terminal shows, reduced to what a player can see: a
// blank's foreground and bold show only under reverse.
std::string difference(const VtermScreen& shown, const VtermScreen& expected, bool cursorShows) {
    for (int row = 1; row <= shown.rows(); ++row) {
        for (int column = 1; column <= shown.columns(); ++column) {
            const ScreenCell a = shown.cell(row, column), b = expected.cell(row, column);
            const bool ink = a.character != U' ' || a.reverse;
            if (a.character != b.character || a.background != b.background || a.blink != b.blink ||
                a.reverse != b.reverse || (ink && (a.foreground != b.foreground || a.bold != b.bold))) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) + ": U+" +
                       std::to_string(a.character) + " fg " + std::to_string(a.foreground) + " bg " +
                       std::to_string(a.background) + (a.blink ? " blink" : "") + (a.bold ? " bold" : "") +
                       " instead of U+" + std::to_string(b.character) + " fg " + std::to_string(b.foreground) +
                       " bg " + std::to_string(b.background) + (b.blink ? " blink" : "") + (b.bold ? " bold" : "") +
                       "\n" + shown.rowText(row) + "\n" + expected.rowText(row);
            }
        }
    }
    if (cursorShows && (shown.cursor().row != expected.cursor().row || shown.cursor().column != expected.cursor().column ||
                        shown.cursor().visible != expected.cursor().visible)) {
        return "the cursor at row " + std::to_string(shown.cursor().row) + " column " +
               std::to_string(shown.cursor().column) + " instead of row " + std::to_string(expected.cursor().row) +
               " column " + std::to_string(expected.cursor().column);
    }
    return {};
}

// A writer streaming frames into one emulated terminal, each frame checked
// against a fresh writer's whole redraw of it on another.
class AgainstWholeRedraws {
public:
    AgainstWholeRedraws(const TerminalDescription& terminal, bool unicode, int rows, int columns)
        : terminal_(terminal), unicode_(unicode), writer_(terminal, unicode), screen_(rows, columns) {}

    std::string show(const Frame& frame) {
        last = writer_.frame(frame);
        screen_.feed(last);
        CellWriter fresh(terminal_, unicode_);
        VtermScreen whole(screen_.rows(), screen_.columns());
        lastWhole = fresh.frame(frame);
        whole.feed(lastWhole);
        return difference(screen_, whole, frame.cursor.visible);
    }
    const VtermScreen& screen() const { return screen_; }

    std::string last, lastWhole;

private:
    const TerminalDescription& terminal_;
    bool unicode_;
    CellWriter writer_;
    VtermScreen screen_;
};

TerminalLook lookOf(const TerminalDescription& terminal, bool unicode) {
    TerminalCapabilities capabilities{terminal.colours, terminal.colourPairs, printableGlyphs(unicode)};
    return TerminalLook(capabilities);
}

class WriterOnEveryType : public ::testing::TestWithParam<const char*> {};

// Random pages in sequence, in a window just the page's size and in one with
// margins, with the glyphs of the code page or, outside UTF-8, the line
// drawing and ASCII stand-ins.
TEST_P(WriterOnEveryType, RandomPagesLookAsAWholeRedrawAfterEveryFrame) {
    LoadedType type(GetParam());
    ASSERT_TRUE(type.loaded);
    struct Shape {
        bool unicode;
        int windowRows, windowColumns;
    };
    for (const Shape shape : {Shape{true, 12, 30}, Shape{false, 12, 30}, Shape{true, 15, 34}}) {
        SCOPED_TRACE(std::string(shape.unicode ? "UTF-8" : "ASCII") + " window " + std::to_string(shape.windowRows) +
                     "x" + std::to_string(shape.windowColumns));
        const TerminalLook look = lookOf(type.description, shape.unicode);
        std::mt19937 random(20240611);
        auto below = [&](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
        // The cells a page holds: blanks and glyphs of every kind, in every colour.
        const int codes[] = {0, 32, 32, 32, 65, 97, 45, 205, 186, 201, 219, 223, 254, 176, 130, 3, 27, 255};
        auto randomCell = [&] {
            return Cell{static_cast<std::uint8_t>(codes[below(std::size(codes))]),
                        static_cast<std::uint8_t>(below(256))};
        };
        Frame frame = windowFrame(12, 30, look.faceOf(Cell{32, 0x07}));
        frame.windowRows = shape.windowRows;
        frame.windowColumns = shape.windowColumns;
        frame.top = (shape.windowRows - 12) / 2;
        frame.left = (shape.windowColumns - 30) / 2;
        frame.margin = look.faceOf(Cell{32, 0x07});
        AgainstWholeRedraws terminal(type.description, shape.unicode, shape.windowRows, shape.windowColumns);
        for (int step = 0; step < 150; ++step) {
            const int changes = below(4) == 0 ? 360 : 1 + below(40);
            Cell run = randomCell();
            for (int change = 0; change < changes; ++change) {
                // Runs of one cell, as screens draw them, and cells on their own.
                if (below(3) == 0) run = randomCell();
                const int at = below(360);
                for (int k = 0; k < 1 + below(12) && at + k < 360; ++k) {
                    frame.cells[static_cast<std::size_t>(at + k)] = look.faceOf(run);
                }
            }
            frame.cursor = below(3) == 0 ? CursorLook{true, below(2) == 0, frame.top + below(12), frame.left + below(30)}
                                         : CursorLook{};
            std::string wrong = terminal.show(frame);
            ASSERT_EQ(wrong, "") << "after frame " << step << " of bytes " << ::testing::PrintToString(terminal.last) << " whole " << ::testing::PrintToString(terminal.lastWhole);
        }
    }
}

// The whole game on the fakes, every frame it shows: the terminal's cells,
// attributes and all, are those of a fresh whole redraw of the same page.
TEST_P(WriterOnEveryType, EveryFrameOfAGameLooksAsAWholeRedraw) {
    support::TestGame test;
    test.display.keepFrames(true);
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    support::GameScript script(test);
    script.title("y").helpPages().logon("1", "y").pick();
    script.roll(1, 1).dismiss().roll(1, 2).letter("z").dismiss().guess("DOG").dismiss();
    script.roll(3, 4).letter("c").roll(5, 6).letter("A").guess("cat").dismiss();
    ASSERT_TRUE(script.run());
    ASSERT_GT(test.display.frames().size(), 100u);

    LoadedType type(GetParam());
    ASSERT_TRUE(type.loaded);
    const TerminalLook look = lookOf(type.description, true);
    AgainstWholeRedraws terminal(type.description, true, kRows, kColumns);
    Frame frame = windowFrame(kRows, kColumns, Face{});
    frame.margin = look.faceOf(Cell{32, 0x07});
    int shown = 0;
    for (const Page& page : test.display.frames()) {
        for (std::size_t index = 0; index < page.size(); ++index) frame.cells[index] = look.faceOf(page[index]);
        std::string wrong = terminal.show(frame);
        ASSERT_EQ(wrong, "") << "frame " << shown;
        // Blinking cells blink, blanks too (the Linux console shows their
        // blink as a bright background), and steady ones are steady.
        for (std::size_t index = 0; index < page.size(); ++index) {
            const int row = static_cast<int>(index) / kColumns + 1, column = static_cast<int>(index) % kColumns + 1;
            ASSERT_EQ(terminal.screen().cell(row, column).blink, look.lookOf(page[index]).blink)
                << "frame " << shown << ", row " << row << ", column " << column;
        }
        ++shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, WriterOnEveryType, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return support::terminalTypeName(info.param); });

}  // namespace
}  // namespace lexibox
