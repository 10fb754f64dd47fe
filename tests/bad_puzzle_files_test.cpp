// Puzzle files that break the rules of the format, and what the players see
// with each: on the fakes, through whole games and single picks. The same
// files in the real terminal are in program/bad_puzzle_files_terminal_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "driver/game_driver.h"
#include "core/puzzle_file.h"
#include "puzzles/puzzle_reader.h"
#include "screens/board_layout.h"
#include "support/board_checks.h"
#include "support/game_script.h"
#include "support/puzzle_files.h"

namespace lexibox::support {
namespace {

namespace fs = std::filesystem;

constexpr int kCategoryRow = 2, kHintRow = 3, kTextColumn = 14, kTextWidth = 65;
constexpr int kBoxFirstColumn = 20, kBoxWidth = 40;
constexpr int kMark = 254, kBlock = 219;

// A text as the board shows it on the category or hint row: cut where the bar
// begins, and blank after its end.
::testing::AssertionResult puzzleTextShown(const Page& board, int row, const std::string& text) {
    std::string cut = text.substr(0, kTextWidth);
    auto result = textLooks(board, row, kTextColumn - 1, " " + cut, 1, 7);
    if (!result) return result;
    for (int column = kTextColumn + static_cast<int>(cut.size()); column <= 78; ++column) {
        if (cellAt(board, row, column).code != 0 && cellAt(board, row, column).code != ' ')
            return ::testing::AssertionFailure() << "row " << row << " column " << column << " is not blank\n"
                                                 << pageText(board);
    }
    return runLooks(board, row, 79, 2, {kBlock, 5, 7});
}

// The parts of the board around the puzzle's texts that stay as drawn all
// round: a byte of a category or hint that ran on, wrapped or moved the cursor
// would show up here.
::testing::AssertionResult frameIntact(const Page& board) {
    for (auto result : {runLooks(board, 1, 1, 28, {kBlock, 5, 7}), textLooks(board, 1, 32, " L E X I B O X ", 14, 0),
                        runLooks(board, 2, 1, 2, {kBlock, 5, 7}), textLooks(board, 2, 4, "Category:", 0, 7),
                        runLooks(board, 3, 1, 2, {kBlock, 5, 7}), textLooks(board, 3, 4, "Hint    :", 0, 7),
                        runLooks(board, 4, 1, 80, {kBlock, 5, 7}), cellLooks(board, 5, 19, {201, 15, 1}),
                        textLooks(board, 5, 35, " Puzzle ", 15, 1), runLooks(board, 7, 20, 40, {205, 15, 1}),
                        textLooks(board, 23, 19, " Letters left : ", 0, 5)}) {
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

// How many hidden-letter marks the puzzle box shows.
int marksShown(const Page& board) {
    int marks = 0;
    for (int column = 1; column <= kColumns; ++column) marks += cellAt(board, 6, column).code == kMark;
    return marks;
}

// A text with the NUL bytes it holds.
template <std::size_t N>
std::string bytesOf(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// One pick from a file whose bytes or fields are not what the format wants:
// what the pick leaves and what the board then shows.

struct FieldCase {
    const char* name;
    std::string file;
    int lines;  // as the game counts them
    int pick;
    std::string category, hint, answer;  // the answer as the board is drawn for it
};

class BadFieldsTest : public ::testing::TestWithParam<FieldCase> {
protected:
    TestGame test;
};

TEST_P(BadFieldsTest, PickAndBoardShowWhatTheFieldsRead) {
    const FieldCase& c = GetParam();
    test.writePuzzleFile(c.file);
    test.random.setValues({pickValue(c.pick, c.lines)});
    pickPuzzle(test.game);
    GameState& state = test.game.state;
    state.answer = upperCase(state.answer);
    EXPECT_EQ(state.category, c.category);
    EXPECT_EQ(state.hint, c.hint);
    EXPECT_EQ(state.answer, c.answer);
    // One line: the single puzzle is never remembered; more: this pick is.
    EXPECT_EQ(state.usedPuzzleCount, c.lines == 1 ? 0 : 1);
    EXPECT_EQ(state.usedPuzzles[1], c.lines == 1 ? 0 : c.pick);

    drawBoard(test.game);
    const Page& board = test.screen.page(0);
    EXPECT_TRUE(frameIntact(board));
    EXPECT_TRUE(textLooks(board, 23, 35, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15, 5));
    EXPECT_TRUE(puzzleTextShown(board, kCategoryRow, c.category));
    EXPECT_TRUE(puzzleTextShown(board, kHintRow, c.hint));
    EXPECT_EQ(marksShown(board), static_cast<int>(std::count_if(c.answer.begin(), c.answer.end(),
                                                                [](char code) { return code != ' '; })));
    EXPECT_EQ(test.display.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFieldsTest,
    ::testing::Values(
        // Terminal commands in a category are only bytes: the board shows Esc
        // (27) and the bell (7) as their glyphs, the arrow and the dot, and rings nothing.
        FieldCase{"EscapeSequencesInACategoryAreKeptAsBytes",
                  "\x1b[2J\x1b]0;Gotcha\x07 Ding\x07,Nothing happens,Quiet\r\n", 1, 1,
                  "\x1b[2J\x1b]0;Gotcha\x07 Ding\x07", "Nothing happens", "QUIET"},
        // NUL bytes are dropped wherever they stand, quoted or not, before the
        // blanks around a field are trimmed.
        FieldCase{"NulBytesAreDropped", bytesOf("Ani\0mals,\0  Has a trunk\0,\"Ele\0phant\"\r\n"), 1, 1,
                  "Animals", "Has a trunk", "ELEPHANT"},
        // Ctrl-Z ends the text: the answer is cut there and the next line is never read.
        FieldCase{"CtrlZInAnAnswerEndsTheFile", "Animals,Has a trunk,Ele\x1aphant\r\nFood,Yellow,Banana\r\n", 1, 1,
                  "Animals", "Has a trunk", "ELE"},
        FieldCase{"CtrlZAtALineStartEndsTheFile", "Animals,Has a trunk,Elephant\r\n\x1a" "Food,Yellow,Banana\r\n", 1,
                  1, "Animals", "Has a trunk", "ELEPHANT"},
        // Two fields a line: the first puzzle's answer is the second line's
        // category, the second puzzle is made of lines 2 and 3, and the third
        // lies past the last field and is empty.
        FieldCase{"TwoFieldsALineFirstPuzzle", "Animals,Cat\r\nFood,Pie\r\nSport,Golf\r\n", 3, 1, "Animals", "Cat",
                  "FOOD"},
        FieldCase{"TwoFieldsALineSecondPuzzle", "Animals,Cat\r\nFood,Pie\r\nSport,Golf\r\n", 3, 2, "Pie", "Sport",
                  "GOLF"},
        FieldCase{"TwoFieldsALineThirdPuzzleIsEmpty", "Animals,Cat\r\nFood,Pie\r\nSport,Golf\r\n", 3, 3, "", "", ""},
        // Four fields a line: the fourth field begins the next puzzle, and the
        // last line's third and fourth fields are never shown.
        FieldCase{"FourFieldsALineFirstPuzzle", "Animals,Cat,Feline,Pet\r\nFood,Pie,Baked,Tart\r\n", 2, 1, "Animals",
                  "Cat", "FELINE"},
        FieldCase{"FourFieldsALineSecondPuzzle", "Animals,Cat,Feline,Pet\r\nFood,Pie,Baked,Tart\r\n", 2, 2, "Pet",
                  "Food", "PIE"},
        // One line with a field too many shifts every puzzle after it by one field.
        FieldCase{"OneExtraFieldShiftsTheLinesAfterIt", "Fruit,Red,Apple\r\nTree,Tall,Oak,Extra\r\nBird,Black,Crow\r\n",
                  3, 3, "Extra", "Bird", "BLACK"}),
    [](const auto& info) { return std::string(info.param.name); });

// A puzzle with no answer: the box shows no marks. A letter is accepted and
// struck out, but finds nothing, so the turn passes; the round ends only with
// a guess of the whole answer, that is of nothing: just Enter. The field of an
// empty answer is full after one character, so a typed key only restarts it.

struct EmptyAnswerCase {
    const char* name;
    std::string file;
    int lines;
    int pick;
};

class EmptyAnswerTest : public ::testing::TestWithParam<EmptyAnswerCase> {
protected:
    void SetUp() override { test.display.keepFrames(true); }
    TestGame test;
    GameScript script{test};
};

TEST_P(EmptyAnswerTest, ALetterMissesAndJustEnterWins) {
    test.writePuzzleFile(GetParam().file);
    script.frontScreens(1).pick(GetParam().pick, GetParam().lines);
    script.roll(2, 3).type("E").type(" ");  // player 1: no E, the turn passes
    script.type("G").type("X").type("\r");  // player 2: X overfills the field; Enter alone is right
    script.type(" ");                       // the last score screen

    ASSERT_TRUE(script.run());
    EXPECT_TRUE(test.keys.empty());
    const GameState& state = test.game.state;
    EXPECT_EQ(state.answer, "");
    EXPECT_EQ(state.answerLength, 0);
    EXPECT_EQ(state.score1, 0);
    EXPECT_EQ(state.score2, 100);
    EXPECT_EQ(popupMessages(test.display), std::vector<std::string>{"       No letter 'E' ..."});
    EXPECT_EQ(test.display.bells(), 1) << "the overfilled field beeps once";

    const Page& board = test.screen.page(0);
    EXPECT_TRUE(runLooks(board, 6, kBoxFirstColumn, kBoxWidth, {0, 0, 0}));
    EXPECT_TRUE(cellLooks(board, 23, 39, {'.', 0, 5})) << "E is struck out";
}

INSTANTIATE_TEST_SUITE_P(
    Files, EmptyAnswerTest,
    ::testing::Values(EmptyAnswerCase{"OneFieldOnly", "Animals\r\n", 1, 1},
                      EmptyAnswerCase{"CategoryAndHintOnly", "Animals,Chases mice\r\n", 1, 1},
                      EmptyAnswerCase{"EmptyThirdField", "Animals,Chases mice,\r\n", 1, 1},
                      EmptyAnswerCase{"QuotedEmptyAnswer", "Animals,Chases mice,\"\"\r\n", 1, 1},
                      EmptyAnswerCase{"BlanksTrimmedAway", "Animals,Chases mice,   \t\r\n", 1, 1},
                      EmptyAnswerCase{"PuzzlePastTheLastField", "Animals,Cat\r\nFood,Pie\r\nSport,Golf\r\n", 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A quoted answer of blanks keeps them: three gaps and no marks. Enter alone is
// wrong; the blanks themselves are the answer.
TEST(BlankAnswerTest, OnlyTheBlanksWin) {
    TestGame test;
    test.display.keepFrames(true);
    test.writePuzzleFile("Space,Nothing to see,\"   \"\r\n");
    GameScript script(test);
    script.frontScreens(1).pick(1, 1);
    script.guess("").type(" ");  // player 1: wrong
    script.guess("   ").type(" ");

    ASSERT_TRUE(script.run());
    EXPECT_EQ(test.game.state.spaceCount, 3);
    EXPECT_EQ(test.game.state.score1, 0);
    EXPECT_EQ(test.game.state.score2, 100);
    EXPECT_EQ(popupMessages(test.display), std::vector<std::string>{"           WRONG !!"});
}

// Random bytes of every value. Whatever record a pick draws, the board keeps
// its frame; a game on the file plays its turns and ends by Esc.

struct BinaryCase {
    const char* name;
    unsigned seed;
    bool withEndOfText;
};

class BinaryFileTest : public ::testing::TestWithParam<BinaryCase> {
protected:
    void SetUp() override {
        bytes = binaryBytes(GetParam().seed, 16 * 1024, GetParam().withEndOfText);
        test.writePuzzleFile(bytes);
        lines = countPuzzleLines(puzzleText(bytes), kMaxPuzzles);
    }
    TestGame test;
    std::string bytes;
    int lines = 0;
};

TEST_P(BinaryFileTest, EveryPuzzleDrawsOnAnIntactBoard) {
    ASSERT_GE(lines, 1);
    ASSERT_LE(lines, kMaxPuzzles);
    PuzzleReader reader(puzzleText(bytes));
    for (int number = 1; number <= lines; ++number) {
        SCOPED_TRACE("puzzle " + std::to_string(number) + " of " + std::to_string(lines));
        const Puzzle expected = reader.nextRecord();
        test.game.state.usedPuzzleCount = 0;
        test.game.state.usedPuzzles.fill(0);
        test.random.setValues({pickValue(number, lines)});
        pickPuzzle(test.game);
        ASSERT_EQ(test.game.state.category, expected.category);
        ASSERT_EQ(test.game.state.answer, expected.answer);
        test.game.state.answer = upperCase(test.game.state.answer);
        resetPuzzleState(test.game.state);
        drawBoard(test.game);
        const Page& board = test.screen.page(0);
        ASSERT_TRUE(frameIntact(board));
        ASSERT_TRUE(textLooks(board, 23, 35, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15, 5));
        ASSERT_TRUE(puzzleTextShown(board, kCategoryRow, expected.category));
        ASSERT_TRUE(puzzleTextShown(board, kHintRow, expected.hint));
    }
    EXPECT_EQ(test.display.bells(), 0);
}

TEST_P(BinaryFileTest, AGameOnItPlaysTurnsAndEndsByEscape) {
    GameScript script(test);
    script.frontScreens(1).pick(1, lines);
    // Player 1 rolls and names a letter. Whatever the puzzle, the letter keeps
    // the turn or passes it after a pop-up; the next key closes the pop-up or
    // is one the command menu does not take.
    script.roll(1, 2).type("E").type(" ");
    script.escape();
    ASSERT_TRUE(script.run());
    EXPECT_EQ(test.game.state.roundNumber, 1);
    EXPECT_TRUE(frameIntact(test.screen.page(0)));
}

INSTANTIATE_TEST_SUITE_P(Files, BinaryFileTest,
                         ::testing::Values(BinaryCase{"EndingAtItsFirstCtrlZ", 1, true},
                                           BinaryCase{"WithoutCtrlZ", 20240607, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One line of 10 MB. Of a huge category or hint the game keeps what a screen
// row could show, the board shows what fits, and the game plays as with any
// puzzle.

constexpr std::size_t kHugeSize = 10 * 1024 * 1024;

// `period` over and over, cut at `size` bytes.
std::string repeatedTo(const std::string& period, std::size_t size) {
    std::string text;
    text.reserve(size + period.size());
    while (text.size() < size) text += period;
    text.resize(size);
    return text;
}

// Words of eight letters and a blank, so that the cut falls in a word.
std::string hugeText() {
    std::string period;
    for (int i = 0; i < 9 * 26; ++i) period += (i % 9 == 8) ? ' ' : static_cast<char>('a' + i % 26);
    return repeatedTo(period, kHugeSize);
}

struct HugeTextCase {
    const char* name;
    bool hugeCategory;  // or the hint
};

class HugeTextTest : public ::testing::TestWithParam<HugeTextCase> {};

TEST_P(HugeTextTest, TheBoardCutsItAndTheRoundIsWon) {
    const std::string huge = hugeText();
    const std::string category = GetParam().hugeCategory ? huge : "Sounds";
    const std::string hint = GetParam().hugeCategory ? "Not a sound" : huge;
    TestGame test;
    test.writePuzzleFile(category + "," + hint + ",Quiet\r\n");
    GameScript script(test);
    script.frontScreens(1).pick(1, 1).guess("quiet").type(" ");

    ASSERT_TRUE(script.run());
    EXPECT_EQ(test.game.state.category, category.substr(0, kTextLimit));
    EXPECT_EQ(test.game.state.hint, hint.substr(0, kTextLimit));
    EXPECT_EQ(test.game.state.score1, 100);
    const Page& board = test.screen.page(0);
    EXPECT_TRUE(frameIntact(board));
    EXPECT_TRUE(puzzleTextShown(board, kCategoryRow, category));
    EXPECT_TRUE(puzzleTextShown(board, kHintRow, hint));
    EXPECT_TRUE(textLooks(board, 6, board::answerOffset(5) + 1, "QUIET", 15, 4)) << "the revealed answer";
}

INSTANTIATE_TEST_SUITE_P(Fields, HugeTextTest,
                         ::testing::Values(HugeTextCase{"Category", true}, HugeTextCase{"Hint", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An answer of 10 MB, A and B in turn, plays as its first kAnswerLimit
// characters: the whole page width of row 6 shows marks, two letter guesses
// find every letter and solve it, and with sound on only the letters on the
// page sound: a tone for every one of thousands of letters would hold the
// game for hours.
TEST(HugeAnswerTest, TwoLettersSolveItAndOnlyTheLettersOnThePageSound) {
    const std::string answer = repeatedTo("AB", kHugeSize);
    TestGame test;
    test.writePuzzleFile("Letters,Two of them," + answer + "\r\n");
    GameScript script(test);
    test.keys.type("n").type("1\ryAnn\rBob\r ");  // sound on
    script.pick(1, 1).roll(1, 2).type("a").roll(3, 4).type("b").type(" ");

    ASSERT_TRUE(script.run());
    const GameState& state = test.game.state;
    constexpr int kKept = static_cast<int>(kAnswerLimit);
    EXPECT_EQ(state.answer, answer.substr(0, kAnswerLimit));
    EXPECT_EQ(state.answerLength, kKept);
    EXPECT_EQ(state.lettersRevealed, kKept);
    EXPECT_EQ(state.score1, kKept / 2 * 30 + kKept / 2 * 70);
    const auto& segments = test.audio.segments();
    const long hitTones = std::count_if(segments.begin(), segments.end(),
                                        [](const ToneSegment& segment) { return segment.frequency == 650; });
    EXPECT_EQ(hitTones, kColumns);
    const Page& board = test.screen.page(0);
    for (int column = 1; column <= kColumns; ++column)
        EXPECT_EQ(cellAt(board, 6, column).code, answer[static_cast<std::size_t>(column - 1 - state.answerColumnOffset)])
            << "column " << column;
}

// 5,000 empty lines are 5,000 puzzles by count, whatever their line ends: the
// first round shows the too-large screen on the notice's green, waits, and ends.

struct LineEndCase {
    const char* name;
    std::string lineEnd;
};

class EmptyLinesTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(EmptyLinesTest, FiveThousandAreTooManyPuzzles) {
    std::string file;
    for (int line = 0; line < 5000; ++line) file += GetParam().lineEnd;
    TestGame test;
    test.writePuzzleFile(file);
    GameScript script(test);
    script.frontScreens(1);

    ASSERT_TRUE(script.run());
    EXPECT_TRUE(test.keys.empty());
    const Page& frame = test.display.lastFrame();
    EXPECT_EQ(rowCodes(frame, 15, 10, static_cast<int>(kTooLargeMessage.size())), kTooLargeMessage);
    EXPECT_EQ(cellAt(frame, 15, 10).foreground(), 14);
    EXPECT_EQ(cellAt(frame, 1, 1).background(), 2);
    EXPECT_EQ(test.display.bells(), 1);
    EXPECT_EQ(fs::file_size(test.folder / "kestro.one"), file.size()) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(LineEnds, EmptyLinesTest,
                         ::testing::Values(LineEndCase{"CrLf", "\r\n"}, LineEndCase{"Lf", "\n"},
                                           LineEndCase{"Cr", "\r"}, LineEndCase{"LfCr", "\n\r"},
                                           LineEndCase{"BlanksAndCrLf", "   \r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file's folder changes while the game runs.

// The scripted generator, with something done to the game's folder when the
// game re-seeds for the n-th time (each pick and each roll re-seeds).
class ReseedHook final : public Random {
public:
    ReseedHook(Random& inner, int at, std::function<void()> action)
        : inner_(inner), at_(at), action_(std::move(action)) {}
    void reseed(double seconds) override {
        inner_.reseed(seconds);
        if (++reseeds_ == at_) action_();
    }
    double next() override { return inner_.next(); }

private:
    Random& inner_;
    int at_;
    std::function<void()> action_;
    int reseeds_ = 0;
};

// Round 1 plays to its end on the puzzle it has; round 2 finds a folder where
// the file was and shows the missing-file screen on the notice's green.
TEST(ChangedFolderTest, FileReplacedByAFolderDuringARoundEndsTheGameAtTheNextRound) {
    TestGame test;
    test.display.keepFrames(true);
    test.writePuzzleFile("Animals,Chases mice,Cat\r\n");
    const fs::path file = test.folder / "kestro.one";
    ReseedHook hook(test.random, 2, [&] {  // at player 1's first roll
        fs::remove(file);
        fs::create_directory(file);
    });
    Game game{test.console, hook, test.folder};
    GameScript script(test);
    script.frontScreens(2).pick(1, 1).roll(2, 3).type("c").guess("cat").type(" ");
    script.type(" ");  // the key of the missing-file screen

    ASSERT_TRUE(script.run(&game));
    EXPECT_TRUE(test.keys.empty());
    EXPECT_EQ(game.state.roundNumber, 2);
    EXPECT_EQ(game.state.score1, 50 + 100);
    const Page& frame = test.display.lastFrame();
    EXPECT_EQ(rowCodes(frame, 10, 20, static_cast<int>(kMissingMessage.size())), kMissingMessage);
    EXPECT_EQ(rowCodes(frame, 22, 1, 16), "Press Any key...");
    EXPECT_EQ(cellAt(frame, 1, 1).background(), 2);
    EXPECT_TRUE(fs::is_directory(file)) << "the folder is left alone";
}

// Everything in a folder: names, bytes and times of change.
struct FolderEntry {
    std::string name;
    std::string bytes;
    fs::file_time_type changed;
    bool operator==(const FolderEntry&) const = default;
};

std::vector<FolderEntry> folderContents(const fs::path& folder) {
    std::vector<FolderEntry> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        entries.push_back({entry.path().filename().string(),
                           {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                           fs::last_write_time(entry.path())});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

// A folder the game may not write to: a two-round game plays on it, and the
// folder holds afterwards exactly what it held before. Root may write there
// anyway, which makes any write the game tried show. (An empty file in such a
// folder, which the game cannot delete, is played in the real terminal as an
// ordinary user.)
TEST(ReadOnlyFolderTest, AWholeGamePlaysAndNothingIsWritten) {
    TestGame test;
    test.writePuzzleFile(numberedPuzzles(3));
    fs::permissions(test.folder / "kestro.one", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(test.folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto before = folderContents(test.folder);
    GameScript script(test);
    script.frontScreens(2).pick(2, 3).guess("answer 2").type(" ");
    script.pick(3, 3).guess("answer 3").type(" ");

    ASSERT_TRUE(script.run());
    EXPECT_TRUE(test.keys.empty());
    EXPECT_EQ(test.game.state.score1, 200);
    EXPECT_EQ(folderContents(test.folder), before);
}

}  // namespace
}  // namespace lexibox::support
