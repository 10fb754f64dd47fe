#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lexibox {

struct Puzzle {
    std::string category;
    std::string hint;
    std::string answer;
};

// How much of a field a record keeps. No screen shows more of a category or a
// hint than one 80-column row. An answer counts whole (its length places it,
// its letters pay), so it is kept far beyond any answer the board has room
// for; a longer one plays as its first kAnswerLimit characters, which keeps a
// file of one endless line from taking the memory.
inline constexpr std::size_t kTextLimit = 80;
inline constexpr std::size_t kAnswerLimit = 65536;
// A field read with no limit keeps everything.
inline constexpr std::size_t kWholeField = std::string::npos;

// The most lines a puzzle file may hold; a longer file ends the game.
inline constexpr int kMaxPuzzles = 1000;

// A puzzle file is read this many bytes at a time.
inline constexpr std::size_t kReadBlock = 64 * 1024;

// The part of the file's bytes that holds text: after a UTF-8 byte-order mark,
// if the file starts with one, up to the end or the first Ctrl-Z byte.
std::string_view puzzleText(std::string_view bytes);

// Counts the lines of the text by the puzzle file's line rule, stopping as soon
// as the count passes `limit` (so the result is at most limit + 1).
int countPuzzleLines(std::string_view text, int limit);
// The same for a whole file read from `file`, which is read no further than
// the line that passes the limit. A read error leaves `file` bad.
int countPuzzleLines(std::istream& file, int limit, std::size_t blockSize = kReadBlock);

// The text of a puzzle file a block at a time: all of it from memory, or from
// a stream, where the byte-order mark and Ctrl-Z are dealt with as it is read.
class PuzzleTextSource {
public:
    explicit PuzzleTextSource(std::string_view text) : block_(text) {}
    PuzzleTextSource(std::istream& file, std::size_t blockSize);

    // The bytes of the current block not yet taken; empty only at the end of the text.
    std::string_view block();
    void take(std::size_t count) { block_.remove_prefix(count); }

private:
    void readBlock();

    std::string_view block_;
    std::istream* file_ = nullptr;
    std::size_t blockSize_ = 0;
    std::vector<char> buffer_;
    bool started_ = false;
    bool ended_ = false;
};

// Reads the text field by field from its start, three fields a record.
// Fields past the end of the text read as empty.
class PuzzleReader {
public:
    explicit PuzzleReader(std::string_view text) : source_(text) {}
    // Reads the file from `file` only as far as the fields asked for. A read
    // error ends the text there and leaves `file` bad.
    explicit PuzzleReader(std::istream& file, std::size_t blockSize = kReadBlock) : source_(file, blockSize) {}

    // The next field, of which at most `limit` characters are kept; the rest
    // of it is read past.
    std::string nextField(std::size_t limit = kWholeField);
    // Category and hint up to kTextLimit, the answer up to kAnswerLimit.
    Puzzle nextRecord();
    bool atEnd() { return source_.block().empty(); }

private:
    std::string quotedField(std::size_t limit);
    std::string unquotedField(std::size_t limit);
    void skipSpaces();
    void takeLineEnd();

    PuzzleTextSource source_;
};

}  // namespace lexibox
