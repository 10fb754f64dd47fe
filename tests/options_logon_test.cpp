/*
 * Checks how a typed number is read and how the log-on screen turns key presses into game
 * settings. The log-on tests share one pattern: a fixture holds scripted devices and a Game, the
 * test queues the keys for the whole form, runLogon takes them, and the final page, the bell count
 * and game.state are inspected. Keys must be queued in the order the form asks: rounds, sound,
 * first name, second name, closing key. The parameterised suites vary one question, or the closing
 * key, and give plain answers elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "screens/number_entry.h"
#include "screens/screens.h"
#include "support/page_text.h"
#include "support/test_game.h"
#include "support/case_names.h"

namespace lexibox {
namespace {

using support::cellAt;
using support::pageText;
using support::rowCodes;

// ---- The number a rounds entry begins with ----

struct NumberCase {
    std::string text;
    double value;
};

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

// EXPECT_DOUBLE_EQ allows a few units in the last place, so the value need not match bit for bit.
// The text is put in quotes in the message to make blank or empty input visible.
TEST_P(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
    EXPECT_DOUBLE_EQ(leadingNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Reading stops at the first character that cannot continue the number, and 0 is the result when
// nothing was read. A broken exponent is dropped rather than spoiling the number: "1e+" gives 1.
// "1d2" gives 100, since d marks an exponent as e does. After &O only octal digits count, so "&o9"
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumberTest,
    ::testing::Values(NumberCase{"7", 7}, NumberCase{"   7", 7}, NumberCase{"7 days", 7}, NumberCase{"", 0},
                      NumberCase{"abc", 0}, NumberCase{"x7", 0}, NumberCase{"-3", -3}, NumberCase{"+4", 4},
                      NumberCase{"2.5", 2.5}, NumberCase{".5", 0.5}, NumberCase{"3.", 3}, NumberCase{".", 0},
                      NumberCase{"-", 0}, NumberCase{"1e1", 10}, NumberCase{"2.5E+1", 25}, NumberCase{"25e-1", 2.5},
                      NumberCase{"1d2", 100}, NumberCase{"1e", 1}, NumberCase{"1e+", 1}, NumberCase{"12abc", 12},
                      NumberCase{"1 2", 1}, NumberCase{"&H0A", 10}, NumberCase{"&hff", 255}, NumberCase{"&O17", 15},
                      NumberCase{"&o9", 0}, NumberCase{"&H", 0}, NumberCase{"&Hzz", 0}, NumberCase{"&", 0},
                      NumberCase{"&12", 0}, NumberCase{"1e-400", 0}, NumberCase{"0e999999999999", 0}),
    [](const auto& info) { return support::caseName(info.index, info.param.text); });

// Too large a number becomes an infinity of its own sign, and too small a number becomes 0.
TEST(LeadingNumberLimits, NumbersBeyondTheDoubleRangeStayOnTheirSide) {
    EXPECT_EQ(leadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("-1e99999999999999999999"), -std::numeric_limits<double>::infinity());
    // The exponent alone does not decide the range: 400 nines with e-1 is still about 1e399, far
    // above the largest double.
    EXPECT_EQ(leadingNumber(std::string(400, '9') + "e-1"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("0." + std::string(400, '0') + "1"), 0.0);
    // The 1 stands at decimal place 301, so the text means 1e-301 times 1e305, which is 1e4. Many
    // leading zeros must not turn the result into 0.
    EXPECT_DOUBLE_EQ(leadingNumber("0." + std::string(300, '0') + "1e305"), 1e4);
}

// ---- The log-on screen ----

struct LogonTest : ::testing::Test {
    support::TestConsole devices;
    support::ScriptedRandom random;
    // Game is built from the console and the random source, so it must stay declared after both:
    // members are initialised in declaration order.
    Game game{devices.console, random};

    const Page& shown() const { return devices.screen.shown(); }
    int bells() const { return devices.display.bells(); }
    // Row and column go into the message because this helper is called from loops, where the
    // failing line alone would not tell which cell was wrong.
    void expectColour(int row, int column, int foreground, int background) const {
        EXPECT_EQ(cellAt(shown(), row, column).foreground(), foreground) << "row " << row << " column " << column;
        EXPECT_EQ(cellAt(shown(), row, column).background(), background) << "row " << row << " column " << column;
    }
};

TEST_F(LogonTest, FormShowsFrameQuestionsAndAnswers) {
    // Rounds and names end with Enter, while the sound question and the closing prompt each take a
    // single key.
    devices.keys.type("3\r").type("y").type("Ann\r").type("Bob\r").type("x");
    runLogon(game);
    const Page& page = shown();
    SCOPED_TRACE(pageText(page));

    EXPECT_EQ(rowCodes(page, 1, 1, 80), std::string(80, '\xCB'));
    expectColour(1, 1, 3, 0);
    EXPECT_EQ(rowCodes(page, 23, 1, 80), std::string(80, '\xCA'));
    expectColour(23, 80, 3, 0);
    // The side bar is two cells wide, so a framed row is 2 + 76 + 2 = 80 columns.
    const std::string sides = "\xCC\xB6";
    EXPECT_EQ(rowCodes(page, 2, 1, 80), sides + std::string(76, '\xCF') + sides);
    expectColour(2, 40, 11, 0);
    EXPECT_EQ(rowCodes(page, 22, 1, 80), sides + std::string(76, '\xD1') + sides);
    expectColour(22, 40, 11, 0);
    for (int row = 2; row <= 22; ++row) {
        EXPECT_EQ(rowCodes(page, row, 1, 2), sides) << "row " << row;
        EXPECT_EQ(rowCodes(page, row, 79, 2), sides) << "row " << row;
        for (int column : {1, 2, 79, 80}) expectColour(row, column, 3, 0);
    }

    EXPECT_EQ(rowCodes(page, 3, 32, 15), " Options/Logon ");
    expectColour(3, 32, 14, 4);
    // The answer starts 27 cells after column 5, at column 32, which is why its colour is checked
    // there.
    EXPECT_EQ(rowCodes(page, 5, 5, 29), "How many rounds (1-25)? :  3 ");
    expectColour(5, 5, 11, 0);
    expectColour(5, 32, 14, 0);
    EXPECT_EQ(rowCodes(page, 8, 5, 30), "Sound Effects on (Y/n)? :  Yes");
    expectColour(8, 5, 11, 0);
    expectColour(8, 32, 14, 0);
    EXPECT_EQ(rowCodes(page, 12, 20, 41), "Enter player names up to 11 characters...");
    expectColour(12, 20, 7, 0);
    EXPECT_EQ(rowCodes(page, 16, 10, 25), "Player #1 Name...:   Ann ");
    expectColour(16, 10, 14, 0);
    expectColour(16, 31, 15, 0);
    EXPECT_EQ(rowCodes(page, 17, 10, 25), "Player #2 Name...:   Bob ");
    expectColour(17, 31, 15, 0);
    EXPECT_EQ(rowCodes(page, 21, 3, 55), " Press 'Q' to Re-Enter or any other key to continue... ");
    expectColour(21, 3, 14, 4);

    // The screen's current colours stay those of the closing prompt, the last text drawn.
    EXPECT_EQ(devices.screen.currentForeground(), 14);
    EXPECT_EQ(devices.screen.currentBackground(), 4);
    EXPECT_EQ(game.state.roundsToPlay, 3);
    EXPECT_EQ(game.state.soundOff, 0);
    EXPECT_EQ(game.state.name1, "Ann");
    EXPECT_EQ(game.state.name2, "Bob");
}

struct RoundsCase {
    std::string name;
    std::vector<std::string> entries;  // each typed and ended with Enter
    // A double, because a fraction such as 2.5 is accepted and kept unrounded.
    double rounds;
    // One bell is expected for each refused entry.
    int beeps;
    std::string field;  // what row 5 shows from column 32
};

// LogonTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LogonRoundsTest : public LogonTest, public ::testing::WithParamInterface<RoundsCase> {};

TEST_P(LogonRoundsTest, AcceptsOneToTwentyFiveAndBeepsAtTheRest) {
    const RoundsCase& rounds = GetParam();
    // Refused entries are queued ahead of the accepted one. The last entry must be acceptable, or
    // the keys meant for the sound question would be taken as rounds.
    for (const std::string& entry : rounds.entries) devices.keys.type(entry).key(13);
    devices.keys.type("y").type("A\r").type("B\r").type("x");
    runLogon(game);
    EXPECT_DOUBLE_EQ(game.state.roundsToPlay, rounds.rounds);
    EXPECT_EQ(bells(), rounds.beeps);
    EXPECT_EQ(rowCodes(shown(), 5, 5, 26), "How many rounds (1-25)? : ");
    EXPECT_EQ(rowCodes(shown(), 5, 32, static_cast<int>(rounds.field.size())), rounds.field) << pageText(shown());
}

// Rows of leftovers show how often the field was overtyped. In ManyRefusals "99" is refused, "x"
// turns the field into "x9", and "12" then covers both cells, with three bells for "", "99" and
// "x". In OneTooMany the 4 covers only the 2 of "26", leaving "46".
INSTANTIATE_TEST_SUITE_P(
    Entries, LogonRoundsTest,
    ::testing::Values(RoundsCase{"BlankInFront", {" 7"}, 7, 0, " 7 "},
                      RoundsCase{"FollowedByAWord", {"7 days"}, 7, 0, "7 days"},
                      RoundsCase{"Empty", {"", "3"}, 3, 1, "3 "}, RoundsCase{"Letters", {"abc", "3"}, 3, 1, "3bc"},
                      RoundsCase{"Zero", {"0", "3"}, 3, 1, "3 "}, RoundsCase{"Most", {"25"}, 25, 0, "25"},
                      RoundsCase{"OneTooMany", {"26", "4"}, 4, 1, "46"},
                      RoundsCase{"Negative", {"-3", "3"}, 3, 1, "33"},
                      RoundsCase{"Fraction", {"2.5"}, 2.5, 0, "2.5"}, RoundsCase{"Exponent", {"1e1"}, 10, 0, "1e1"},
                      RoundsCase{"Hexadecimal", {"&H0A"}, 10, 0, "&H0A"},
                      RoundsCase{"ManyRefusals", {"", "99", "x", "12"}, 12, 3, "12"},
                      // The new entry overwrites the refused one only as far as it is typed.
                      RoundsCase{"RefusedHundredThenFive", {"100", "5"}, 5, 1, "500"}),
    [](const auto& info) { return info.param.name; });

struct SoundCase {
    std::string name;
    int code;
    bool extended;
    int soundOff;
    // "No" starts one column further left than "Yes", so the column belongs to the case.
    int column;
    std::string shown;
};

class LogonSoundTest : public LogonTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(LogonSoundTest, OnlyNSwitchesSoundOff) {
    const SoundCase& sound = GetParam();
    devices.keys.type("3\r");
    // Function keys are queued as extended scan codes, not as characters, and so need their own
    // call.
    if (sound.extended) {
        devices.keys.extended(sound.code);
    } else {
        devices.keys.key(sound.code);
    }
    devices.keys.type("A\r").type("B\r").type("x");
    runLogon(game);
    EXPECT_EQ(game.state.soundOff, sound.soundOff);
    // Builds the five cells from column 30. For "No" at 31 that is one blank, the word and 4 - 0 -
    // 2 = 2 blanks; for "Yes" at 32 it is two blanks, the word and none after it.
    EXPECT_EQ(rowCodes(shown(), 8, 30, 5), " " + std::string(sound.column - 31, ' ') + sound.shown +
                                                std::string(4 - (sound.column - 31) - sound.shown.size(), ' '));
    expectColour(8, sound.column, 14, 0);
}

// Enter and F1 are neither y nor n and still leave the sound on, with "Yes" shown.
INSTANTIATE_TEST_SUITE_P(Keys, LogonSoundTest,
                         ::testing::Values(SoundCase{"LowerN", 'n', false, 1, 31, "No"},
                                           SoundCase{"UpperN", 'N', false, 1, 31, "No"},
                                           SoundCase{"LowerY", 'y', false, 0, 32, "Yes"},
                                           SoundCase{"UpperY", 'Y', false, 0, 32, "Yes"},
                                           SoundCase{"Enter", 13, false, 0, 32, "Yes"},
                                           SoundCase{"F1", scan::F1, true, 0, 32, "Yes"}),
                         [](const auto& info) { return info.param.name; });

struct NamesCase {
    std::string name;
    std::vector<std::string> first;  // entries typed for player 1, each ended with Enter
    std::vector<std::string> second;
    std::string name1;
    std::string name2;
    int beeps;
};

class LogonNamesTest : public LogonTest, public ::testing::WithParamInterface<NamesCase> {};

// Entries for both players are queued back to back, so a name wrongly refused or accepted would
// shift the later ones to the wrong player.
TEST_P(LogonNamesTest, NamesOfUpToElevenCharactersAreTakenTrimmed) {
    const NamesCase& names = GetParam();
    devices.keys.type("3\r").type("y");
    for (const std::string& entry : names.first) devices.keys.type(entry).key(13);
    for (const std::string& entry : names.second) devices.keys.type(entry).key(13);
    devices.keys.type("x");
    runLogon(game);
    EXPECT_EQ(game.state.name1, names.name1);
    EXPECT_EQ(game.state.name2, names.name2);
    EXPECT_EQ(bells(), names.beeps);
}

// Length is judged after trimming: eleven letters with three blanks on each side are 17 typed
// characters, yet they pass without a bell. An empty name is accepted too. Twelve characters are
// refused once per player, hence two bells.
INSTANTIATE_TEST_SUITE_P(
    Entries, LogonNamesTest,
    ::testing::Values(NamesCase{"Plain", {"Ann"}, {"Bob"}, "Ann", "Bob", 0},
                      NamesCase{"Trimmed", {"  Ann  "}, {" Bob Ray "}, "Ann", "Bob Ray", 0},
                      NamesCase{"Empty", {""}, {""}, "", "", 0},
                      NamesCase{"ElevenCharacters", {"Abcdefghijk"}, {"12345678901"}, "Abcdefghijk", "12345678901", 0},
                      NamesCase{"TwelveRefused", {"Abcdefghijkl", "Ann"}, {"123456789012", "Bob"}, "Ann", "Bob", 2},
                      NamesCase{"BlanksAroundDoNotCount", {"   Abcdefghijk   "}, {"Bob"}, "Abcdefghijk", "Bob", 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(LogonTest, RefusedNameBlanksItsRowBeforeTheNameIsAskedAgain) {
    devices.keys.type("3\r").type("y").type("Abcdefghijkl\r").type("Al\r").type("Bob\r").type("x");
    runLogon(game);
    // The prompt and the new name are drawn again over the blanked row; the
    // rest of columns 10 to 74 holds the blanking's empty cells.
    EXPECT_EQ(rowCodes(shown(), 16, 10, 25), "Player #1 Name...: " + std::string(2, '\0') + "Al" + std::string(2, '\0'));
    // Blanked cells hold code 0, not a space, so the test can tell them from printed blanks. These
    // 42 cells run from column 33 to 74; column 75 below must still hold a space, as the blanking
    // ends before it.
    EXPECT_EQ(rowCodes(shown(), 16, 33, 42), std::string(42, '\0'));
    expectColour(16, 74, 15, 0);
    EXPECT_EQ(cellAt(shown(), 16, 75).code, 32);
    EXPECT_EQ(game.state.name1, "Al");
}

TEST_F(LogonTest, RefusedNameThatRanOntoTheNextRowLeavesTheFrameWhole) {
    // 50 characters fill row 16 from column 31, the other 10 run over the frame on row 17.
    devices.keys.type("3\r").type("y").type(std::string(60, 'W') + "\r").type("Al\r").type("Bob\r").type("x");
    runLogon(game);
    SCOPED_TRACE(pageText(shown()));
    // The refused name had covered columns 75 to 80, so both the blanks and the right-hand bar
    // must be back.
    EXPECT_EQ(rowCodes(shown(), 16, 75, 6), "    \xCC\xB6");
    // Columns 1 to 9 of the next row were overrun as well. The tenth overrun cell, column 10, is
    // where the second prompt begins.
    EXPECT_EQ(rowCodes(shown(), 17, 1, 9), "\xCC\xB6       ");
    EXPECT_EQ(rowCodes(shown(), 17, 10, 25), "Player #2 Name...:   Bob ");
    expectColour(17, 1, 3, 0);
    expectColour(16, 80, 3, 0);
    EXPECT_EQ(game.state.name1, "Al");
}

struct RestartCase {
    std::string name;
    char restartKey;
};

class LogonRestartTest : public LogonTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(LogonRestartTest, QStartsOverOnAClearedFormAndTheLastPassCounts) {
    // Every answer of the first pass differs from the second, so a value carried over from the
    // first would show up in the state.
    devices.keys.type("12\r").type("n").type("Ann\r").type("Bob\r").key(GetParam().restartKey);
    devices.keys.type("5\r").type("y").type("Cy\r").type("Di\r").type("x");
    runLogon(game);
    EXPECT_EQ(game.state.roundsToPlay, 5);
    EXPECT_EQ(game.state.soundOff, 0);
    EXPECT_EQ(game.state.name1, "Cy");
    EXPECT_EQ(game.state.name2, "Di");
    // Nothing of the first pass is left: the screen was cleared before the form.
    EXPECT_EQ(rowCodes(shown(), 5, 32, 3), "5  ");
    // The first pass wrote "No" from column 31. Without clearing, its N would remain in front of
    // "Yes", which starts at 32.
    EXPECT_EQ(rowCodes(shown(), 8, 31, 5), " Yes ");
    EXPECT_EQ(rowCodes(shown(), 16, 31, 4), "Cy  ");
}

INSTANTIATE_TEST_SUITE_P(Keys, LogonRestartTest,
                         ::testing::Values(RestartCase{"UpperQ", 'Q'}, RestartCase{"LowerQ", 'q'}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lexibox
