// The built game played in an emulated terminal from its first screen to its
// end: keys sent as a terminal sends them, the screen read back cell by cell.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "program/running_game.h"
#include "support/case_names.h"
#include "support/puzzle_files.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::RunningGame;
using support::kCatOffset;
using support::kCatPuzzle;
using support::kMissingMessage;
using support::kTooLargeMessage;
using support::LogOn;
using support::money;
using support::Roll;
using support::ScreenCell;
namespace keys = support::keys;
namespace place = support::place;


std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string repeated(std::string_view line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

TEST(WholeGame, OneRoundFromTheTitleToTheEnd) {
    RunningGame game;
    termios before = game.terminal.initialModes();

    ASSERT_TRUE(game.answerTitle("Y")) << game.terminal.screenText();
    ASSERT_TRUE(game.readHelp()) << game.terminal.screenText();
    ASSERT_TRUE(game.logOn({.rounds = "1", .sound = "y", .name1 = "Ann", .name2 = "Bob"}))
        << game.terminal.screenText();
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();

    // The board: category, hint and one hidden mark per letter.
    EXPECT_TRUE(game.shows(2, 4, "Category: Animals")) << game.terminal.rowText(2);
    EXPECT_TRUE(game.shows(3, 4, "Hint    : Chases mice")) << game.terminal.rowText(3);
    for (int column = kCatOffset + 1; column <= kCatOffset + 3; ++column) {
        ScreenCell mark = game.terminal.cell(place::kAnswerRow, column);
        EXPECT_EQ(mark.code, 254) << "column " << column;
        EXPECT_EQ(mark.foreground, 7);
        EXPECT_EQ(mark.background, 0);
    }
    EXPECT_TRUE(game.showsName(1, "Ann"));
    EXPECT_TRUE(game.showsName(2, "Bob"));
    EXPECT_EQ(game.scoreOf(1), money(0));
    EXPECT_EQ(game.scoreOf(2), money(0));

    // A roll: the faces drawn in pips and the roll line agree, and the letter
    // earns ten times their sum for its one occurrence.
    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    ASSERT_NE(roll.die[0], 0) << game.terminal.screenText();
    ASSERT_NE(roll.die[1], 0) << game.terminal.screenText();
    EXPECT_EQ(roll.shownSum, roll.die[0] + roll.die[1]);
    int sum = roll.die[0] + roll.die[1];
    EXPECT_TRUE(game.shows(14, 34, "For :" + money(10 * sum, 6))) << game.terminal.rowText(14);
    ScreenCell prompt = game.terminal.cell(15, 32);
    EXPECT_TRUE(prompt.blink);
    EXPECT_EQ(prompt.foreground, 14);
    EXPECT_EQ(prompt.background, 4);
    ScreenCell title = game.terminal.cell(place::menuRow(player), 35);
    EXPECT_TRUE(game.shows(place::menuRow(player), 34, " Player Up "));
    EXPECT_EQ(title.foreground, 10);
    EXPECT_EQ(title.background, 4);

    game.terminal.send("c");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    EXPECT_EQ(game.scoreOf(player), money(10 * sum)) << game.terminal.screenText();
    EXPECT_EQ(game.scoreOf(3 - player), money(0));
    ScreenCell revealed = game.terminal.cell(place::kAnswerRow, kCatOffset + 1);
    EXPECT_EQ(revealed.character, U'C');
    EXPECT_EQ(revealed.foreground, 14);
    EXPECT_EQ(revealed.background, 0);
    EXPECT_EQ(game.terminal.cell(place::kStripRow, place::kStripColumn + 3).character, U'.');
    EXPECT_EQ(game.terminal.cell(place::kAnswerRow, kCatOffset + 2).code, 254);

    // The right word wins 100 more and ends the round with the reveal.
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); })) << game.terminal.screenText();
    game.terminal.send("cat\r");
    ASSERT_TRUE(game.waitForTextAt(place::kAnswerRow, kCatOffset + 1, "CAT")) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cell(place::kAnswerRow, kCatOffset + 2).background, 4);
    EXPECT_EQ(game.scoreOf(player), money(10 * sum + 100)) << game.terminal.screenText();

    // The score screen of the last round.
    ASSERT_TRUE(game.waitForText(" GAME OVER ! ")) << game.terminal.screenText();
    const std::string winner = player == 1 ? "Ann" : "Bob";
    EXPECT_TRUE(game.shows(3, 44, winner)) << game.terminal.rowText(3);
    EXPECT_TRUE(game.shows(4, 38, money(10 * sum + 100, 10))) << game.terminal.rowText(4);
    EXPECT_TRUE(game.shows(8, 31, "Game Winner: " + winner)) << game.terminal.rowText(8);
    EXPECT_TRUE(game.shows(9, 31, "With: " + money(10 * sum + 100))) << game.terminal.rowText(9);
    EXPECT_TRUE(game.shows(14 + player, 45, money(10 * sum + 100))) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(17 - player, 45, money(0))) << game.terminal.screenText();
    EXPECT_TRUE(game.waitForText(" Press Any Key... "));

    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly());
    EXPECT_TRUE(support::sameModes(before, game.terminal.currentModes()))
        << "before: " << support::describeModes(before)
        << "\nafter:  " << support::describeModes(game.terminal.currentModes());
}

// An absent or empty puzzle file is reported once title, help and log-on are
// done, on the log-on's red background, and no file is left behind.
TEST(PuzzleFileErrors, MissingOrEmptyFileIsReportedAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::optional<std::string> puzzles;
    };
    const Case cases[] = {{"absent", std::nullopt}, {"empty", std::string()}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RunningGame game(test.puzzles);
        ASSERT_TRUE(game.answerTitle("n"));
        ASSERT_TRUE(game.logOn()) << game.terminal.screenText();
        int bellsBefore = game.terminal.bells();
        ASSERT_TRUE(game.waitForTextAt(10, 20, kMissingMessage)) << game.terminal.screenText();
        ASSERT_TRUE(game.waitForTextAt(22, 1, "Press Any key...")) << game.terminal.screenText();
        EXPECT_GT(game.terminal.bells(), bellsBefore);
        ScreenCell message = game.terminal.cell(10, 20);
        EXPECT_EQ(message.foreground, 14);
        EXPECT_EQ(message.background, 0);
        for (auto [row, column] : {std::pair{1, 1}, {12, 40}, {25, 80}}) {
            EXPECT_EQ(game.terminal.cell(row, column).background, 4) << row << "," << column;
        }
        EXPECT_FALSE(game.terminal.contains("Options/Logon")) << game.terminal.screenText();
        EXPECT_FALSE(std::filesystem::exists(game.puzzleFile()));

        // It waits for the key, then ends.
        game.terminal.settle();
        EXPECT_TRUE(game.terminal.running());
        game.terminal.send("x");
        EXPECT_TRUE(game.exitedCleanly());
        EXPECT_TRUE(game.modesAsBefore());
        EXPECT_FALSE(std::filesystem::exists(game.puzzleFile()));
    }
}

TEST(PuzzleFileErrors, AThousandPuzzlesPlayAndOneMoreIsTooMany) {
    const std::string line(kCatPuzzle);
    {
        RunningGame game(repeated(line, 1000));
        ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
        EXPECT_TRUE(game.shows(2, 4, "Category: Animals"));
        game.terminal.send(keys::Escape);
        EXPECT_TRUE(game.exitedCleanly());
    }
    RunningGame game(repeated(line, 1001));
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.logOn());
    ASSERT_TRUE(game.waitForTextAt(15, 10, kTooLargeMessage))
        << game.terminal.screenText();
    ScreenCell message = game.terminal.cell(15, 10);
    EXPECT_EQ(message.foreground, 14);
    EXPECT_EQ(message.background, 0);
    // The screen was cleared in the green of the puzzle notice before it.
    for (auto [row, column] : {std::pair{1, 1}, {14, 30}, {25, 80}}) {
        EXPECT_EQ(game.terminal.cell(row, column).background, 2) << row << "," << column;
    }
    EXPECT_FALSE(game.terminal.contains("Letters left"));
    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly());
    EXPECT_TRUE(game.modesAsBefore());
    EXPECT_EQ(readFile(game.puzzleFile()), repeated(line, 1001));
}

TEST(PuzzleFileErrors, TooLargeFileEndsTheGameAfterItsWaitWithoutAKey) {
    const std::string puzzles = repeated(kCatPuzzle, 1001);
    RunningGame game(puzzles);
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.logOn());
    ASSERT_TRUE(game.waitForText(kTooLargeMessage)) << game.terminal.screenText();
    game.terminal.settle();
    EXPECT_TRUE(game.terminal.running());
    EXPECT_TRUE(game.exitedCleanly(20s));
    EXPECT_TRUE(game.modesAsBefore());
    EXPECT_EQ(readFile(game.puzzleFile()), puzzles);
}

// Every way out in the middle of a game gives the terminal back at once, with
// the normal exit status.
struct Quit {
    const char* name;
    std::function<bool(RunningGame&)> reach;  // drives the game to the place of the key
    std::string_view key;
};

void PrintTo(const Quit& quit, std::ostream* out) { *out << quit.name; }

class GameQuits : public ::testing::TestWithParam<Quit> {};

TEST_P(GameQuits, EndAtOnceAndGiveTheTerminalBack) {
    const Quit& quit = GetParam();
    RunningGame game;
    ASSERT_TRUE(quit.reach(game)) << game.terminal.screenText();
    game.terminal.settle(50ms);
    game.terminal.send(quit.key);
    auto status = game.waitForExit();
    ASSERT_TRUE(status.has_value()) << game.terminal.screenText();
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(game.modesAsBefore()) << "before: " << support::describeModes(game.terminal.initialModes())
                                      << "\nafter:  " << support::describeModes(game.terminal.currentModes());
    EXPECT_TRUE(game.terminal.cursor().visible);
    // The terminal's own screen is back: nothing of the game is left on it.
    EXPECT_FALSE(game.terminal.contains("Letters left")) << game.terminal.screenText();
    EXPECT_FALSE(game.terminal.contains("Options/Logon")) << game.terminal.screenText();
}

bool atRoundsEntry(RunningGame& game) {
    if (!game.answerTitle("n") || !game.waitForText("How many rounds (1-25)? : ")) return false;
    game.terminal.send("12");
    return game.waitForTextAt(5, 32, "12");
}

bool atLetterPrompt(RunningGame& game) {
    Roll roll;
    return game.startRound() && game.rollWithoutDoubles(roll) != 0;
}

bool inWordGuess(RunningGame& game) {
    if (!game.startRound()) return false;
    game.terminal.send("G");
    if (!game.waitFor([&](const auto&) { return game.guessFieldUp(); })) return false;
    game.terminal.send("ca");
    return game.waitForTextAt(place::kFieldRow, kCatOffset + 1, "CA");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GameQuits,
    ::testing::Values(Quit{"EscInTheCommandMenu", [](RunningGame& game) { return game.startRound(); }, keys::Escape},
                      Quit{"CtrlCInTheLogOn", atRoundsEntry, keys::ControlC},
                      Quit{"CtrlCInTheLetterPrompt", atLetterPrompt, keys::ControlC},
                      Quit{"CtrlCInTheWordGuess", inWordGuess, keys::ControlC}),
    [](const auto& info) { return std::string(info.param.name); });

// Window sizes: 24 rows are enough, a smaller window waits with a notice, and
// a resize in the middle of a round brings the board back as it was.
using support::pageAt;
using support::ShownCell;

TEST(WindowSize, TwentyFourRowsPlayTheGame) {
    RunningGame game(std::string(kCatPuzzle), 24, 80);
    ASSERT_TRUE(game.waitForTextAt(23, 2, " Instructions (Y/n)?: ")) << game.terminal.screenText();
    game.terminal.send("n");
    ASSERT_TRUE(game.logOn()) << game.terminal.screenText();
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();
    EXPECT_FALSE(game.terminal.contains("needs a window"));
    EXPECT_TRUE(game.shows(1, 32, " L E X I B O X "));
    EXPECT_TRUE(game.shows(place::kStripRow, 19, " Letters left : ")) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cell(24, 40).background, 7);  // the board's grey, its last row on view

    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    game.terminal.send("T");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    EXPECT_EQ(game.scoreOf(player), money(10 * (roll.die[0] + roll.die[1])));
    EXPECT_TRUE(game.shows(place::kAnswerRow, kCatOffset + 3, "T"));
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

TEST(WindowSize, TooSmallWaitsWithANoticeUntilTheWindowGrows) {
    RunningGame game(std::string(kCatPuzzle), 20, 70);
    ASSERT_TRUE(game.waitForText("needs a window of 80 columns by 24 rows")) << game.terminal.screenText();
    EXPECT_TRUE(game.terminal.contains("This one is 70 by 20")) << game.terminal.screenText();
    // A key typed meanwhile is kept for the title's question.
    game.terminal.send("n");
    game.terminal.settle();
    EXPECT_TRUE(game.terminal.running());
    EXPECT_TRUE(game.terminal.contains("needs a window"));
    EXPECT_FALSE(game.terminal.contains("Instructions"));

    game.terminal.resize(25, 80);
    ASSERT_TRUE(game.waitForText("How many rounds (1-25)? : ")) << game.terminal.screenText();
    EXPECT_FALSE(game.terminal.contains("needs a window"));
    EXPECT_TRUE(game.shows(3, 32, " Options/Logon "));
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
    EXPECT_TRUE(game.modesAsBefore());
}

// Between whole-screen updates only the changed cells go out, in as few bytes
// as can be; what they build must look exactly as a whole redraw of the same
// page does. A resize redraws the whole screen, so each screen is read, the
// window grown by a row (the page stays where it is) and read again.
class FramesAgainstAWholeRedraw : public ::testing::TestWithParam<const char*> {};

TEST_P(FramesAgainstAWholeRedraw, LookTheSame) {
    RunningGame game(std::string(kCatPuzzle), 25, 80, GetParam());
    auto compare = [&](const char* where) {
        SCOPED_TRACE(where);
        const std::vector<ShownCell> drawn = pageAt(game.terminal, 1, 1);
        for (int rows : {26, 25}) {
            std::size_t before = game.terminal.bytesReceived();
            game.terminal.resize(rows, 80);
            ASSERT_TRUE(game.waitFor([&](const auto& screen) { return screen.bytesReceived() > before; }));
            EXPECT_TRUE(pageAt(game.terminal, 1, 1) == drawn) << game.terminal.screenText();
        }
    };
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    compare("the first board");
    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    compare("the dice and the letter prompt");
    game.terminal.send("Z");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.popupUp(); })) << game.terminal.screenText();
    compare("a pop-up");
    game.terminal.send(" ");
    player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    game.terminal.send("C");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    compare("a found letter");
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

INSTANTIATE_TEST_SUITE_P(Types, FramesAgainstAWholeRedraw,
                         ::testing::Values("xterm-256color", "tmux-256color", "xterm-16color", "xterm", "linux", "screen",
                                           "rxvt-unicode-256color", "vt220"),
                         [](const auto& info) { return support::terminalTypeName(info.param); });

TEST(WindowSize, ResizeDuringARoundRedrawsTheBoardIntact) {
    RunningGame game;
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    const std::vector<ShownCell> board = pageAt(game.terminal, 1, 1);

    // Larger: the same page, centred (5 spare rows, 2 above; 20 spare columns, 10 left).
    game.terminal.resize(30, 100);
    ASSERT_TRUE(game.waitForTextAt(3 + 1, 11 + 3, "Category: Animals")) << game.terminal.screenText();
    EXPECT_TRUE(pageAt(game.terminal, 3, 11) == board) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cell(1, 1).background, 0);
    EXPECT_EQ(game.terminal.cell(30, 100).background, 0);

    game.terminal.resize(20, 60);
    ASSERT_TRUE(game.waitForText("needs a window")) << game.terminal.screenText();

    game.terminal.resize(25, 80);
    ASSERT_TRUE(game.waitForTextAt(2, 4, "Category: Animals")) << game.terminal.screenText();
    EXPECT_TRUE(pageAt(game.terminal, 1, 1) == board) << game.terminal.screenText();

    // And the round goes on.
    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    game.terminal.send("A");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(place::kAnswerRow, kCatOffset + 2, "A"));
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

TEST(WindowSize, ResizeDuringALineEntryKeepsTheCursorAtTheEntry) {
    RunningGame game;
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.waitForText("How many rounds (1-25)? : "));
    game.terminal.send("1\rn");
    ASSERT_TRUE(game.waitForText("Player #1 Name...: "));
    game.terminal.send("Ann");
    ASSERT_TRUE(game.waitFor([&](const auto& terminal) {
        return game.shows(16, 31, "Ann") && terminal.cursor().column == 34 && terminal.cursor().visible;
    })) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cursor().row, 16);

    // Five spare rows, two above; twenty spare columns, ten to the left.
    game.terminal.resize(30, 100);
    ASSERT_TRUE(game.waitForTextAt(16 + 2, 31 + 10, "Ann")) << game.terminal.screenText();
    EXPECT_TRUE(game.terminal.cursor().visible);
    EXPECT_EQ(game.terminal.cursor().row, 16 + 2);
    EXPECT_EQ(game.terminal.cursor().column, 34 + 10);

    // The entry goes on where it was.
    game.terminal.send("ie\r");
    ASSERT_TRUE(game.waitForTextAt(17 + 2, 10 + 10, "Player #2 Name...: ")) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(16 + 2, 31 + 10, "Annie "));
    EXPECT_EQ(game.terminal.cursor().row, 17 + 2);
    EXPECT_EQ(game.terminal.cursor().column, 31 + 10);
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
}

TEST(WindowSize, ResizeUnderAPopUpKeepsThePopUpOnView) {
    RunningGame game;
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    game.terminal.send("z");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.popupUp(); })) << game.terminal.screenText();
    const std::vector<ShownCell> popup = pageAt(game.terminal, 1, 1);

    // One spare row, above; four spare columns, two to the left.
    game.terminal.resize(27, 84);
    ASSERT_TRUE(game.waitForTextAt(15 + 1, 33 + 2, " Press A Key ")) << game.terminal.screenText();
    EXPECT_TRUE(pageAt(game.terminal, 2, 3) == popup) << game.terminal.screenText();
    game.terminal.resize(25, 80);
    ASSERT_TRUE(game.waitForTextAt(15, 33, " Press A Key ")) << game.terminal.screenText();
    EXPECT_TRUE(pageAt(game.terminal, 1, 1) == popup) << game.terminal.screenText();

    game.terminal.send("x");
    ASSERT_TRUE(game.waitForMenu(3 - player)) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.cell(place::kStripRow, place::kStripColumn + 26).character, U'.');
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

}  // namespace
}  // namespace lexibox
