#include "puzzles/puzzle_reader.h"

namespace lexibox {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = 26;  // Ctrl-Z
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kSpace = ' ';
constexpr std::string_view kLineEndStarts = "\r\n";
constexpr std::string_view kUnquotedEnds = ",\r\n";

// How many bytes the line end at `position` takes, or 0 when no line end
// starts there.
//
// Files written on DOS end their lines with CR LF, files written here with LF
// alone, so both count: CR ends a line and takes one LF right after it with it,
// LF ends a line and takes one CR right after it with it. Taking the CR after an
// LF keeps the old rule that such a CR never ends a line of its own; a CR LF
// file still reads byte for byte as before, because there every LF is already
// taken by the CR in front of it. A lone CR ends a line, and CR CR or LF LF is a
// line end followed by an empty line.
std::size_t lineEndLength(std::string_view text, std::size_t position) {
    if (position >= text.size()) return 0;
    char first = text[position];
    if (first != kCarriageReturn && first != kLineFeed) return 0;
    char partner = first == kCarriageReturn ? kLineFeed : kCarriageReturn;
    if (position + 1 < text.size() && text[position + 1] == partner) return 2;
    return 1;
}

void appendWithoutNuls(std::string& field, std::string_view bytes) {
    field.reserve(field.size() + bytes.size());
    for (char byte : bytes) {
        if (byte != '\0') field.push_back(byte);
    }
}

void trimUnquoted(std::string& field) {
    // Tabs go at the start only: a tab at the end of a field is kept.
    std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) {
        field.clear();
        return;
    }
    std::size_t last = field.find_last_not_of(kSpace);
    field = field.substr(first, last + 1 - first);
}

}  // namespace

std::string_view puzzleText(std::string_view bytes) {
    std::size_t end = bytes.find(kEndOfText);
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

int countPuzzleLines(std::string_view text, int limit) {
    int count = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        ++count;
        std::size_t end = text.find_first_of(kLineEndStarts, position);
        position = end == std::string_view::npos ? text.size() : end + lineEndLength(text, end);
        if (count > limit) break;
    }
    return count;
}

std::string PuzzleReader::nextField() {
    while (position_ < text_.size() && text_[position_] == kSpace) ++position_;
    std::string field;
    if (atEnd()) return field;

    if (text_[position_] == kQuote) {
        ++position_;
        std::size_t close = text_.find(kQuote, position_);
        std::size_t end = close == std::string_view::npos ? text_.size() : close;
        appendWithoutNuls(field, text_.substr(position_, end - position_));
        position_ = close == std::string_view::npos ? text_.size() : close + 1;
        while (position_ < text_.size() && text_[position_] == kSpace) ++position_;
        // Anything but a comma or a line end after the quote starts the next field.
        if (position_ < text_.size() && text_[position_] == kComma) {
            ++position_;
        } else {
            position_ += lineEndLength(text_, position_);
        }
        return field;
    }

    std::size_t end = text_.find_first_of(kUnquotedEnds, position_);
    if (end == std::string_view::npos) end = text_.size();
    appendWithoutNuls(field, text_.substr(position_, end - position_));
    position_ = end;
    if (position_ < text_.size() && text_[position_] == kComma) {
        ++position_;
    } else {
        position_ += lineEndLength(text_, position_);
    }
    trimUnquoted(field);
    return field;
}

Puzzle PuzzleReader::nextRecord() {
    Puzzle puzzle;
    puzzle.category = nextField();
    puzzle.hint = nextField();
    puzzle.answer = nextField();
    return puzzle;
}

}  // namespace lexibox
