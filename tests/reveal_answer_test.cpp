/*
 * Runs revealAnswer on a game wired to test devices, then looks at what it left on the screen
 * page, in the kept frames, in the tone list and on the clock. The fixture first covers the page
 * with marks, so a cell that still shows one was not written. A test sets the answer and the sound
 * switch, turns on frame keeping if it needs the stages in between, and only then calls
 * revealAnswer. The tests cover the names and scores, where the answer is placed, the tones, the
 * silent pauses and answers too wide for the page.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "screens/board_layout.h"
#include "screens/screens.h"
#include "support/page_text.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using support::cellAt;
using support::pageText;
using support::rowCodes;

constexpr std::uint8_t kBoardMark = '?';

// `game` is built from the console and the random source, so both must be declared before it:
// members are built in the order they are declared.
struct RevealTest : ::testing::Test {
    support::TestConsole devices;
    support::ScriptedRandom random;
    Game game{devices.console, random};

    RevealTest() {
        // A page of marks in grey on black shows every cell the reveal writes.
        devices.screen.setColour(7, 0);
        for (int row = 1; row <= 24; ++row) {
            devices.screen.moveTo(row, 1);
            devices.screen.write(std::string(kColumns, static_cast<char>(kBoardMark)));
        }
        game.state.name1 = "Alice";
        game.state.name2 = "Bob";
        // One score needs a thousands comma and the other is a single digit, so the two together
        // check both the format and the alignment to the right.
        game.state.score1 = 1230;
        game.state.score2 = 0;
    }

    // The length is kept in the state beside the text, and the two must agree, so they are set
    // together. A soundOff of 0 plays the tones and 1 is silent.
    void setAnswer(const std::string& answer, int soundOff) {
        game.state.answer = answer;
        game.state.answerLength = static_cast<int>(answer.size());
        game.state.soundOff = soundOff;
    }
    const Page& page() const { return devices.screen.page(0); }
    const std::vector<ToneSegment>& tones() const { return devices.audio.segments(); }
};

TEST_F(RevealTest, RefreshesNamesAndScoresOnTheBoard) {
    setAnswer("CAT", 1);
    revealAnswer(game);
    EXPECT_EQ(rowCodes(page(), 11, 30, 10), "Player #1:");
    EXPECT_EQ(rowCodes(page(), 18, 30, 10), "Player #2:");
    // The score field ends in column 48, and the "?" in column 49 shows that nothing is written
    // past it. The marks after the names below do the same.
    EXPECT_EQ(rowCodes(page(), 12, 30, 20), "Score    :   $1,230?");
    EXPECT_EQ(rowCodes(page(), 19, 30, 20), "Score    :       $0?");
    EXPECT_EQ(rowCodes(page(), 11, 42, 6), "Alice?");
    EXPECT_EQ(rowCodes(page(), 18, 42, 4), "Bob?");
    for (auto [row, column] : std::vector<std::pair<int, int>>{{11, 30}, {12, 30}, {12, 48}, {18, 30}, {19, 48}}) {
        EXPECT_EQ(cellAt(page(), row, column).foreground(), 15) << row << "," << column;
        EXPECT_EQ(cellAt(page(), row, column).background(), 4) << row << "," << column;
    }
    for (auto [row, column] : std::vector<std::pair<int, int>>{{11, 42}, {18, 42}}) {
        EXPECT_EQ(cellAt(page(), row, column).foreground(), 11);
        EXPECT_EQ(cellAt(page(), row, column).background(), 4);
    }
}

// `firstColumn` is a plain number, not worked out with board::answerOffset. Ten characters start
// in column 35 and eleven in 34, so an odd length puts its extra character on the left.
struct PlacementCase {
    std::string name;
    std::string answer;
    int firstColumn;
};

class RevealPlacementTest : public RevealTest,
                            public ::testing::WithParamInterface<std::tuple<PlacementCase, int>> {};

TEST_P(RevealPlacementTest, WritesEachCharacterInWhiteOnRedOneAtATime) {
    const auto& [placement, soundOff] = GetParam();
    // Frames must be kept from before the call, as the finished page no longer shows the stages in
    // between.
    devices.display.keepFrames(true);
    setAnswer(placement.answer, soundOff);
    revealAnswer(game);

    const int length = static_cast<int>(placement.answer.size());
    EXPECT_EQ(rowCodes(page(), 6, placement.firstColumn, length), placement.answer) << pageText(page());
    for (int i = 0; i < length; ++i) {
        const Cell& cell = cellAt(page(), 6, placement.firstColumn + i);
        EXPECT_EQ(cell.foreground(), 15);
        EXPECT_EQ(cell.background(), 4);
    }
    // A mark on either side of the answer shows that no blank or stray character was written next
    // to it.
    EXPECT_EQ(cellAt(page(), 6, placement.firstColumn - 1).code, kBoardMark);
    EXPECT_EQ(cellAt(page(), 6, placement.firstColumn + length).code, kBoardMark);
    // Each character is written as a line of its own: the cursor ends below the answer row.
    EXPECT_EQ(devices.screen.cursorRow(), 7);
    EXPECT_EQ(devices.screen.cursorColumn(), 1);

    // Every stage of the reveal was on view: first k characters, the rest not yet.
    for (int shown = 1; shown <= length; ++shown) {
        std::string expected = placement.answer.substr(0, static_cast<std::size_t>(shown)) +
                               std::string(static_cast<std::size_t>(length - shown), static_cast<char>(kBoardMark));
        bool seen = false;
        for (const Page& frame : devices.display.frames())
            seen = seen || rowCodes(frame, 6, placement.firstColumn, length) == expected;
        EXPECT_TRUE(seen) << "no frame showed \"" << expected << '"';
    }
}

// Each of the five answers runs with sound on and with sound off, ten tests in all, since
// placement and stages must not depend on the sound.
INSTANTIATE_TEST_SUITE_P(
    Answers, RevealPlacementTest,
    ::testing::Combine(::testing::Values(PlacementCase{"Ten", "ABCDEFGHIJ", 35}, PlacementCase{"Eleven", "ABCDEFGHIJK", 34},
                                         PlacementCase{"EvenWithBlank", "GOOD DAY", 36},
                                         PlacementCase{"OddWithBlanks", "RED HOT SUN", 34},
                                         PlacementCase{"OneLetter", "A", 39}),
                       ::testing::Values(0, 1)),
    [](const auto& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) == 0 ? "SoundOn" : "SoundOff");
    });

TEST_F(RevealTest, EightTonesPerCharacterHighHighLowLowTwice) {
    setAnswer("AB C", 0);
    revealAnswer(game);
    const Nanos tick = ticksToDuration(1), halfTick = ticksToDuration(0.5);
    // The blank in "AB C" sounds like a letter, so four characters give 4 * 8 = 32 tones. This has
    // to be an ASSERT, because the loops below index that far.
    ASSERT_GE(tones().size(), 32u);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("character " + std::to_string(i));
        // The two pitches move apart by one each per character: 451 and 349 for the first, 454 and
        // 346 for the fourth.
        const double high = 450 + i, low = 350 - i;
        const std::vector<std::pair<double, Nanos>> figure{{high, tick},    {high, tick},    {low, halfTick},
                                                           {low, halfTick}, {high, tick},    {high, tick},
                                                           {low, halfTick}, {low, halfTick}};
        for (std::size_t k = 0; k < figure.size(); ++k) {
            const ToneSegment& tone = tones()[static_cast<std::size_t>(i - 1) * 8 + k];
            EXPECT_EQ(tone.frequency, figure[k].first) << "tone " << k;
            EXPECT_EQ(tone.end - tone.start, figure[k].second) << "tone " << k;
        }
    }
    for (std::size_t k = 1; k < 32; ++k) EXPECT_EQ(tones()[k].start, tones()[k - 1].end) << "gap before tone " << k;

    // The tune follows the last character: half note C, two quarter notes C, half note E.
    std::vector<double> tune;
    // Segments without a positive frequency are passed over, so this compares the pitches of the
    // tune and not its lengths or rests.
    for (std::size_t k = 32; k < tones().size(); ++k)
        if (tones()[k].frequency > 0) tune.push_back(tones()[k].frequency);
    EXPECT_EQ(tune, (std::vector<double>{1047, 1047, 1047, 1319}));
}

// The count to 500 runs on the title slide's scale (250 in 36 ms), so each
// character is on view 72 ms and the whole answer stays up 144 ms before the
// score screen covers it.
TEST_F(RevealTest, SoundOffPlaysNothingAndPausesOncePerCharacterAndAtTheEnd) {
    setAnswer("GOOD DAY", 1);
    devices.display.keepFrames(true);
    revealAnswer(game);
    EXPECT_TRUE(tones().empty());
    // Eight characters, the blank among them, and one closing pause make nine sleeps, and 9 * 72 =
    // 648 ms on the test clock.
    EXPECT_EQ(devices.clock.sleeps(), 8 + 1);
    EXPECT_EQ(devices.clock.now(), (8 + 1) * std::chrono::milliseconds(72));
    ASSERT_FALSE(devices.display.frames().empty());
    EXPECT_EQ(rowCodes(devices.display.frames().back(), 6, board::answerOffset(8) + 1, 8), "GOOD DAY");
}

class RevealWideAnswerTest : public RevealTest, public ::testing::WithParamInterface<int> {};

// Answers wider than the page show, and sound, only the characters that land on it.
TEST_P(RevealWideAnswerTest, ShowsOnlyWhatFitsTheRowAndNeverLeavesIt) {
    const int length = GetParam();
    std::string answer;
    // The letters run through A to Z, so an answer shifted by a column or two shows the wrong
    // letter in each cell.
    for (int i = 0; i < length; ++i) answer += static_cast<char>('A' + i % 26);
    setAnswer(answer, 0);
    revealAnswer(game);

    const int offset = board::answerOffset(length);
    int onPage = 0;
    for (int column = 1; column <= kColumns; ++column) {
        // Character i lands in column offset + i, counting from 1. If the offset were -10, column
        // 1 would show character 11 and the ten before it would be off the page.
        int i = column - offset;
        if (i < 1 || i > length) continue;
        ++onPage;
        EXPECT_EQ(cellAt(page(), 6, column).code, static_cast<std::uint8_t>(answer[static_cast<std::size_t>(i - 1)]))
            << "column " << column;
    }
    // The rows above and below still hold their marks, so a long answer does not wrap or scroll.
    EXPECT_EQ(rowCodes(page(), 5, 1, kColumns), std::string(kColumns, static_cast<char>(kBoardMark)));
    EXPECT_EQ(rowCodes(page(), 7, 1, kColumns), std::string(kColumns, static_cast<char>(kBoardMark)));
    ASSERT_GE(tones().size(), static_cast<std::size_t>(onPage) * 8);
    // The low pitch falls by one per character, so the long answers come nearest the lower bound.
    // Even character 255 would give 350 - 255 = 95, well above 37.
    for (std::size_t k = 0; k < static_cast<std::size_t>(onPage) * 8; ++k) {
        EXPECT_GE(tones()[k].frequency, 37);
        EXPECT_LE(tones()[k].frequency, 32767);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RevealWideAnswerTest, ::testing::Values(40, 78, 79, 80, 100, 255),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace lexibox
