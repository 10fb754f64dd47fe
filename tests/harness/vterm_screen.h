#pragma once

#include <string_view>

#include "harness/emulated_terminal.h"

struct VTerm;
struct VTermScreen;

namespace lexibox::support {

// A terminal emulated in the test's own process: bytes in, cells out, with
// no program and no pseudo-terminal, for checking a writer's bytes directly.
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

private:
    VTerm* vterm_;
    VTermScreen* screen_;
    int rows_, columns_;
    TerminalEvents events_;
};

}  // namespace lexibox::support
