#include "console/text_screen.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cmath>
#include <cstdio>

#include "console/plain_decimal.h"

namespace lexibox {

namespace {
constexpr int kScrollRows = 24;
}

std::uint8_t makeAttribute(int foreground, int background) {
    foreground = std::clamp(foreground, 0, 31);
    background = std::clamp(background, 0, 7);
    std::uint8_t attribute = static_cast<std::uint8_t>((foreground & 0x0F) | (background << 4));
    if (foreground >= 16) attribute |= 0x80;
    return attribute;
}

TextScreen::TextScreen() {
    for (auto& page : pages_) page.fill(Cell{32, attribute_});
}

Cell& TextScreen::at(int page, int row, int column) {
    return pages_[static_cast<std::size_t>(page)][static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

const Cell& TextScreen::cell(int page, int row, int column) const {
    assert(page >= 0 && page < kPages && row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
    return pages_[static_cast<std::size_t>(page)][static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

int TextScreen::currentForeground() const {
    return (attribute_ & 0x0F) + ((attribute_ & 0x80) ? 16 : 0);
}

int TextScreen::currentBackground() const { return (attribute_ >> 4) & 0x07; }

void TextScreen::setColour(int foreground, int background) {
    assert(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 7);
    attribute_ = makeAttribute(foreground, background);
}

void TextScreen::moveTo(int row, int column) {
    assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
    // A bad place is a caller's mistake; it must still never reach outside the page.
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
}

void TextScreen::scrollUp() {
    Page& page = pages_[static_cast<std::size_t>(writtenPage_)];
    std::copy(page.begin() + kColumns, page.begin() + kScrollRows * kColumns, page.begin());
    std::fill(page.begin() + (kScrollRows - 1) * kColumns, page.begin() + kScrollRows * kColumns,
              Cell{32, attribute_});
    if (writtenPage_ == shownPage_) ++changes_;
}

void TextScreen::lineEnd() {
    column_ = 1;
    if (row_ >= kScrollRows) {
        scrollUp();
        row_ = kScrollRows;
    } else {
        ++row_;
    }
}

void TextScreen::putCharacter(std::uint8_t code) {
    if (column_ > kColumns) lineEnd();
    at(writtenPage_, row_, column_) = Cell{code, attribute_};
    ++column_;
}

void TextScreen::writeText(std::string_view text, bool applyFitRule) {
    int cellsLeft = kColumns + 1 - column_;
    if (applyFitRule && static_cast<int>(text.size()) > cellsLeft && column_ != 1) lineEnd();
    for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
    if (!text.empty() && writtenPage_ == shownPage_) ++changes_;
}

void TextScreen::write(std::string_view text) { writeText(text, true); }

void TextScreen::writeLine(std::string_view text) {
    writeText(text, true);
    lineEnd();
}

void TextScreen::write(double number) { writeText(formatNumber(number), true); }

void TextScreen::writeLine(double number) {
    writeText(formatNumber(number), true);
    lineEnd();
}

void TextScreen::write(const MoneyText& money) { writeText(money.text, false); }

void TextScreen::writeLine(const MoneyText& money) {
    writeText(money.text, false);
    lineEnd();
}

void TextScreen::clearScreen() {
    pages_[static_cast<std::size_t>(writtenPage_)].fill(Cell{32, attribute_});
    row_ = 1;
    column_ = 1;
    if (writtenPage_ == shownPage_) ++changes_;
}

void TextScreen::setPages(int writtenPage, int shownPage) {
    assert(writtenPage >= 0 && writtenPage < kPages && shownPage >= 0 && shownPage < kPages);
    writtenPage_ = std::clamp(writtenPage, 0, kPages - 1);
    int shown = std::clamp(shownPage, 0, kPages - 1);
    if (shown != shownPage_) ++changes_;
    shownPage_ = shown;
}

void TextScreen::copyPage(int sourcePage, int targetPage) {
    assert(sourcePage >= 0 && sourcePage < kPages && targetPage >= 0 && targetPage < kPages);
    sourcePage = std::clamp(sourcePage, 0, kPages - 1);
    targetPage = std::clamp(targetPage, 0, kPages - 1);
    pages_[static_cast<std::size_t>(targetPage)] = pages_[static_cast<std::size_t>(sourcePage)];
    if (targetPage == shownPage_) ++changes_;
}

int TextScreen::cursorColumn() const { return column_ > kColumns ? 1 : column_; }

void TextScreen::setCursorVisible(bool visible, bool insertShape) {
    if (visible != cursorVisible_ || insertShape != cursorInsert_) ++changes_;
    cursorVisible_ = visible;
    cursorInsert_ = insertShape;
}

std::string repeatChar(int count, int code) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char>(code));
}

namespace {

// The shortest decimal digits that read back as the same double, rounded half
// up to seven significant digits. Rounding the decimal digits rather than the
// binary value makes 1234568.5 come out as 1234569, as a dropped 5 must.
struct Significant {
    std::string digits;  // no trailing zeros, at least one digit
    int exponent = 0;    // of the first digit
};

Significant significantDigits(double magnitude) {
    const std::string scientific = shortestScientific(magnitude);
    std::string_view text(scientific);
    std::size_t e = text.find('e');
    Significant value;
    for (char c : text.substr(0, e))
        if (c != '.') value.digits += c;
    value.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (value.digits.size() > 7) {
        bool roundUp = value.digits[7] >= '5';
        value.digits.resize(7);
        for (int i = 6; roundUp && i >= 0; --i) {
            if (value.digits[static_cast<std::size_t>(i)] == '9') {
                value.digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++value.digits[static_cast<std::size_t>(i)];
                roundUp = false;
            }
        }
        if (roundUp) {
            value.digits.insert(value.digits.begin(), '1');
            value.digits.pop_back();
            ++value.exponent;
        }
    }
    while (value.digits.size() > 1 && value.digits.back() == '0') value.digits.pop_back();
    return value;
}

}  // namespace

std::string formatNumber(double number) {
    std::string text = number < 0 ? "-" : " ";
    double magnitude = std::fabs(number);
    if (magnitude == 0 || !std::isfinite(magnitude)) return text + "0 ";
    Significant value = significantDigits(magnitude);
    const std::string& digits = value.digits;
    int exponent = value.exponent;
    int significant = static_cast<int>(digits.size());
    int placesBehindPoint = significant - 1 - exponent;

    if (exponent <= 6 && placesBehindPoint <= 7) {
        std::string whole, fraction;
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) whole += i < significant ? digits[static_cast<std::size_t>(i)] : '0';
            if (significant > exponent + 1) fraction = digits.substr(static_cast<std::size_t>(exponent + 1));
        } else {
            fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        text += whole;
        if (!fraction.empty()) text += "." + fraction;
    } else {
        text += digits[0];
        if (significant > 1) text += "." + digits.substr(1);
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += exponentText;
    }
    return text + " ";
}

MoneyText formatMoney(double number, std::string_view pattern) {
    int width = 2;
    bool grouping = false;
    for (char c : pattern.substr(std::min<std::size_t>(2, pattern.size()))) {
        if (c == '#') ++width;
        if (c == ',') {
            ++width;
            grouping = true;
        }
    }
    double rounded = std::round(number);  // halves away from zero
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(std::isfinite(rounded) ? rounded : 0.0));
    std::string plain = buffer;
    std::string grouped;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (grouping && i > 0 && (plain.size() - i) % 3 == 0) grouped += ',';
        grouped += plain[i];
    }
    std::string money = (rounded < 0 ? "-$" : "$") + grouped;
    int length = static_cast<int>(money.size());
    if (length <= width) return MoneyText{std::string(static_cast<std::size_t>(width - length), ' ') + money};
    // Too wide for its field: a "%" in front, and the text takes the columns it needs.
    return MoneyText{"%" + money};
}

}  // namespace lexibox
