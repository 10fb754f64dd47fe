#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexibox {

// A terminfo string of the terminal curses was set up for, with its padding
// marks taken out (they mean nothing to the terminals the game plays on), for
// writing directly; empty where the terminal lacks it.
std::string terminfoString(const char* name);

// How one cell looks on the terminal: its glyph and the terminal's colour
// numbers. A blank shows only its background, so its foreground, blink and
// bold are left out (-1 and false): two blanks on one background are the same
// face whatever the page's colours under them.
struct Face {
    char32_t glyph = U' ';
    short foreground = -1;
    short background = -1;
    bool blink = false;
    bool bold = false;
    bool operator==(const Face&) const = default;
};

// Writes the cells that changed since the last frame straight to the terminal
// in as few bytes as it can: of the cursor moves the terminal has, the
// shortest, or the cells in between rewritten when that is shorter; a colour
// change only for the colour that changes, both in one sequence; blanks
// without a foreground; a run of one glyph as the glyph and a repeat; and the
// rest of a row of blanks as one erase where the terminal erases in the
// current background. Curses still draws whole screens (the first, after a
// resize or a resume) and reads the keys; this class takes over between those.
//
// It needs the terminal's description loaded (curses started) and works in
// window coordinates counted from 0.
class CellWriter {
public:
    // False when the terminal lacks what the writer relies on; the caller then
    // leaves every frame to curses.
    bool prepare(int rowCount, int columnCount);

    // The window's cells as the terminal shows them after a whole-screen
    // update by curses; the cursor and the colours in force are unknown then.
    void shownByCurses(std::vector<Face> faces);
    bool holdsScreen() const { return !shown_.empty(); }

    // The bytes that bring the terminal from the shown faces to `faces`, the
    // cursor left at `cursor` (row, column) when one is given.
    std::string frame(const std::vector<Face>& faces, std::optional<std::pair<int, int>> cursor);

    // Before curses writes again: the colours back to normal and the cursor
    // where curses believes it is, so curses's picture of the terminal holds.
    std::string handBack(int row, int column, const std::string& normalColours);
    bool dirty() const { return dirty_; }

    // Forgets the shown screen, so the next frame has to come from curses.
    void forget() { shown_.clear(); }

private:
    struct Pen {
        bool known = false;
        short foreground = -1;
        short background = -1;
        bool blink = false;
        bool bold = false;
    };

    std::string moveTo(int row, int column) const;
    void penFor(const Face& face, std::string& out);
    void put(const Face& face, std::string& out);

    int rows_ = 0;
    int columns_ = 0;
    bool eraseInBackground_ = false;  // terminfo bce
    bool canRepeat_ = false;          // ECMA-48 REP, as xterm describes it
    std::string reset_, cup_, hpa_, vpa_, cuf_, erase_, blink_, bold_;
    std::array<std::string, 256> setForeground_{}, setBackground_{};
    bool mergeColours_ = false;  // colour sequences of the form ESC [ ... m that join into one

    std::vector<Face> shown_;
    Pen pen_;
    int row_ = -1, column_ = -1;  // -1: unknown; column_ == columns_: waiting to wrap
    bool dirty_ = false;
};

}  // namespace lexibox
