#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terminal/terminfo.h"

namespace lexibox {

// How one cell looks on the terminal: its glyph, the terminal's colour
// numbers (-1: the terminal's own default) and attributes. A blank shows only
// its background, blink and reverse, so its foreground and bold are left out
// (-1 and false) unless reverse shows them: two such blanks are the same face
// whatever the page's colours under them.
struct Face {
    char32_t glyph = U' ';  // a character of its own, or the line-drawing set's VT100 letter
    short foreground = -1;
    short background = -1;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
    bool lineDrawing = false;  // from the terminal's line-drawing set
    bool operator==(const Face&) const = default;
};

// Where the terminal's cursor is shown, in window coordinates from 0, and how.
struct CursorLook {
    bool visible = false;
    bool insert = false;  // the insert shape rather than the overwrite one
    int row = 0;
    int column = 0;
    bool operator==(const CursorLook&) const = default;
};

// One frame of what the terminal is to show: a rectangle of cells at its
// place in the window, the margins around it in one face, and the cursor.
// Nothing of it is held per cell outside the rectangle, however large the
// window.
struct Frame {
    int windowRows = 0, windowColumns = 0;
    int top = 0, left = 0;     // the rectangle's first row and column
    int rows = 0, columns = 0;
    std::vector<Face> cells;   // rows * columns, row by row
    Face margin;
    CursorLook cursor;
};

// The game's one way of writing to the terminal. It keeps one model of what
// the terminal shows, and brings the terminal from there to each frame in as
// few bytes as it can: of the cursor moves the terminal has, the shortest, or
// the cells in between written again when that is shorter; colours only where
// they change, joined into one sequence; blanks without a foreground; and
// erases in the background where the terminal erases in it. It never sends
// the repeat (REP): terminals under a borrowed TERM ignore it (tmux repeats no
// glyph beyond ASCII, rxvt-unicode none at all), and the board would lose
// whole runs of its cells. A terminal whose
// screen is not known (at the start, after a resize or a resume) is cleared
// first, so that every frame is a difference from what was sent.
//
// Every glyph goes out as a printable character: nothing a cell holds can
// reach the terminal as a control character.
class CellWriter {
public:
    // `unicode`: the locale is UTF-8; otherwise glyphs are written in the
    // locale's own encoding.
    CellWriter(TerminalDescription terminal, bool unicode);

    // The terminal's screen is no longer known: the next frame starts by
    // clearing it. The cursor's look is forgotten too.
    void forget();

    // The bytes that bring the terminal to `frame`.
    std::string frame(const Frame& frame);

    // The bytes that leave the pen and the cursor's shape as the terminal's
    // own, for handing the terminal back; the cursor's shape only when it was
    // changed. The writer forgets the screen then.
    std::string leave();
    // What gives the terminal's pen, line-drawing set, colours, cursor and
    // margins back as its own, whatever was sent before: the end of leave(),
    // and, written by a signal handler, of a give-back at any moment.
    static std::string giveBackBytes(const TerminalDescription& terminal);
    // The reset of the cursor's shape, for handing back from a signal handler.
    std::string cursorShapeReset() const;
    bool cursorShaped() const { return shaped_; }

private:
    struct Pen {
        bool known = false;
        short foreground = -1;
        short background = -1;
        bool blink = false;
        bool bold = false;
        bool reverse = false;
        bool lineDrawing = false;
    };
    // The cursor's place; column == windowColumns while it waits at the
    // right margin to wrap.
    struct Place {
        int row = -1;
        int column = -1;
        bool known() const { return row >= 0 && column >= 0; }
    };
    struct State {
        Pen pen;
        Place at;
    };

    std::string moveTo(const Place& from, int row, int column) const;
    void penFor(State& state, const Face& face, std::string& out) const;
    void put(State& state, const Face& face, std::string& out) const;
    void glyphBytes(const Face& face, std::string& out) const;
    bool erasable(const Face& face) const;
    // The row's rest from its first changed cell erased, then its cells
    // written; nothing when the erase cannot make the row's commonest blank.
    std::optional<std::string> erasedRowBytes(State& state, int windowRow, int left, const Face* target,
                                              const Face* shown, int count, bool reachesRightEdge) const;
    std::string rowBytes(State& state, int windowRow, int left, const Face* target, const Face* shown, int count,
                         bool reachesRightEdge) const;
    std::string spanBytes(State& state, int windowRow, int left, const Face* target, const Face* shown,
                          int count) const;
    std::string cellsBytes(State& state, const Frame& frame, const std::vector<Face>& shown) const;
    void clearTo(State& state, const Face& face, std::string& out) const;
    void paintMargins(State& state, const Frame& frame, std::string& out) const;
    std::string cursorBytes(State& state, const CursorLook& cursor);
    // The commonest blank the erases can make among the faces, if any is one.
    std::optional<Face> commonestBlank(const Face* first, const Face* last) const;
    Face commonBlank(const Frame& frame) const;
    Face asSent(const Face& face, bool lineSetOn, int run) const;

    TerminalDescription terminal_;
    bool unicode_;
    bool mergeable_ = false;  // the attribute and colour sequences are all ESC [ ... m
    bool shortLines_ = false;  // single lines go out from the line-drawing set
    bool attributeEnds_ = false;  // bold, blink and reverse end with SGR 22, 25 and 27
    std::array<char, 128> lineLetters_{};  // the terminal's own letter for each VT100 one, 0 where it lacks it

    // The model: what the terminal shows.
    bool known_ = false;
    Frame shown_;
    State state_;
    int visibility_ = -1;  // -1 unknown, 0 hidden, 1 normal, 2 very visible
    int shape_ = -1;       // the cursor style last set, -1 unknown
    bool shaped_ = false;  // the style was changed from the terminal's own
};

}  // namespace lexibox
