#include "puzzles/puzzle_reader.h"

#include <algorithm>
#include <cstring>
#include <istream>

namespace lexibox {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = 26;  // Ctrl-Z
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kSpace = ' ';
// An unquoted field starts at its first byte that is none of these (NULs are
// dropped wherever they are).
constexpr std::string_view kLeadingBlanks{" \t\0", 3};
// Bytes a field drops at its end, so a cut field followed only by these ends
// as the whole field would, its blanks at the end gone.
constexpr std::string_view kTrailingBlanks{" \0", 2};
constexpr std::string_view kLineEndStarts = "\r\n";
constexpr std::string_view kUnquotedEnds = ",\r\n";
// Many editors begin a UTF-8 file with these three bytes; they are no part of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first byte of `text` that is one of `wanted`, or npos. The search goes a
// short stretch at a time with memchr, so it stays quick on a line of
// gigabytes and never looks far past the byte it finds.
std::size_t findAny(std::string_view text, std::string_view wanted) {
    constexpr std::size_t kStretch = 256;
    for (std::size_t start = 0; start < text.size(); start += kStretch) {
        std::size_t length = std::min(kStretch, text.size() - start);
        const char* found = nullptr;
        for (char c : wanted) {
            auto* hit = static_cast<const char*>(std::memchr(text.data() + start, c, length));
            if (hit != nullptr && (found == nullptr || hit < found)) {
                found = hit;
                length = static_cast<std::size_t>(hit - (text.data() + start));
            }
        }
        if (found != nullptr) return static_cast<std::size_t>(found - text.data());
    }
    return std::string_view::npos;
}

// Takes the line end at the front of the text, if one starts there.
//
// Files written on DOS end their lines with CR LF, files written here with LF
// alone, so both count: CR ends a line and takes one LF right after it with it,
// LF ends a line and takes one CR right after it with it. Taking the CR after an
// LF keeps the old rule that such a CR never ends a line of its own; a CR LF
// file still reads byte for byte as before, because there every LF is already
// taken by the CR in front of it. A lone CR ends a line, and CR CR or LF LF is a
// line end followed by an empty line.
void takeLineEnd(PuzzleTextSource& source) {
    std::string_view block = source.block();
    if (block.empty()) return;
    const char first = block.front();
    if (first != kCarriageReturn && first != kLineFeed) return;
    source.take(1);
    const char partner = first == kCarriageReturn ? kLineFeed : kCarriageReturn;
    block = source.block();
    if (!block.empty() && block.front() == partner) source.take(1);
}

// How many NUL bytes `text` starts with. Runs of NULs are what a sparse file
// reads as, so they are passed over a stretch at a time.
std::size_t nulRun(std::string_view text) {
    static constexpr char kZeros[256] = {};
    std::size_t run = 0;
    while (text.size() - run >= sizeof kZeros && std::memcmp(text.data() + run, kZeros, sizeof kZeros) == 0)
        run += sizeof kZeros;
    while (run < text.size() && text[run] == '\0') ++run;
    return run;
}

// Appends the bytes of `piece` but its NULs until the field holds `limit`
// characters, and says how many bytes of `piece` that used.
std::size_t keepWithoutNuls(std::string& field, std::string_view piece, std::size_t limit) {
    std::size_t used = 0;
    while (used < piece.size() && field.size() < limit) {
        used += nulRun(piece.substr(used));
        const std::string_view rest = piece.substr(used);
        const std::size_t run = std::min(rest.find('\0'), rest.size());
        const std::size_t length = std::min(run, limit - field.size());
        field.append(rest.data(), length);
        used += length;
    }
    return used;
}

int countLines(PuzzleTextSource& source, int limit) {
    int count = 0;
    while (!source.block().empty()) {
        ++count;
        for (std::string_view block = source.block(); !block.empty(); block = source.block()) {
            const std::size_t end = findAny(block, kLineEndStarts);
            if (end == std::string_view::npos) {
                source.take(block.size());
                continue;
            }
            source.take(end);
            takeLineEnd(source);
            break;
        }
        if (count > limit) break;
    }
    return count;
}

}  // namespace

PuzzleTextSource::PuzzleTextSource(std::istream& file, std::size_t blockSize)
    : file_(&file), blockSize_(std::max<std::size_t>(blockSize, 1)),
      buffer_(std::max(blockSize_, kByteOrderMark.size())) {}

std::string_view PuzzleTextSource::block() {
    if (block_.empty() && file_ != nullptr) readBlock();
    return block_;
}

void PuzzleTextSource::readBlock() {
    while (block_.empty() && !ended_) {
        // The first read takes just enough to tell whether a byte-order mark is there.
        const std::size_t wanted = started_ ? blockSize_ : kByteOrderMark.size();
        file_->read(buffer_.data(), static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::size_t>(file_->gcount());
        // A short read is the end of the file, or an error that leaves the stream bad.
        if (got < wanted) ended_ = true;
        std::string_view bytes(buffer_.data(), got);
        if (!started_) {
            started_ = true;
            if (bytes == kByteOrderMark) bytes = {};
        }
        const std::size_t endOfText = bytes.find(kEndOfText);
        if (endOfText != std::string_view::npos) {
            bytes = bytes.substr(0, endOfText);
            ended_ = true;
        }
        block_ = bytes;
    }
}

std::string_view puzzleText(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::size_t end = bytes.find(kEndOfText);
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

int countPuzzleLines(std::string_view text, int limit) {
    PuzzleTextSource source(text);
    return countLines(source, limit);
}

int countPuzzleLines(std::istream& file, int limit, std::size_t blockSize) {
    PuzzleTextSource source(file, blockSize);
    return countLines(source, limit);
}

void PuzzleReader::skipSpaces() {
    for (std::string_view block = source_.block(); !block.empty(); block = source_.block()) {
        const std::size_t text = block.find_first_not_of(kSpace);
        source_.take(text == std::string_view::npos ? block.size() : text);
        if (text != std::string_view::npos) return;
    }
}

void PuzzleReader::takeLineEnd() { lexibox::takeLineEnd(source_); }

std::string PuzzleReader::nextField(std::size_t limit) {
    skipSpaces();
    const std::string_view block = source_.block();
    if (block.empty()) return {};
    return block.front() == kQuote ? quotedField(limit) : unquotedField(limit);
}

std::string PuzzleReader::quotedField(std::size_t limit) {
    std::string field;
    source_.take(1);
    for (std::string_view block = source_.block(); !block.empty(); block = source_.block()) {
        const std::size_t close = block.find(kQuote);
        const std::string_view piece = block.substr(0, close);
        keepWithoutNuls(field, piece, limit);
        source_.take(piece.size());
        if (close != std::string_view::npos) {
            source_.take(1);
            break;
        }
    }
    skipSpaces();
    // Anything but a comma or a line end after the quote starts the next field.
    const std::string_view next = source_.block();
    if (!next.empty() && next.front() == kComma)
        source_.take(1);
    else
        takeLineEnd();
    return field;
}

std::string PuzzleReader::unquotedField(std::size_t limit) {
    std::string field;
    // Tabs and blanks in front go (NULs are dropped anywhere), and so do blanks
    // at the end. A field cut at the limit keeps blanks at its end when more
    // text followed them, so what is kept is exactly the start of the whole.
    bool started = false;
    bool cut = false;
    for (std::string_view block = source_.block(); !block.empty(); block = source_.block()) {
        const std::size_t end = findAny(block, kUnquotedEnds);
        const std::string_view piece = block.substr(0, end);
        std::string_view rest = piece;
        if (!started) {
            const std::size_t text = rest.find_first_not_of(kLeadingBlanks);
            rest.remove_prefix(text == std::string_view::npos ? rest.size() : text);
            started = !rest.empty();
        }
        rest.remove_prefix(keepWithoutNuls(field, rest, limit));
        if (!cut && !rest.empty()) cut = rest.find_first_not_of(kTrailingBlanks) != std::string_view::npos;
        source_.take(piece.size());
        if (end != std::string_view::npos) break;
    }
    const std::string_view next = source_.block();
    if (!next.empty() && next.front() == kComma)
        source_.take(1);
    else
        takeLineEnd();
    if (!cut) {
        const std::size_t last = field.find_last_not_of(kSpace);
        field.resize(last == std::string::npos ? 0 : last + 1);
    }
    return field;
}

Puzzle PuzzleReader::nextRecord() {
    Puzzle puzzle;
    puzzle.category = nextField(kTextLimit);
    puzzle.hint = nextField(kTextLimit);
    puzzle.answer = nextField(kAnswerLimit);
    return puzzle;
}

}  // namespace lexibox
