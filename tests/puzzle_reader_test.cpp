#include "puzzles/puzzle_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexibox {
namespace {


std::vector<std::string> readFields(std::string_view text, std::size_t fields) {
    PuzzleReader reader(text);
    std::vector<std::string> read;
    for (std::size_t field = 0; field < fields; ++field) read.push_back(reader.nextField());
    return read;
}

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
    EXPECT_EQ(puzzleText("a,b,c\r\n\x1a" "d,e,f\r\n\x1a"), "a,b,c\r\n");
    EXPECT_EQ(puzzleText("\x1a" "a,b,c"), "");
    EXPECT_EQ(puzzleText(std::string_view("a\0b\x1a", 4)), std::string_view("a\0b", 3));
}

struct LineCase {
    const char* name;
    std::string bytes;
    int lines;
};

class LineCountTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCountTest, CountsByTheLineRule) {
    EXPECT_EQ(countPuzzleLines(puzzleText(GetParam().bytes), 1000), GetParam().lines);
}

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
                      LineCase{"NulBytes", std::string("a\0b,c,d\r\n\0\0\r\n", 13), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineLimitTest, StopsRightAfterTheLineBeyondTheLimit) {
    EXPECT_EQ(countPuzzleLines(numberedLines(1000, "\r\n"), 1000), 1000);
    EXPECT_EQ(countPuzzleLines(numberedLines(1001, "\r\n"), 1000), 1001);
    EXPECT_EQ(countPuzzleLines(numberedLines(5000, "\n"), 1000), 1001);
}

struct FieldCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> fields;
};

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, ReadsByTheFieldRules) {
    const FieldCase& field = GetParam();
    EXPECT_EQ(readFields(puzzleText(field.bytes), field.fields.size()), field.fields);
}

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
        FieldCase{"QuoteAfterATabIsText", "\t\"a,b\"", {"\"a", "b\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PuzzleRecordTest, ReadsThreeFieldsARecordAndEmptyOnesPastTheEnd) {
    PuzzleReader reader("Animal,Has a trunk,Elephant\r\nFood,Yellow,Banana\r\n");
    Puzzle first = reader.nextRecord();
    EXPECT_EQ(first.category, "Animal");
    EXPECT_EQ(first.hint, "Has a trunk");
    EXPECT_EQ(first.answer, "Elephant");
    EXPECT_EQ(reader.nextRecord().answer, "Banana");
    EXPECT_TRUE(reader.atEnd());
    Puzzle beyond = reader.nextRecord();
    EXPECT_EQ(beyond.category, "");
    EXPECT_EQ(beyond.hint, "");
    EXPECT_EQ(beyond.answer, "");
}

TEST(PuzzleRecordTest, HugeLineReadsAsOneField) {
    std::string line(10 * 1024 * 1024, 'x');
    line += "\r\n";
    EXPECT_EQ(countPuzzleLines(line, 1000), 1);
    PuzzleReader reader(line);
    EXPECT_EQ(reader.nextField().size(), line.size() - 2);
    EXPECT_TRUE(reader.atEnd());
}

TEST(PuzzleRecordTest, BinaryBytesReadToTheEnd) {
    std::string bytes;
    for (int repeat = 0; repeat < 64; ++repeat)
        for (int code = 0; code < 256; ++code)
            if (code != 26) bytes.push_back(static_cast<char>(code));
    PuzzleReader reader(bytes);
    std::size_t calls = 0;
    std::size_t total = 0;
    while (!reader.atEnd() && calls <= bytes.size()) {
        total += reader.nextField().size();
        ++calls;
    }
    EXPECT_TRUE(reader.atEnd());
    EXPECT_LE(total, bytes.size());
}

}  // namespace
}  // namespace lexibox
