#include "support/page_text.h"

namespace lexibox::support {

const Cell& cellAt(const Page& page, int row, int column) {
    return page[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

std::string rowCodes(const Page& page, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= kColumns; ++c)
        text += static_cast<char>(cellAt(page, row, c).code);
    return text;
}

std::string rowCodes(const TextScreen& screen, int page, int row, int column, int length) {
    return rowCodes(screen.page(page), row, column, length);
}

static char readable(std::uint8_t code) {
    switch (code) {
        case 0: return ' ';
        case 205: case 203: case 202: case 207: case 209: return '=';
        case 196: return '-';
        case 179: case 186: case 180: case 182: case 199: case 204: return '|';
        case 187: case 188: case 200: case 201: case 191: case 192: case 217: case 218:
        case 183: case 184: case 189: case 208: case 210: case 211: case 213: case 214: return '+';
        case 219: return '#';
        case 223: return 'o';
        case 254: return '*';
        case 174: return '<';
        case 175: return '>';
        default: return (code >= 32 && code < 127) ? static_cast<char>(code) : '?';
    }
}

std::string pageText(const Page& page) {
    std::string text;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) text += readable(cellAt(page, row, column).code);
        text += '\n';
    }
    return text;
}

std::string pageColours(const Page& page, int firstRow, int lastRow) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::string fg, bg;
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = cellAt(page, row, column);
            fg += cell.blink() ? static_cast<char>('a' + cell.foreground() % 16) : digits[cell.foreground()];
            bg += digits[cell.background()];
        }
        text += "fg " + fg + "\nbg " + bg + "\n";
    }
    return text;
}

}  // namespace lexibox::support
