// The puzzle-file check on bytes in memory: the rules that compare answers
// with each other and hints with their answers, the end of the text behind a
// byte-order mark, and lines crafted to make a careless search slow. The
// program around it, run as an author runs it, is in
// program/puzzle_check_command_test.cpp.
#include "puzzles/puzzle_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace lexibox {
namespace {

using Kind = PuzzleFinding::Kind;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string nearMessage(const std::string& answer, int line, const std::string& earlier) {
    return "answer \"" + answer + "\" is nearly the answer on line " + std::to_string(line) + ", \"" + earlier +
           "\": the same words but for \"the\", \"a\" or \"an\", a plural s or blanks";
}

// Two puzzles whose answers may be one puzzle twice.
struct NearCase {
    const char* name;
    const char* first;
    const char* second;
    bool near;
};

class NearDuplicateAnswers : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearDuplicateAnswers, AreAProblemOnTheLaterLine) {
    const NearCase& c = GetParam();
    const PuzzleCheck check = checkPuzzleBytes(std::string("Quiz,First clue,") + c.first + "\r\nQuiz,Second clue," +
                                               c.second + "\r\n");
    std::vector<PuzzleFinding> expected;
    if (c.near) {
        expected.push_back({2, Kind::Problem, nearMessage(upper(c.second), 1, upper(c.first))});
    }
    EXPECT_EQ(check.findings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NearDuplicateAnswers,
    ::testing::Values(NearCase{"TheInFront", "The Beatles", "Beatles", true},
                      NearCase{"TheOnlyInTheLaterOne", "Beatles", "The Beatles", true},
                      NearCase{"A", "A Chorus Line", "Chorus Line", true},
                      NearCase{"AnAndA", "An Apple A Day", "Apple Day", true},
                      NearCase{"TheInTheMiddle", "Cat In The Hat", "Cat In Hat", true},
                      NearCase{"Blanks", "Ice Cream", "Icecream", true},
                      NearCase{"BlankAfterAnS", "Days Inn", "Daysinn", true},
                      NearCase{"PluralS", "Bird", "Birds", true},
                      NearCase{"PluralSInTheFirstWord", "Birds Of Prey", "Bird Of Prey", true},
                      NearCase{"AllAtOnceInAnyCase", "the ice creams", "ICECREAM", true},
                      NearCase{"AnotherWord", "Ice Cream", "Ice Cream Sundae", false},
                      NearCase{"AnotherLetter", "Birds", "Bards", false},
                      NearCase{"MoreThanAnS", "Owl", "Owlet", false},
                      NearCase{"DoubleSIsNoPlural", "Glass", "Glas", false},
                      NearCase{"ShortWordsKeepTheirS", "Bus", "Bu", false},
                      NearCase{"TheOnlyAsAWholeWord", "Theme Park", "Me Park", false},
                      NearCase{"AOnlyAsAWholeWord", "Ateam", "Team", false},
                      NearCase{"NothingButArticles", "The", "A", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The problem names the first line the answer nearly repeats, and an answer
// repeated exactly is told as that alone.
TEST(NearDuplicateAnswers, NameTheFirstLineTheyRepeat) {
    const PuzzleCheck check = checkPuzzleBytes(
        "Food,Cold,Ice Cream\r\nBirds,Flies,Bird\r\nBirds,Flock,Birds\r\nFood,Colder,Icecream\r\n"
        "Food,Coldest,The Ice Cream\r\nBirds,Flies again,BIRD\r\n");
    const std::vector<PuzzleFinding> expected = {
        {3, Kind::Problem, nearMessage("BIRDS", 2, "BIRD")},
        {4, Kind::Problem, nearMessage("ICECREAM", 1, "ICE CREAM")},
        {5, Kind::Problem, nearMessage("THE ICE CREAM", 1, "ICE CREAM")},
        {6, Kind::Problem, "answer \"BIRD\" is already the answer on line 2"},
    };
    EXPECT_EQ(check.findings, expected);
}

// A hint and its answer on one line: a word of the answer in the hint is a
// note, the whole answer a problem, and short and common words nothing.
struct HintCase {
    const char* name;
    const char* hint;
    const char* answer;
    std::vector<PuzzleFinding> expected;
};

class HintWords : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintWords, ThatGiveTheAnswerAwayAreNoted) {
    const HintCase& c = GetParam();
    const PuzzleCheck check = checkPuzzleBytes(std::string("Quiz,") + c.hint + "," + c.answer + "\r\n");
    EXPECT_EQ(check.findings, c.expected);
}

std::vector<PuzzleFinding> noteOn(const std::string& message) { return {{1, Kind::Note, message}}; }

INSTANTIATE_TEST_SUITE_P(
    Hints, HintWords,
    ::testing::Values(
        HintCase{"WholeWord", "Its base camp Everest is in Nepal", "Mount Everest",
                 noteOn("hint holds \"Everest\", a word of the answer")},
        HintCase{"WholeWordInAnyCase", "EVEREST from the south", "mount everest",
                 noteOn("hint holds \"EVEREST\", a word of the answer")},
        HintCase{"PluralInTheAnswer", "An owl in a barn", "Barn Owls",
                 noteOn("hint holds \"owl\", a word of the answer")},
        HintCase{"StartOfALongerWord", "Highest of all mountains", "Mount Everest",
                 noteOn("hint holds \"mountains\", a form of the answer's word \"MOUNT\"")},
        HintCase{"SharedStem", "Ringing sound", "Bell Ringer",
                 noteOn("hint holds \"Ringing\", a form of the answer's word \"RINGER\"")},
        HintCase{"SharedStemWithoutTheE", "Baking in the sun", "Bake Sale",
                 noteOn("hint holds \"Baking\", a form of the answer's word \"BAKE\"")},
        HintCase{"ShortWordsNeverCount", "In a pickle", "In A Nutshell", {}},
        HintCase{"CommonWordsNeverCount", "The one with the ring", "The One And Only", {}},
        HintCase{"AStartTooShortToTell", "Take care", "Car Park", {}},
        HintCase{"AnOwletIsNoOwl", "Mother of an owlet", "Owl", {}},
        HintCase{"UnrelatedWords", "A fortress on the Thames", "The Tower of London", {}},
        HintCase{"TheWholeAnswerIsAProblemAlone", "The barn owl hunts at night", "Barn Owl",
                 {{1, Kind::Problem, "hint contains its answer"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The three bytes of a byte-order mark come before the text; the end of the
// text is where the game stops reading, not three bytes short of it.
struct EndCase {
    const char* name;
    std::string bytes;
    int endOfTextLine;  // the line of the Ctrl-Z problem, 0 for none
};

class TextAfterAByteOrderMark : public ::testing::TestWithParam<EndCase> {};

TEST_P(TextAfterAByteOrderMark, EndsWhereTheGameStopsReading) {
    const EndCase& c = GetParam();
    const PuzzleCheck check = checkPuzzleBytes(c.bytes);
    std::vector<int> endOfTextLines;
    for (const PuzzleFinding& finding : check.findings) {
        if (finding.message.find("Ctrl-Z") != std::string::npos) endOfTextLines.push_back(finding.line);
    }
    EXPECT_EQ(endOfTextLines, c.endOfTextLine == 0 ? std::vector<int>{} : std::vector<int>{c.endOfTextLine});
    EXPECT_EQ(check.puzzles, 2);
}

constexpr const char* kMark = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Files, TextAfterAByteOrderMark,
    ::testing::Values(
        EndCase{"LfLineEnds", std::string(kMark) + "Birds,Hunts at night,Owl\nFish,Ocean giant,Whale Shark\n", 0},
        EndCase{"CrLfLineEnds", std::string(kMark) + "Birds,Hunts at night,Owl\r\nFish,Ocean giant,Whale Shark\r\n",
                0},
        EndCase{"NoLastLineEnd", std::string(kMark) + "Birds,Hunts at night,Owl\r\nFish,Ocean giant,Whale Shark", 0},
        EndCase{"CtrlZAtTheEnd",
                std::string(kMark) + "Birds,Hunts at night,Owl\nFish,Ocean giant,Whale Shark\n\x1a\r\n", 0},
        EndCase{"CtrlZBeforeMorePuzzles",
                std::string(kMark) + "Birds,Hunts at night,Owl\nFish,Ocean giant,Whale Shark\n\x1aOwls,Wise,Athena\n",
                3}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines of 32 MiB, far past what the program reads of a file, made so that a
// search which starts its comparison afresh at every place does about 10^14
// steps: half an hour, where a search that never looks back takes a fraction
// of a second. The ctest timeout ends a slow one.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(CraftedLines, AreCheckedInLinearTime) {
    constexpr std::size_t kAnswerWords = std::size_t{4} << 20;
    // The hint: "a a a ...", three times the answer's words; the answer the
    // same but for its last word, so that it is nearly found everywhere.
    const std::string hint = repeated("a ", 3 * kAnswerWords) + "a";
    const std::string answer = repeated("a ", kAnswerWords) + "b";
    const PuzzleCheck check = checkPuzzleBytes("Quiz," + hint + "," + answer + "\r\n");
    EXPECT_EQ(check.problems(), 2) << "a hint and an answer too long for the board";
    EXPECT_EQ(check.notes(), 0);
}

TEST(CraftedLines, HintWordsAgainstManyAnswerWordsAreCheckedInLinearTime) {
    // A million different answer words and two million hint words: weighing
    // every word of the hint against every word of the answer takes 10^12 steps.
    std::string answer;
    for (std::size_t number = 0; answer.size() < (std::size_t{8} << 20); ++number) {
        answer += 'q';
        for (std::size_t rest = number; rest > 0; rest /= 26) answer += static_cast<char>('a' + rest % 26);
        answer += "qq ";
    }
    const std::string hint = repeated("zzzz ", std::size_t{2} << 20);
    const PuzzleCheck check = checkPuzzleBytes("Quiz," + hint + "," + answer + "\r\n");
    EXPECT_EQ(check.problems(), 2) << "a hint and an answer too long for the board";
    EXPECT_EQ(check.notes(), 0);
}

}  // namespace
}  // namespace lexibox
