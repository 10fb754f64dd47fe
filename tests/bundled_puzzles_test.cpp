// The puzzle file that ships with the game, read the way the game reads it,
// and held to the rules a puzzle must keep to play well on the board.
#include "puzzles/puzzle_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_check.h"
#include "screens/screens.h"
#include "support/page_text.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

constexpr const char* kBundledFile = LEXIBOX_SOURCE_DIR "/data/kestro.one";

// The game refuses a file of more than 1000 lines. The collection keeps at
// least kFewestPuzzles puzzles in at least kFewestCategories categories of at
// least kFewestPerCategory each, so that two players see a good spread of
// subjects and meet a puzzle again only after many evenings. Each is raised
// as the collection grows, to what it then holds.
constexpr int kFewestPuzzles = 950;
constexpr int kMostPuzzles = 1000;
constexpr std::size_t kFewestCategories = 30;
constexpr int kFewestPerCategory = 25;
// The puzzle box holds 40 marks; the category and hint rows hold 65 characters.
constexpr std::size_t kShortestAnswer = 3;
constexpr std::size_t kLongestAnswer = 40;
constexpr std::size_t kLongestLabel = 65;
// Long answers that nearly fill the box are the hardest and most fun; keep plenty.
constexpr std::size_t kLongAnswer = 30;
constexpr int kFewestLongAnswers = 30;
// A hint may share short words such as "the" with its answer, but no longer one.
constexpr std::size_t kGiveAwayWordLength = 4;

struct BundledLine {
    int number;
    std::string text;  // without its line end
    bool endsWithCrLf;
};

std::string readBundledBytes() {
    std::ifstream in(kBundledFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Splits on CR LF only, so that a stray CR or LF stays inside its line and shows up there.
std::vector<BundledLine> splitOnCrLf(std::string_view bytes) {
    std::vector<BundledLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        bool crLf = end != std::string_view::npos;
        if (!crLf) end = bytes.size();
        lines.push_back({static_cast<int>(lines.size()) + 1, std::string(bytes.substr(start, end - start)), crLf});
        start = crLf ? end + 2 : end;
    }
    return lines;
}

std::vector<std::string> splitOnCommas(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        fields.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::string where(const BundledLine& line) {
    return "line " + std::to_string(line.number) + " \"" + line.text + "\"";
}

// The words of a text in upper case, with every non-letter taken as a gap.
std::vector<std::string> upperWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text = " ";
    for (const std::string& word : words) text += word + " ";
    return text;
}

bool isPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

// A rule answers with what is wrong with a puzzle, or with nothing when it is fine.
struct PuzzleRule {
    const char* name;
    std::function<std::string(const Puzzle&)> fault;
};

std::string fieldFault(std::string_view what, std::string_view field) {
    if (field.empty()) return std::string(what) + " is empty";
    if (field.size() > kLongestLabel)
        return std::string(what) + " has " + std::to_string(field.size()) + " characters, more than " +
               std::to_string(kLongestLabel);
    if (!isPrintableAscii(field)) return std::string(what) + " holds a character outside plain ASCII";
    if (field.find('"') != std::string_view::npos) return std::string(what) + " holds a double quote";
    if (field.find(',') != std::string_view::npos) return std::string(what) + " holds a comma";
    if (field.front() == ' ' || field.back() == ' ') return std::string(what) + " starts or ends with a blank";
    return {};
}

const std::vector<PuzzleRule>& puzzleRules() {
    static const std::vector<PuzzleRule> rules = {
        {"category", [](const Puzzle& p) { return fieldFault("the category", p.category); }},
        {"hint", [](const Puzzle& p) { return fieldFault("the hint", p.hint); }},
        {"answer length",
         [](const Puzzle& p) -> std::string {
             if (p.answer.size() >= kShortestAnswer && p.answer.size() <= kLongestAnswer) return {};
             return "the answer has " + std::to_string(p.answer.size()) + " characters, not " +
                    std::to_string(kShortestAnswer) + " to " + std::to_string(kLongestAnswer);
         }},
        // A letter guess can only reveal A to Z, and blanks show as gaps; anything
        // else could only ever be found by guessing the whole answer.
        {"answer characters",
         [](const Puzzle& p) -> std::string {
             for (char c : p.answer) {
                 if ((c < 'A' || c > 'Z') && c != ' ')
                     return std::string("the answer holds '") + c + "', not a capital letter or a blank";
             }
             return {};
         }},
        {"answer blanks",
         [](const Puzzle& p) -> std::string {
             if (p.answer.empty()) return {};
             if (p.answer.front() == ' ' || p.answer.back() == ' ') return "the answer starts or ends with a blank";
             if (p.answer.find("  ") != std::string::npos) return "the answer has two blanks in a row";
             return {};
         }},
        {"hint gives the answer away",
         [](const Puzzle& p) -> std::string {
             if (joined(upperWords(p.hint)).find(joined(upperWords(p.answer))) != std::string::npos)
                 return "the hint contains the whole answer";
             std::vector<std::string> hintWords = upperWords(p.hint);
             std::set<std::string> inHint(hintWords.begin(), hintWords.end());
             for (const std::string& word : upperWords(p.answer)) {
                 if (word.size() >= kGiveAwayWordLength && inHint.count(word))
                     return "the hint contains the answer's word " + word;
             }
             return {};
         }},
    };
    return rules;
}

class BundledPuzzlesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bytes_ = new std::string(readBundledBytes());
        lines_ = new std::vector<BundledLine>(splitOnCrLf(*bytes_));
        // Records read by the game's own reader, as many as the file has lines.
        records_ = new std::vector<Puzzle>();
        PuzzleReader reader(puzzleText(*bytes_));
        for (std::size_t k = 0; k < lines_->size(); ++k) records_->push_back(reader.nextRecord());
        readerAtEndAfterLastLine_ = reader.atEnd();
    }
    static void TearDownTestSuite() {
        delete bytes_;
        delete lines_;
        delete records_;
    }

    static const std::string& bytes() { return *bytes_; }
    static const std::vector<BundledLine>& lines() { return *lines_; }
    static const std::vector<Puzzle>& records() { return *records_; }

    static std::string* bytes_;
    static std::vector<BundledLine>* lines_;
    static std::vector<Puzzle>* records_;
    static bool readerAtEndAfterLastLine_;
};

std::string* BundledPuzzlesTest::bytes_ = nullptr;
std::vector<BundledLine>* BundledPuzzlesTest::lines_ = nullptr;
std::vector<Puzzle>* BundledPuzzlesTest::records_ = nullptr;
bool BundledPuzzlesTest::readerAtEndAfterLastLine_ = false;

TEST_F(BundledPuzzlesTest, FileIsThereAndHasNoEndOfTextByte) {
    ASSERT_FALSE(bytes().empty()) << kBundledFile << " is missing or empty";
    EXPECT_EQ(puzzleText(bytes()).size(), bytes().size()) << "a Ctrl-Z byte cuts the puzzles short";
}

TEST_F(BundledPuzzlesTest, GameCountsAsManyPuzzlesAsThereAreLines) {
    int counted = countPuzzleLines(puzzleText(bytes()), kMostPuzzles);
    EXPECT_EQ(counted, static_cast<int>(lines().size()));
    EXPECT_GE(counted, kFewestPuzzles);
    EXPECT_LE(counted, kMostPuzzles) << "the game refuses a file this long";
}

TEST_F(BundledPuzzlesTest, EveryLineEndsWithCrLfAndHoldsPlainText) {
    for (const BundledLine& line : lines()) {
        EXPECT_TRUE(line.endsWithCrLf) << where(line) << " has no CR LF at its end";
        EXPECT_FALSE(line.text.empty()) << "line " << line.number << " is empty";
        EXPECT_TRUE(isPrintableAscii(line.text))
            << where(line) << " holds a stray CR, LF, tab or a character outside plain ASCII";
    }
}

// The reader does not tie records to lines, so one line with a field too many or
// too few would shift every puzzle after it; read record k against line k.
TEST_F(BundledPuzzlesTest, EachRecordTheReaderReadsIsItsLine) {
    for (const BundledLine& line : lines()) {
        std::vector<std::string> fields = splitOnCommas(line.text);
        ASSERT_EQ(fields.size(), 3u) << where(line) << " does not hold exactly category, hint and answer";
        const Puzzle& record = records()[static_cast<std::size_t>(line.number - 1)];
        ASSERT_EQ(record.category, fields[0]) << "record " << line.number << " is out of step with " << where(line);
        ASSERT_EQ(record.hint, fields[1]) << "record " << line.number << " is out of step with " << where(line);
        ASSERT_EQ(record.answer, fields[2]) << "record " << line.number << " is out of step with " << where(line);
    }
    EXPECT_TRUE(readerAtEndAfterLastLine_) << "text is left over after the last record";
}

TEST_F(BundledPuzzlesTest, EveryPuzzleKeepsTheRules) {
    for (const BundledLine& line : lines()) {
        const Puzzle& puzzle = records()[static_cast<std::size_t>(line.number - 1)];
        for (const PuzzleRule& rule : puzzleRules()) {
            std::string fault = rule.fault(puzzle);
            EXPECT_TRUE(fault.empty()) << where(line) << " breaks the " << rule.name << " rule: " << fault;
        }
    }
}

TEST_F(BundledPuzzlesTest, NoAnswerComesTwice) {
    std::map<std::string, int> firstLine;
    for (const BundledLine& line : lines()) {
        const std::string& answer = records()[static_cast<std::size_t>(line.number - 1)].answer;
        auto [earlier, fresh] = firstLine.emplace(answer, line.number);
        EXPECT_TRUE(fresh) << where(line) << " repeats the answer of line " << earlier->second;
    }
}

TEST_F(BundledPuzzlesTest, CategoriesAreManyAndWellFilled) {
    std::map<std::string, int> puzzles;
    std::map<std::string, int> firstLine;
    for (const BundledLine& line : lines()) {
        const std::string& category = records()[static_cast<std::size_t>(line.number - 1)].category;
        ++puzzles[category];
        firstLine.emplace(category, line.number);
    }
    EXPECT_GE(puzzles.size(), kFewestCategories);
    for (const auto& [category, count] : puzzles) {
        EXPECT_GE(count, kFewestPerCategory)
            << "category \"" << category << "\" (first on line " << firstLine[category] << ") has only " << count
            << " puzzles";
    }
    // The same category spelt two ways shows up as two thin categories on the board.
    std::map<std::string, std::string> bySpelling;
    for (const auto& [category, count] : puzzles) {
        std::string key;
        for (char c : category) {
            if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        auto [other, fresh] = bySpelling.emplace(key, category);
        EXPECT_TRUE(fresh) << "category \"" << category << "\" (line " << firstLine[category]
                           << ") is another spelling of \"" << other->second << "\" (line "
                           << firstLine[other->second] << ")";
    }
}

TEST_F(BundledPuzzlesTest, PlentyOfAnswersNearlyFillTheBox) {
    int longAnswers = 0;
    for (const Puzzle& puzzle : records()) {
        if (puzzle.answer.size() >= kLongAnswer) ++longAnswers;
    }
    EXPECT_GE(longAnswers, kFewestLongAnswers)
        << "too few answers of " << kLongAnswer << " to " << kLongestAnswer << " characters";
}

// Whatever the checker finds a problem, the nearly repeated answer among them,
// shows here line by line; its notes are left to the author.
TEST_F(BundledPuzzlesTest, TheCheckerFindsNoProblem) {
    const PuzzleCheck check = checkPuzzleBytes(bytes());
    for (const PuzzleFinding& finding : check.findings) {
        EXPECT_NE(finding.kind, PuzzleFinding::Kind::Problem) << "line " << finding.line << ": " << finding.message;
    }
    EXPECT_EQ(check.puzzles, static_cast<int>(lines().size()));
}

// The README names the bundled collection's size in words the build cannot
// fill in; it must agree with the count that --help and the manual page get
// from the build, which is the checker's.
TEST_F(BundledPuzzlesTest, ReadmeSaysHowManyPuzzlesAndCategoriesThereAre) {
    std::ifstream in(LEXIBOX_SOURCE_DIR "/README.md", std::ios::binary);
    std::ostringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const PuzzleCheck check = checkPuzzleBytes(bytes());
    const std::regex size(R"(bundled collection of (\d+) puzzles in (\d+) categories)");
    int named = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), size); match != std::sregex_iterator();
         ++match, ++named) {
        EXPECT_EQ(std::stoi((*match)[1].str()), check.puzzles) << "the README says: " << match->str();
        EXPECT_EQ(std::stoi((*match)[2].str()), check.categories) << "the README says: " << match->str();
    }
    EXPECT_GT(named, 0) << "the README no longer says \"the bundled collection of N puzzles in M categories\"";
}

// The first help page tells players how many puzzles come with the game.
TEST_F(BundledPuzzlesTest, HelpPageDoesNotPromiseMorePuzzlesThanThereAre) {
    support::TestGame t;
    t.keys.type("n");  // leave the help after its first page, which stays on the screen
    showHelp(t.game);
    std::istringstream page(support::pageText(t.screen.page(0)));
    std::string row, introduction;
    for (int number = 1; std::getline(page, row); ++number) {
        if (number >= 4 && number <= 7) introduction += row + " ";
    }
    std::smatch promise;
    ASSERT_TRUE(std::regex_search(introduction, promise, std::regex(R"(over\s+(\d+))")))
        << "the help page no longer says \"over\" how many puzzles:\n" << introduction;
    int promised = std::stoi(promise[1].str());
    EXPECT_GT(static_cast<int>(lines().size()), promised)
        << "the help page promises over " << promised << " puzzles";
}

}  // namespace
}  // namespace lexibox
