#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/ascii.h"

namespace lexibox {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kPages = 2;

// Colour attribute of one cell, laid out like the PC's: bits 0-3 foreground,
// bits 4-6 background, bit 7 blink.
struct Cell {
    std::uint8_t code = 32;
    std::uint8_t attribute = 0x07;

    int foreground() const { return attribute & 0x0F; }
    int background() const { return (attribute >> 4) & 0x07; }
    bool blink() const { return (attribute & 0x80) != 0; }
    bool operator==(const Cell&) const = default;
};

using Page = std::array<Cell, kRows * kColumns>;

// A money text keeps its own type so that writing it skips the fit rule: money
// always starts at the cursor, however little of the row is left.
struct MoneyText {
    std::string text;
    operator std::string_view() const { return text; }
    bool operator==(const MoneyText&) const = default;
};

// Builds the attribute byte for a foreground 0-31 (16 and up blink) and a background 0-7.
std::uint8_t makeAttribute(int foreground, int background);

// The game's two-page colour text console, held in memory. It knows nothing of
// terminals: a display shows whichever page is on view.
class TextScreen {
public:
    TextScreen();

    void setColour(int foreground, int background);
    void moveTo(int row, int column);
    void write(std::string_view text);
    void writeLine(std::string_view text);
    void write(double number);
    void writeLine(double number);
    void write(const MoneyText& money);
    void writeLine(const MoneyText& money);
    void clearScreen();
    void setPages(int writtenPage, int shownPage);
    void copyPage(int sourcePage, int targetPage);
    int cursorColumn() const;

    // Inspection, for the display and for tests.
    const Page& page(int number) const { return pages_[static_cast<std::size_t>(number)]; }
    const Cell& cell(int page, int row, int column) const;
    const Page& shown() const { return pages_[static_cast<std::size_t>(shownPage_)]; }
    int writtenPage() const { return writtenPage_; }
    int shownPage() const { return shownPage_; }
    int cursorRow() const { return row_; }
    // The real column 1-80, or 81 while the cursor waits behind column 80.
    int cursorRawColumn() const { return column_; }
    int currentForeground() const;
    int currentBackground() const;

    // The cursor is hidden while the game draws; line entry shows it.
    void setCursorVisible(bool visible, bool insertShape = false);
    bool cursorVisible() const { return cursorVisible_; }
    bool cursorInsertShape() const { return cursorInsert_; }

    // Grows by one whenever anything that can change what is on view changes,
    // so a display can skip a refresh when nothing happened.
    std::uint64_t changeCount() const { return changes_; }

private:
    void putCharacter(std::uint8_t code);
    void lineEnd();
    void scrollUp();
    void writeText(std::string_view text, bool applyFitRule);
    Cell& at(int page, int row, int column);

    std::array<Page, kPages> pages_{};
    int writtenPage_ = 0;
    int shownPage_ = 0;
    int row_ = 1;
    int column_ = 1;
    std::uint8_t attribute_ = 0x07;
    bool cursorVisible_ = false;
    bool cursorInsert_ = false;
    std::uint64_t changes_ = 0;
};

std::string repeatChar(int count, int code);
std::string formatNumber(double number);
MoneyText formatMoney(double number, std::string_view pattern);

}  // namespace lexibox
