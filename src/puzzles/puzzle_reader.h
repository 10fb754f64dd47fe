#pragma once

#include <string>
#include <string_view>

namespace lexibox {

struct Puzzle {
    std::string category;
    std::string hint;
    std::string answer;
};

// The part of the file's bytes that holds text: up to the end or the first Ctrl-Z byte.
std::string_view puzzleText(std::string_view bytes);

// Counts the lines of the text by the puzzle file's line rule, stopping as soon
// as the count passes `limit` (so the result is at most limit + 1).
int countPuzzleLines(std::string_view text, int limit);

// Reads the text field by field from its start, three fields a record.
// Fields past the end of the text read as empty.
class PuzzleReader {
public:
    explicit PuzzleReader(std::string_view text) : text_(text) {}
    std::string nextField();
    Puzzle nextRecord();
    bool atEnd() const { return position_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace lexibox
