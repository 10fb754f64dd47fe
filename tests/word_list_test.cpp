#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "computer/built_in_words.h"
#include "computer/word_list.h"
#include "puzzles/puzzle_reader.h"

namespace lexibox {
namespace {

std::vector<std::uint8_t> packed(std::string_view text) {
    std::istringstream lines{std::string(text)};
    return packWords(lines);
}

std::vector<std::string> everyWord(const WordList& words) {
    std::vector<std::string> all;
    for (int length = 1; length <= WordList::kLongestWord; ++length)
        for (std::size_t index = 0; index < words.count(length); ++index) all.emplace_back(words.word(length, index));
    return all;
}

// What packing keeps of a list: plain words of letters, upper-cased, once.
TEST(WordListTest, PackingKeepsPlainWordsOnceInCapitalsGroupedByLength) {
    std::string problem;
    WordList words = WordList::unpack(
        packed("tower\nTower\nTOWER\nof\nLondon\r\nit's\nÅngström\ncafé\nx-ray\n\n \nA\nzebra\nzebras\n" +
               std::string(32, 'q') + "\n" + std::string(31, 'w') + "\n"),
        problem);

    EXPECT_EQ(problem, "");
    EXPECT_EQ(everyWord(words), (std::vector<std::string>{"A", "OF", "TOWER", "ZEBRA", "LONDON", "ZEBRAS",
                                                          std::string(31, 'W')}));
    EXPECT_EQ(words.size(), 7u);
    EXPECT_TRUE(words.contains("LONDON"));
    EXPECT_TRUE(words.contains("A"));
    EXPECT_FALSE(words.contains("London"));
    EXPECT_FALSE(words.contains("ZEBR"));
    EXPECT_FALSE(words.contains(""));
    EXPECT_EQ(words.letters(5, 0), letterMask("TOWER"));
    EXPECT_EQ(letterMask("ABZ"), (1U << 0) | (1U << 1) | (1U << 25));
}

// Words that share their first letters, at the ends of the code range: what
// front coding and five-bit codes must carry exactly.
TEST(WordListTest, AListComesBackWordForWordFromItsPackedForm) {
    std::vector<std::string> list = {"AAAA", "AAAB", "AABA", "ZZZZ", "ZZZY", "Q", "QUIZ", "QUIZZED", "QUIZZES",
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    std::string text;
    for (const std::string& word : list) text += word + "\n";
    std::string problem;
    WordList words = WordList::unpack(packed(text), problem);

    std::set<std::string> expected(list.begin(), list.end());
    std::vector<std::string> all = everyWord(words);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), expected);
    for (const std::string& word : list) EXPECT_TRUE(words.contains(word)) << word;
}

// The packed form made by hand: the longest length, the counts from length 1,
// and the five-bit codes.
std::vector<std::uint8_t> handPacked(int longest, const std::vector<std::uint32_t>& counts,
                                     const std::vector<unsigned>& codes) {
    std::vector<std::uint8_t> bytes = {'L', 'X', 'W', '1', static_cast<std::uint8_t>(longest)};
    for (std::uint32_t count : counts)
        for (int byte = 0; byte < 4; ++byte) bytes.push_back(static_cast<std::uint8_t>(count >> (8 * byte)));
    std::vector<std::uint8_t> bits((codes.size() * 5 + 7) / 8, 0);
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (std::size_t bit = 0; bit < 5; ++bit)
            if ((codes[i] >> bit) & 1U) bits[(i * 5 + bit) / 8] |= static_cast<std::uint8_t>(1U << ((i * 5 + bit) % 8));
    bytes.insert(bytes.end(), bits.begin(), bits.end());
    return bytes;
}

// A list that is not whole is no list: the computer then plays by frequency.
TEST(WordListTest, DamagedBytesGiveAnEmptyListAndSayWhy) {
    // CAT and DOG: each word the letters it shares with the one before, then the rest.
    const std::vector<unsigned> catDog = {0, 2, 0, 19, 0, 3, 14, 6};
    const std::vector<std::uint8_t> good = handPacked(3, {0, 0, 2}, catDog);
    ASSERT_EQ(good, packed("dog\ncat\n"));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* problem;
    };
    std::vector<std::uint8_t> otherMagic = good;
    otherMagic[0] = 'X';
    std::vector<std::uint8_t> byteMore = good;
    byteMore.push_back(0);
    const Case cases[] = {
        {"nothing", {}, "no word list was built in"},
        {"another magic", otherMagic, "the word list is not in the packed form"},
        {"a longest length past the limit", handPacked(40, {}, {}), "the word list is not in the packed form"},
        {"cut inside the counts", {good.begin(), good.begin() + 10}, "the word list ends inside its counts"},
        {"a count far past the bytes", handPacked(3, {0, 0, 200'000'000}, catDog),
         "the word list holds fewer words than it counts"},
        {"cut in its last word", {good.begin(), good.end() - 2}, "the word list is damaged"},
        {"a byte more", byteMore, "the word list has bytes after its last word"},
        {"a first word that shares letters", handPacked(3, {0, 0, 1}, {1, 0, 19}), "the word list is damaged"},
        {"a word that shares all its letters", handPacked(3, {0, 0, 2}, {0, 2, 0, 19, 3}), "the word list is damaged"},
        {"a letter past Z", handPacked(3, {0, 0, 1}, {0, 2, 26, 19}), "the word list is damaged"},
        {"a word again", handPacked(3, {0, 0, 3}, {0, 2, 0, 19, 0, 3, 14, 6, 0, 2, 0, 19}),
         "the word list is out of order"},
        {"a word before the one it follows", handPacked(3, {0, 0, 2}, {0, 3, 14, 6, 1, 0, 19}),
         "the word list is out of order"},
    };
    for (const Case& c : cases) {
        std::string problem;
        WordList words = WordList::unpack(c.bytes, problem);
        EXPECT_TRUE(words.empty()) << c.what;
        EXPECT_EQ(words.count(3), 0u) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
    std::string problem;
    EXPECT_EQ(WordList::unpack(good, problem).size(), 2u);
    EXPECT_EQ(problem, "");
}

// Without a list the computer says so once, and that it names letters by frequency.
TEST(WordListTest, AMissingOrDamagedListIsReportedInOneLine) {
    for (std::vector<std::uint8_t> bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'L', 'X', 'W', '1', 3}}) {
        std::ostringstream diagnostics;
        WordList words = wordsOrNone(bytes, diagnostics);
        EXPECT_TRUE(words.empty());
        std::string said = diagnostics.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("names letters by English frequency"), std::string::npos) << said;
    }
    std::ostringstream quiet;
    EXPECT_EQ(wordsOrNone(packed("CAT\n"), quiet).size(), 1u);
    EXPECT_EQ(quiet.str(), "");
}

// The list built in is a general English one, and knows most words of the
// bundled answers without having been made from them.
TEST(WordListTest, TheBuiltInListKnowsMostWordsOfTheBundledAnswers) {
    std::ostringstream diagnostics;
    WordList words = builtInWords(diagnostics);
    if (words.empty()) GTEST_SKIP() << "built without a word list: " << diagnostics.str();
    EXPECT_GT(words.size(), 60000u);
    EXPECT_EQ(diagnostics.str(), "");

    std::ifstream file(std::string(LEXIBOX_SOURCE_DIR) + "/data/kestro.one", std::ios::binary);
    std::string line;
    int answers = 0, known = 0;
    while (std::getline(file, line)) {
        std::string answer = line.substr(line.rfind(',') + 1);
        while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
        bool all = true;
        std::istringstream split(answer);
        for (std::string word; split >> word;) {
            for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            all = all && words.contains(word);
        }
        ++answers;
        known += all ? 1 : 0;
    }
    EXPECT_GT(answers, 400);
    EXPECT_GT(known, answers * 85 / 100) << known << " of " << answers;
}

}  // namespace
}  // namespace lexibox
