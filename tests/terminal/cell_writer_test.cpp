// The bytes the cell writer sends for small changes on a 4 by 6 window, with
// the terminal descriptions the game meets most.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/cell_writer.h"

// curses.h defines macros with everyday names, so it comes last.
#include <curses.h>
#include <term.h>

namespace lexibox {
namespace {

constexpr int kRows = 4, kColumns = 6;
constexpr short kRed = 124, kGrey = 248, kBlack = 16, kWhite = 231;

std::vector<Face> blankWindow(short background) {
    return std::vector<Face>(kRows * kColumns, Face{U' ', -1, background, false, false});
}

Face glyph(char32_t character, short foreground, short background) {
    return Face{character, foreground, background, false, false};
}

// A writer for the terminal type, holding a window that curses painted grey.
class Writer {
public:
    explicit Writer(const char* type) {
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        int error = 0;
        loaded = setupterm(type, quiet, &error) == OK;
        close(quiet);
        if (loaded) prepared = writer.prepare(kRows, kColumns);
        writer.shownByCurses(blankWindow(kGrey));
    }
    ~Writer() {
        if (cur_term != nullptr) del_curterm(cur_term);
    }
    // One frame from the shown window with `change` made to it.
    template <typename Change>
    std::string frame(Change change, std::optional<std::pair<int, int>> cursor = std::nullopt) {
        change(window);
        return writer.frame(window, cursor);
    }

    CellWriter writer;
    std::vector<Face> window = blankWindow(kGrey);
    bool loaded = false;
    bool prepared = false;
};

TEST(CellWriter, SendsOnlyWhatChanged) {
    Writer terminal("xterm-256color");
    ASSERT_TRUE(terminal.loaded && terminal.prepared);
    // Nothing changed: nothing at all.
    EXPECT_EQ(terminal.writer.frame(terminal.window, std::nullopt), "");
    // The first cell after curses: where it goes and the whole pen, since
    // what curses left in force is not known.
    EXPECT_EQ(terminal.frame([](auto& w) { w[1 * kColumns + 2] = glyph(U'A', kBlack, kGrey); }),
              "\x1b[2;3H\x1b(B\x1b[m\x1b[38;5;16;48;5;248mA");
    // A blank needs its background only; the foreground stays as it is.
    EXPECT_EQ(terminal.frame([](auto& w) { w[1 * kColumns + 3] = Face{U' ', -1, kRed, false, false}; }),
              "\x1b[48;5;124m ");
    // Two cells on: the shorter move, and a change of foreground alone.
    EXPECT_EQ(terminal.frame([](auto& w) { w[1 * kColumns + 5] = glyph(U'B', kWhite, kRed); }),
              "\x1b[6G\x1b[38;5;231mB");
    // Unchanged cells on the way are written again when that is shorter
    // than the move past them.
    terminal.frame([](auto& w) { w[0] = w[2] = w[3] = glyph(U'-', kWhite, kRed); });
    EXPECT_EQ(terminal.frame([](auto& w) { w[1] = w[4] = glyph(U'b', kWhite, kRed); }), "\x1b[2Gb--b");
    // Blink that stops needs a reset, joined to the colours that follow.
    terminal.frame([](auto& w) { w[2 * kColumns + 0] = Face{U'C', kBlack, kGrey, true, false}; });
    EXPECT_EQ(terminal.frame([](auto& w) { w[2 * kColumns + 0] = glyph(U'C', kBlack, kGrey); }),
              "\x1b[1G\x1b[0;38;5;16;48;5;248mC");
}

TEST(CellWriter, RepeatsErasesAndNeverMovesRelativelyFromTheWrap) {
    Writer terminal("xterm-256color");
    ASSERT_TRUE(terminal.loaded && terminal.prepared);
    // A run of one glyph to the end of the row is the glyph and a repeat; the
    // cursor then waits at the right margin, so the next move is absolute.
    EXPECT_EQ(terminal.frame([](auto& w) {
        for (int column = 0; column < kColumns; ++column) w[column] = glyph(U'\u2550', kBlack, kGrey);
        w[kColumns + 0] = glyph(U'x', kBlack, kGrey);
    }),
              "\x1b[1;1H\x1b(B\x1b[m\x1b[38;5;16;48;5;248m\u2550\x1b[5b\x1b[2;1Hx");
    // The rest of a row turned to one background is one erase in it.
    EXPECT_EQ(terminal.frame([](auto& w) {
        for (int column = 1; column < kColumns; ++column) w[3 * kColumns + column] = Face{U' ', -1, kRed, false, false};
    }),
              "\x1b[4d\x1b[48;5;124m\x1b[K");
    // The cursor is left where the line entry wants it.
    EXPECT_EQ(terminal.frame([](auto&) {}, std::pair{0, 2}), "\x1b[1;3H");
}

TEST(CellWriter, WithoutRepeatOrBackgroundEraseWritesEveryCell) {
    Writer terminal("tmux-256color");
    ASSERT_TRUE(terminal.loaded && terminal.prepared);
    EXPECT_EQ(terminal.frame([](auto& w) {
        for (int column = 0; column < kColumns; ++column) w[3 * kColumns + column] = Face{U' ', -1, kRed, false, false};
    }),
              "\x1b[4;1H\x1b[m\x0f\x1b[48;5;124m      ");
}

}  // namespace
}  // namespace lexibox
