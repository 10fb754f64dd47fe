#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace lexibox::support {

// One cell of the emulated terminal, read back in the game's own terms.
struct ScreenCell {
    char32_t character = U' ';
    int code = 32;        // its code page 437 code, or -1 when the page has none
    int foreground = -1;  // PC colour number 0-15, or -1 for the terminal's default
    int background = -1;  // PC colour number, or -1 for the terminal's default
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    // The colour that fills the whole cell, or -1 when the cell shows a glyph.
    // A full block that does not blink and a blank on the block's colour look
    // the same, and the terminal may be sent either for the other.
    int solidColour() const;
    // The cell reduced to what shows of it: a cell all in one colour becomes a
    // blank on that colour with no foreground, so two cells that look alike
    // compare equal however the terminal was told to draw them.
    ScreenCell look() const;
};

struct CursorView {
    int row = 1;     // counted from 1, as the game counts
    int column = 1;
    bool visible = true;
    int shape = 0;   // 1 block, 2 underline, 3 bar (libvterm's numbering)
    bool blink = true;
};

// What the terminal reports only as it happens: bells and cursor properties.
struct TerminalEvents {
    int bells = 0;
    bool cursorVisible = true;
    int cursorShape = 1;
    bool cursorBlink = true;
};

// The PC colour number of a terminal palette entry: the ANSI colours 0-15, or
// the 256-colour table's entries the game takes for the PC's; -2 for others.
int pcColourOfIndex(int paletteIndex);

// A terminal emulated in the test's own process: bytes in, cells out. On its
// own it checks a writer's bytes directly, with no program and no
// pseudo-terminal; the EmulatedTerminal reads a program's screen through one.
class VtermScreen {
public:
    VtermScreen(int rows, int columns);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);
    // Rows and columns counted from 1, colours as PC colour numbers.
    ScreenCell cell(int row, int column) const;
    std::string rowText(int row) const;
    CursorView cursor() const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int bells() const { return events_.bells; }

    void resize(int rows, int columns);
    // Where the terminal's own answers go (to a device attributes query, a
    // cursor report): `reply` is called with them and `user`.
    void answerWith(void (*reply)(const char* bytes, std::size_t length, void* user), void* user);

private:
    VTerm* vterm_;
    VTermScreen* screen_;
    int rows_, columns_;
    TerminalEvents events_;
};

}  // namespace lexibox::support
