/*
 * Checks how the bytes of a puzzle file become text, then lines, fields and three-field records.
 * The line and field tables are run both over a view that has been through puzzleText and over a
 * stream of the raw bytes read in several block sizes, and both ways in must agree. A PuzzleReader
 * keeps its place, so each nextField or nextRecord call goes on where the last one stopped, and
 * the order of calls follows the order of the file. The closing tests feed it huge made-up streams
 * to check how much is kept and how far is read.
 */
#include "puzzles/puzzle_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace lexibox {
namespace {

// The line limit for the stream tests. A count that passes it comes back as kMaxLines + 1,
// whatever the real number of lines.
constexpr int kMaxLines = 1000;
// The three bytes of the UTF-8 byte order mark. They are one mark only when all three are there
// and stand first in the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Block sizes that put a block boundary everywhere, between every pair of
// bytes a rule looks at together, and the one the game uses.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, kReadBlock};

// Reads a set number of fields instead of stopping at atEnd(), so a test can ask for more fields
// than the text holds and check that the extra ones come back empty. The reader is taken by
// reference and is left after the last field read.
std::vector<std::string> readFields(PuzzleReader& reader, std::size_t fields,
                                    std::size_t limit = kWholeField) {
    std::vector<std::string> read;
    for (std::size_t field = 0; field < fields; ++field) read.push_back(reader.nextField(limit));
    return read;
}

// Reads straight from the view it is given. A caller whose text may hold a byte order mark or a
// Ctrl-Z passes it through puzzleText first.
std::vector<std::string> readFields(std::string_view text, std::size_t fields, std::size_t limit = kWholeField) {
    PuzzleReader reader(text);
    return readFields(reader, fields, limit);
}

// The same fields read from a stream of the file's bytes, `blockSize` bytes at a time.
std::vector<std::string> streamFields(const std::string& bytes, std::size_t fields, std::size_t blockSize) {
    // The stream is declared before the reader that reads from it, so it is still there for as
    // long as the reader is.
    std::istringstream file(bytes);
    PuzzleReader reader(file, blockSize);
    return readFields(reader, fields);
}

// Numbers start at 1, and the last line gets a line end too, so the text holds exactly `lines`
// lines and no unfinished one. The number in the category tells a test which record it has
// reached.
std::string numberedLines(int lines, std::string_view lineEnd) {
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        text += "Category " + std::to_string(line) + ",Hint,Answer";
        text += lineEnd;
    }
    return text;
}

TEST(PuzzleTextTest, EndsAtTheFirstCtrlZ) {
    EXPECT_EQ(puzzleText("a,b,c\r\n"), "a,b,c\r\n");
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and the "d" would become part of it. The same split is needed before "a" and "f" elsewhere.
    EXPECT_EQ(puzzleText("a,b,c\r\n\x1a" "d,e,f\r\n\x1a"), "a,b,c\r\n");
    EXPECT_EQ(puzzleText("\x1a" "a,b,c"), "");
    // The length is given by hand because a view made from the bare literal would end at the NUL.
    // A NUL is ordinary text here: of the four bytes, the three before the Ctrl-Z stay.
    EXPECT_EQ(puzzleText(std::string_view("a\0b\x1a", 4)), std::string_view("a\0b", 3));
}

TEST(PuzzleTextTest, SkipsAByteOrderMarkAtTheVeryStartOnly) {
    const std::string marked = std::string(kByteOrderMark) + "a,b,c\r\n";
    EXPECT_EQ(puzzleText(marked), "a,b,c\r\n");
    EXPECT_EQ(puzzleText(kByteOrderMark), "");
    // The mark is skipped and the Ctrl-Z right behind it still ends the text, so nothing is left.
    EXPECT_EQ(puzzleText(std::string(kByteOrderMark) + "\x1a" "a"), "");
    const std::string twice = std::string(kByteOrderMark) + std::string(kByteOrderMark) + "a";
    // One mark is taken off, not a run of them: the second is text. So is a mark after a blank, or
    // the first two bytes of a mark without the third.
    EXPECT_EQ(puzzleText(twice), std::string(kByteOrderMark) + "a");
    EXPECT_EQ(puzzleText(" \xEF\xBB\xBF" "a"), " \xEF\xBB\xBF" "a");
    EXPECT_EQ(puzzleText("\xEF\xBB" "a"), "\xEF\xBB" "a");
}

// `bytes` is a std::string so that a case can hold NULs, given with an explicit length. `name`
// becomes part of the test's name, so it has to be unique in its table and made of letters and
// digits.
struct LineCase {
    const char* name;
    std::string bytes;
    int lines;
};

class LineCountTest : public ::testing::TestWithParam<LineCase> {};

// The view has its mark and its Ctrl-Z tail removed by puzzleText before the count, while the
// stream overload gets the raw bytes and has to apply those rules itself. With blocks of one byte,
// a CR and its LF arrive in different blocks and must still count as one line end.
TEST_P(LineCountTest, CountsByTheLineRule) {
    EXPECT_EQ(countPuzzleLines(puzzleText(GetParam().bytes), 1000), GetParam().lines);
    for (std::size_t blockSize : kBlockSizes) {
        std::istringstream file(GetParam().bytes);
        EXPECT_EQ(countPuzzleLines(file, 1000, blockSize), GetParam().lines) << "read " << blockSize << " at a time";
    }
}

// A line end is CR LF, LF CR, a lone CR or a lone LF, paired from the left. In "a,b,c\n\r\nd,e,f"
// the LF and CR pair up, the LF left over ends an empty line, and "d,e,f" is the third line. Text
// after the last line end counts as a line, but a line end with nothing behind it does not start
// another.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineCountTest,
    ::testing::Values(LineCase{"Nothing", "", 0},
                      LineCase{"OnlyCtrlZ", "\x1a", 0},
                      LineCase{"LastLineWithoutEnd", "a,b,c", 1},
                      LineCase{"CrLf", "a,b,c\r\nd,e,f", 2},
                      LineCase{"TrailingCrLfAddsNoLine", "a,b,c\r\nd,e,f\r\n", 2},
                      LineCase{"EmptyLastLineCounts", "a,b,c\r\nd,e,f\r\n\r\n", 3},
                      LineCase{"EmptyLineBetween", "a,b,c\r\n\r\nd,e,f\r\n", 3},
                      LineCase{"OnlyCrLf", "\r\n", 1},
                      LineCase{"LfAlone", "a,b,c\nd,e,f\n", 2},
                      LineCase{"EmptyLfLine", "a,b,c\n\nd,e,f\n", 3},
                      LineCase{"LoneCr", "a,b,c\rd,e,f\r", 2},
                      LineCase{"CrCrIsAnEmptyLine", "a,b,c\r\rd,e,f", 3},
                      LineCase{"LfCrIsOneLineEnd", "a,b,c\n\rd,e,f\n\r", 2},
                      LineCase{"LfCrThenLfIsAnEmptyLine", "a,b,c\n\r\nd,e,f", 3},
                      LineCase{"MixedEnds", "a\r\nb\nc\rd", 4},
                      LineCase{"CtrlZEndsTheText", "a,b,c\r\nd,e,f\r\n\x1a" "g,h,i\r\nj,k,l\r\n", 2},
                      LineCase{"CtrlZMidLine", "a,b,c\r\nd,e\x1a,f\r\ng,h,i\r\n", 2},
                      LineCase{"NulBytes", std::string("a\0b,c,d\r\n\0\0\r\n", 13), 2},
                      LineCase{"ByteOrderMarkIsNoLine", "\xEF\xBB\xBF" "a,b,c\r\nd,e,f\r\n", 2},
                      LineCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF", 0},
                      LineCase{"ByteOrderMarkThenCrLf", "\xEF\xBB\xBF\r\n", 1},
                      LineCase{"ByteOrderMarkThenCtrlZ", "\xEF\xBB\xBF\x1a" "a,b,c\r\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A result of 1000 means the text fits and 1001 means it is too long, with no word of how much:
// 1001 and 5000 lines both give 1001. A caller must compare with the limit and not take the result
// for the true count.
TEST(LineLimitTest, StopsRightAfterTheLineBeyondTheLimit) {
    EXPECT_EQ(countPuzzleLines(numberedLines(1000, "\r\n"), 1000), 1000);
    EXPECT_EQ(countPuzzleLines(numberedLines(1001, "\r\n"), 1000), 1001);
    EXPECT_EQ(countPuzzleLines(numberedLines(5000, "\n"), 1000), 1001);
    std::istringstream file(numberedLines(5000, "\r\n"));
    EXPECT_EQ(countPuzzleLines(file, 1000), 1001);
}

// The size of `fields` also sets how many fields are read. A closing "" in the list therefore
// checks that one more read past the end gives an empty field.
struct FieldCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> fields;
};

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, ReadsByTheFieldRules) {
    const FieldCase& field = GetParam();
    EXPECT_EQ(readFields(puzzleText(field.bytes), field.fields.size()), field.fields);
    for (std::size_t blockSize : kBlockSizes)
        EXPECT_EQ(streamFields(field.bytes, field.fields.size(), blockSize), field.fields)
            << "read " << blockSize << " at a time";
}

// A limit keeps exactly the start of each field, and the rest of the field is
// read past, so the fields after it come out the same.
TEST_P(FieldTest, ALimitKeepsTheStartOfEveryField) {
    // The expected value is the start of the finished field, after its outer blanks are gone, not
    // of the raw bytes. "New  York" at limit 4 must give "New " with its blank, because more text
    // follows the cut. Limit 0 keeps nothing, and a limit longer than the field leaves it whole.
    const FieldCase& field = GetParam();
    for (std::size_t limit = 0; limit <= 12; ++limit) {
        std::vector<std::string> cut;
        for (const std::string& whole : field.fields) cut.push_back(whole.substr(0, limit));
        EXPECT_EQ(readFields(puzzleText(field.bytes), field.fields.size(), limit), cut) << "limit " << limit;
    }
}

// Blanks and tabs in front of a field go, but at its end only blanks do, so "\t\t Hint\t" gives
// "Hint\t". A quote opens a quoted field if nothing but blanks stand before it; after a tab it is
// plain text, and the comma in "\t\"a,b\"" splits the field. Text right after a closing quote
// begins a new field: "\"ab\"cd,ef" gives ab, cd and ef. An empty line gives one empty field, not
// three, so it shifts the fields that follow it.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTest,
    ::testing::Values(
        FieldCase{"CrLfLines", "Animal,Has a trunk,Elephant\r\nFood,Yellow,Banana\r\n",
                  {"Animal", "Has a trunk", "Elephant", "Food", "Yellow", "Banana", ""}},
        FieldCase{"LfLines", "Animal,Has a trunk,Elephant\nFood,Yellow,Banana\n",
                  {"Animal", "Has a trunk", "Elephant", "Food", "Yellow", "Banana", ""}},
        FieldCase{"LoneCrLines", "Animal,Trunk,Elephant\rFood,Yellow,Banana",
                  {"Animal", "Trunk", "Elephant", "Food", "Yellow", "Banana"}},
        FieldCase{"LfCrIsOneLineEnd", "a,b,c\n\rd", {"a", "b", "c", "d"}},
        FieldCase{"CrAfterCrLfEndsAnEmptyField", "a,b,c\r\n\rd", {"a", "b", "c", "", "d"}},
        FieldCase{"EmptyLineIsOneEmptyField", "a,b,c\r\n\r\nd,e,f\r\n", {"a", "b", "c", "", "d", "e", "f"}},
        FieldCase{"EmptyFieldsBetweenCommas", "a,,c", {"a", "", "c"}},
        FieldCase{"FieldsPastTheEndAreEmpty", "a", {"a", "", "", ""}},
        FieldCase{"CtrlZEndsTheLastField", "a,b,Cat\x1a" "fish\r\n", {"a", "b", "Cat", ""}},
        FieldCase{"LeadingBlanksAndTabsGo", " \t  Place,\t\t Hint\t,  \t Answer",
                  {"Place", "Hint\t", "Answer"}},
        FieldCase{"TrailingBlanksGoTabsStay", "Place   ,Hint \t ,Answer\t\r\n", {"Place", "Hint \t", "Answer\t"}},
        FieldCase{"InnerBlanksStay", "New  York,a b,c", {"New  York", "a b", "c"}},
        FieldCase{"NulBytesAreDropped", std::string("E\0le\0phant,\0 \0x,y", 17), {"Elephant", "x", "y"}},
        FieldCase{"QuotedKeepsCommasAndBlanks", "\"Places, far\",\"  Two  \",X\r\n",
                  {"Places, far", "  Two  ", "X"}},
        FieldCase{"QuotedKeepsLineEnds", "\"One\r\nTwo\nThree\",b,c", {"One\r\nTwo\nThree", "b", "c"}},
        FieldCase{"QuotedDropsNuls", std::string("\"a\0b\",c", 7), {"ab", "c"}},
        FieldCase{"QuotedThenBlanksThenComma", "  \"a\"   ,b", {"a", "b"}},
        FieldCase{"QuotedThenCrLf", "x,y,\"z\"\r\nnext", {"x", "y", "z", "next"}},
        FieldCase{"QuotedThenLf", "x,y,\"z\"\nnext", {"x", "y", "z", "next"}},
        FieldCase{"QuotedThenOtherTextStartsTheNextField", "\"ab\"cd,ef", {"ab", "cd", "ef"}},
        FieldCase{"UnclosedQuoteRunsToTheEnd", "\"abc,def\r\nghi", {"abc,def\r\nghi", ""}},
        FieldCase{"QuoteAfterATabIsText", "\t\"a,b\"", {"\"a", "b\""}},
        FieldCase{"LongFieldsWithBlanksInside", "The  quick brown  ,  jumps   over the ,lazy dog  \t  x\r\n",
                  {"The  quick brown", "jumps   over the", "lazy dog  \t  x"}},
        FieldCase{"ByteOrderMarkBeforeTheFirstCategory", "\xEF\xBB\xBF" "Animal,Trunk,Elephant\r\n",
                  {"Animal", "Trunk", "Elephant", ""}},
        FieldCase{"ByteOrderMarkThenQuotedField", "\xEF\xBB\xBF\"Places, far\",b", {"Places, far", "b"}},
        FieldCase{"ByteOrderMarkThenBlanks", "\xEF\xBB\xBF  Animal,b", {"Animal", "b"}},
        FieldCase{"ByteOrderMarkLaterIsText", "a,b,c\r\n\xEF\xBB\xBF" "d", {"a", "b", "c", "\xEF\xBB\xBF" "d"}},
        FieldCase{"PartOfAByteOrderMarkIsText", "\xEF\xBB" "a,b", {"\xEF\xBB" "a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PuzzleRecordTest, ReadsThreeFieldsARecordAndEmptyOnesPastTheEnd) {
    PuzzleReader reader("Animal,Has a trunk,Elephant\r\nFood,Yellow,Banana\r\n");
    Puzzle first = reader.nextRecord();
    EXPECT_EQ(first.category, "Animal");
    EXPECT_EQ(first.hint, "Has a trunk");
    EXPECT_EQ(first.answer, "Elephant");
    EXPECT_EQ(reader.nextRecord().answer, "Banana");
    // The line end behind "Banana" is read along with the field, so no empty record is left over.
    EXPECT_TRUE(reader.atEnd());
    Puzzle beyond = reader.nextRecord();
    EXPECT_EQ(beyond.category, "");
    EXPECT_EQ(beyond.hint, "");
    EXPECT_EQ(beyond.answer, "");
}

struct LimitCase {
    const char* name;
    std::string bytes;  // a field, then a comma and "next"
    std::size_t limit;
    std::string kept;
};

class FieldLimitTest : public ::testing::TestWithParam<LimitCase> {};

// The second read has no limit and must give "next". It would start inside the first field if the
// reader stopped at the cut instead of going on to the separator.
TEST_P(FieldLimitTest, KeepsTheStartOfTheFieldAndReadsPastTheRest) {
    const LimitCase& c = GetParam();
    for (std::size_t blockSize : kBlockSizes) {
        std::istringstream file(c.bytes);
        PuzzleReader reader(file, blockSize);
        EXPECT_EQ(reader.nextField(c.limit), c.kept) << "read " << blockSize << " at a time";
        EXPECT_EQ(reader.nextField(), "next") << "read " << blockSize << " at a time";
    }
}

// Blanks at the cut stay only if text comes after them. At limit 4, "ab   cd" gives "ab  ", while
// "ab" followed by six blanks and a comma gives "ab". The reader thus has to look past the limit
// before it can tell whether blanks belong to the field. Inside quotes they belong to it in either
// case.
INSTANTIATE_TEST_SUITE_P(
    Limits, FieldLimitTest,
    ::testing::Values(LimitCase{"CutInAWord", "Elephant,next", 3, "Ele"},
                      LimitCase{"BlanksAndTabsInFrontDoNotCount", " \t\t Elephant,next", 3, "Ele"},
                      LimitCase{"NulsDoNotCount", std::string("\0E\0l\0ephant,next", 16), 3, "Ele"},
                      LimitCase{"BlanksBeforeMoreTextStay", "ab   cd,next", 4, "ab  "},
                      LimitCase{"BlanksAtTheEndGo", "ab      ,next", 4, "ab"},
                      LimitCase{"BlanksAndNulsAtTheEndGo", std::string("ab \0 \0 ,next", 12), 3, "ab"},
                      LimitCase{"TabBeforeBlanksAtTheEndStays", "ab\t   ,next", 4, "ab\t"},
                      LimitCase{"ExactlyTheLimit", "abcd,next", 4, "abcd"},
                      LimitCase{"NothingKept", "abc,next", 0, ""},
                      LimitCase{"QuotedIsCutToo", "\"a, b, c\",next", 4, "a, b"},
                      LimitCase{"QuotedKeepsBlanksAtTheCut", "\"a     b\",next", 4, "a   "},
                      LimitCase{"LineEndAfterTheCut", "abcdef\r\nnext", 2, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PuzzleRecordTest, KeepsOfEachFieldWhatTheGameCanUse) {
    // The answer is 1000 characters over its limit, so the second record comes out right only if
    // the surplus is read past.
    const std::string category(200, 'c'), hint(200, 'h'), answer(kAnswerLimit + 1000, 'A');
    const std::string file = category + "," + hint + "," + answer + "\r\nFood,Yellow,Banana\r\n";
    PuzzleReader reader(file);
    Puzzle first = reader.nextRecord();
    EXPECT_EQ(first.category, category.substr(0, kTextLimit));
    EXPECT_EQ(first.hint, hint.substr(0, kTextLimit));
    EXPECT_EQ(first.answer, answer.substr(0, kAnswerLimit));
    Puzzle second = reader.nextRecord();
    EXPECT_EQ(second.category, "Food");
    EXPECT_EQ(second.answer, "Banana");
}

TEST(PuzzleRecordTest, HugeLineReadsAsOneField) {
    std::string line(10 * 1024 * 1024, 'x');
    line += "\r\n";
    EXPECT_EQ(countPuzzleLines(line, 1000), 1);
    PuzzleReader reader(line);
    // The two bytes taken off are the CR and LF. With no limit given, the whole ten megabytes come
    // back as one field.
    EXPECT_EQ(reader.nextField().size(), line.size() - 2);
    EXPECT_TRUE(reader.atEnd());
}

TEST(PuzzleRecordTest, BinaryBytesReadToTheEnd) {
    // Holds the byte values 0 to 255 in order, 64 times over, without 26, the Ctrl-Z that ends a
    // text. That makes 64 * 255 = 16320 bytes.
    std::string bytes;
    for (int repeat = 0; repeat < 64; ++repeat)
        for (int code = 0; code < 256; ++code)
            if (code != 26) bytes.push_back(static_cast<char>(code));
    PuzzleReader reader(bytes);
    std::size_t calls = 0;
    std::size_t total = 0;
    // The cap on calls turns a reader that stops moving forward into a failed check instead of an
    // endless loop. The sum of the field sizes may not exceed the input, since reading drops bytes
    // and never adds them.
    while (!reader.atEnd() && calls <= bytes.size()) {
        total += reader.nextField().size();
        ++calls;
    }
    EXPECT_TRUE(reader.atEnd());
    EXPECT_LE(total, bytes.size());
}

// Bytes made up as they are read: `head`, then `fill` up to `size` bytes in
// all. None is held, so a stream of gigabytes costs nothing, and the count of
// bytes handed out shows how far a reader went.
class MadeUpBytes final : public std::streambuf {
public:
    MadeUpBytes(std::string head, char fill, std::uint64_t size)
        : head_(std::move(head)), fill_(fill), size_(size), buffer_(16 * 1024) {}
    // Counts bytes put into the buffer, not bytes taken out of it, so it can run ahead of the
    // reader by up to one 16 KiB buffer.
    std::uint64_t handedOut() const { return position_; }

protected:
    // Called by the stream when its buffer is used up, and fills it with the next stretch. With
    // the 18-byte head "Letters,Very many," the first call copies 18 bytes and fills the other
    // 16366. A head longer than the buffer is spread over several calls, as position_ tells where
    // to go on.
    int_type underflow() override {
        if (position_ >= size_) return traits_type::eof();
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - position_));
        std::size_t fromHead = 0;
        if (position_ < head_.size()) {
            fromHead = std::min(length, head_.size() - static_cast<std::size_t>(position_));
            std::memcpy(buffer_.data(), head_.data() + position_, fromHead);
        }
        std::memset(buffer_.data() + fromHead, fill_, length - fromHead);
        position_ += length;
        setg(buffer_.data(), buffer_.data(), buffer_.data() + length);
        // to_int_type keeps a byte such as 0xFF apart from the end-of-file value. The byte is
        // returned but not used up, as setg leaves the read position on it.
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::string head_;
    char fill_;
    std::uint64_t size_;
    std::vector<char> buffer_;
    std::uint64_t position_ = 0;
};

// Being 64 bits wide, it makes 2048 * kMiB come out as 2147483648, one more than a 32-bit int can
// hold.
constexpr std::uint64_t kMiB = 1024 * 1024;

TEST(PuzzleStreamTest, AnEndlessAnswerKeepsOnlyItsStart) {
    const std::string head = "Letters,Very many,";
    const std::uint64_t size = 256 * kMiB;
    MadeUpBytes bytes(head, 'A', size);
    std::istream file(&bytes);
    PuzzleReader reader(file);
    const Puzzle puzzle = reader.nextRecord();
    EXPECT_EQ(puzzle.category, "Letters");
    EXPECT_EQ(puzzle.hint, "Very many");
    EXPECT_EQ(puzzle.answer, std::string(kAnswerLimit, 'A'));
    EXPECT_TRUE(reader.atEnd());
    // No comma or line end ever closes the answer, so the reader has to go through all 256 MiB to
    // find its end, although it keeps only kAnswerLimit characters.
    EXPECT_EQ(bytes.handedOut(), size);

    // The first buffer is used up, so the count gets a new one. One line without a line end counts
    // as 1.
    MadeUpBytes again(head, 'A', size);
    std::istream counted(&again);
    EXPECT_EQ(countPuzzleLines(counted, kMaxLines), 1);
}

// 1001 lines and then two gigabytes of NULs, as a sparse file reads: the count
// stops within a block of the 1001st line end, and a record is read only as
// far as it goes.
TEST(PuzzleStreamTest, ReadsNoFurtherThanItNeeds) {
    // These lines come to 25920 bytes, so the head fills one 16 KiB buffer and part of a second
    // before the NULs begin.
    const std::string head = numberedLines(1001, "\r\n");
    const std::uint64_t size = 2048 * kMiB;

    MadeUpBytes counted(head, '\0', size);
    std::istream countedFile(&counted);
    EXPECT_EQ(countPuzzleLines(countedFile, kMaxLines), kMaxLines + 1);
    EXPECT_LE(counted.handedOut(), head.size() + 2 * kReadBlock);

    MadeUpBytes read(head, '\0', size);
    std::istream readFile(&read);
    PuzzleReader reader(readFile);
    Puzzle puzzle;
    // Each of the first three lines is 24 bytes, so the third record ends at byte 72. The bound
    // below does not depend on the size of the file.
    for (int record = 1; record <= 3; ++record) puzzle = reader.nextRecord();
    EXPECT_EQ(puzzle.category, "Category 3");
    EXPECT_LE(read.handedOut(), 2 * kReadBlock);
}

}  // namespace
}  // namespace lexibox
