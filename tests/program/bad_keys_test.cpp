// Keys a player should not press, pressed in the built game in an emulated
// terminal: pastes far longer than any field, characters the code page lacks,
// function and cursor keys on every screen, and keys typed ahead of the
// question they answer.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "program/running_game.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::kCatOffset;
using support::RunningGame;
using support::money;
using support::Roll;
namespace keys = support::keys;
namespace place = support::place;

constexpr std::size_t kPasteLength = 10'000;
constexpr std::size_t kLongestEntry = 255;

// Letters only: no Enter, Backspace, comma or quote that would mean anything
// to the fields on their own.
std::string paste() {
    std::string text;
    for (std::size_t i = 0; i < kPasteLength; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

std::string key(std::string_view bytes) { return std::string(bytes); }

bool blank(const RunningGame& game, int row, int column, int length) {
    return game.textAt(row, column, length) == std::string(static_cast<std::size_t>(length), ' ');
}

TEST(Paste, IntoANameIsRefusedWithABeepAndTheNameAskedAgain) {
    RunningGame game;
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.waitForText("How many rounds (1-25)? : "));
    game.terminal.send("1\r");
    ASSERT_TRUE(game.waitForText("Sound Effects on (Y/n)? :"));
    game.terminal.send("n");
    ASSERT_TRUE(game.waitForText("Player #1 Name...: "));
    const int bellsBefore = game.terminal.bells();

    // The field takes 255 characters and beeps at each one after them; the
    // name of 255 is then too long, one beep more.
    game.terminal.send(paste() + "\r");
    const int expectedBells = bellsBefore + static_cast<int>(kPasteLength - kLongestEntry) + 1;
    ASSERT_TRUE(game.waitFor(
        [&](const auto&) {
            return game.terminal.bells() >= expectedBells && game.shows(16, 10, "Player #1 Name...: ") &&
                   blank(game, 16, 31, 40);
        },
        60s))
        << game.terminal.bells() - bellsBefore << " bells\n" << game.terminal.screenText();
    EXPECT_EQ(game.terminal.bells(), expectedBells);
    // The rows the long entry ran over are blank again inside the form's frame.
    for (int row = 17; row <= 19; ++row) {
        EXPECT_TRUE(blank(game, row, 3, 76)) << game.terminal.screenText();
        EXPECT_EQ(game.terminal.cell(row, 1).code, 204) << "row " << row;
        EXPECT_EQ(game.terminal.cell(row, 80).code, 182) << "row " << row;
    }

    game.terminal.send("Ann\r");
    ASSERT_TRUE(game.waitForText("Player #2 Name...: ")) << game.terminal.screenText();
    game.terminal.send("Bob\r");
    ASSERT_TRUE(game.waitForText(" Press 'Q' to Re-Enter")) << game.terminal.screenText();
    game.terminal.send("x");
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();
    EXPECT_TRUE(game.showsName(1, "Ann"));
    EXPECT_TRUE(game.showsName(2, "Bob"));
}

TEST(Paste, IntoTheWordGuessStartsOverAndTheGuessGoesOn) {
    RunningGame game;
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); })) << game.terminal.screenText();
    const int bellsBefore = game.terminal.bells();

    // Every fourth character overfills the field of three: a beep and a fresh field.
    game.terminal.send(paste());
    const int expectedBells = bellsBefore + static_cast<int>(kPasteLength / 4);
    ASSERT_TRUE(game.waitFor(
        [&](const auto&) {
            return game.terminal.bells() >= expectedBells && game.shows(place::kFieldRow, kCatOffset + 1, "---");
        },
        60s))
        << game.terminal.bells() - bellsBefore << " bells\n" << game.terminal.screenText();
    EXPECT_EQ(game.terminal.bells(), expectedBells);
    EXPECT_TRUE(game.guessFieldUp());

    game.terminal.send("Cat\r");
    ASSERT_TRUE(game.waitForText(" GAME OVER ! ")) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(15, 45, money(100))) << game.terminal.screenText();
    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly());
}

TEST(ForeignCharacters, ThoseTheCodePageLacksAreRefusedLikeOtherUnknownKeys) {
    const std::string emoji = "\xF0\x9F\x98\x80", cjk = "\xE4\xB8\xAD", eAcute = "\xC3\xA9";
    RunningGame game;
    // At the title it is "not N", as any other key is: the help follows.
    ASSERT_TRUE(game.answerTitle(emoji));
    ASSERT_TRUE(game.readHelp()) << game.terminal.screenText();
    ASSERT_TRUE(game.waitForText("How many rounds (1-25)? : ")) << game.terminal.screenText();
    // The line entry beeps at each and leaves no gap, while a letter the code page has is kept.
    int bells = game.terminal.bells();
    game.terminal.send(emoji + "1" + cjk + "\r");
    ASSERT_TRUE(game.waitForText("Sound Effects on (Y/n)? :"));
    game.terminal.send("n");
    ASSERT_TRUE(game.waitForText("Player #1 Name...: "));
    game.terminal.send("A" + emoji + "n" + cjk + "n\r");
    ASSERT_TRUE(game.waitForText("Player #2 Name...: "));
    game.terminal.send("Ren" + eAcute + "e" + emoji + "\r");
    ASSERT_TRUE(game.waitForText(" Press 'Q' to Re-Enter"));
    EXPECT_EQ(game.terminal.bells(), bells + 5);
    game.terminal.send("x");
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();
    EXPECT_TRUE(game.showsName(1, "Ann"));
    EXPECT_TRUE(game.shows(place::nameRow(2), place::kNameColumn, "Ren"));
    EXPECT_EQ(game.terminal.cell(place::nameRow(2), place::kNameColumn + 3).character, U'\u00E9');
    EXPECT_TRUE(game.shows(place::nameRow(2), place::kNameColumn + 4, "e"));
    EXPECT_EQ(game.terminal.cell(place::nameRow(2), place::kNameColumn + 5).solidColour(), place::kPanelColour);
    EXPECT_TRUE(game.shows(7, 72, "of: 1 "));

    // The letter prompt refuses each with a beep and takes the next letter.
    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    bells = game.terminal.bells();
    game.terminal.send(emoji + cjk + "c");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.bells(), bells + 2);
    EXPECT_TRUE(game.shows(place::kAnswerRow, kCatOffset + 1, "C"));

    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); }));
    game.terminal.send("cat\r");
    ASSERT_TRUE(game.waitForText(" GAME OVER ! ")) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(14 + player, 45, money(10 * (roll.die[0] + roll.die[1]) + 100)))
        << game.terminal.screenText();
    game.terminal.send("x");
    EXPECT_TRUE(game.exitedCleanly());
}

// Alt with a letter is one key that no screen has a use for: it neither quits
// the game as Esc would nor counts as the letter.
TEST(AltChords, AreNeitherEscNorTheLetter) {
    RunningGame game;
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    game.terminal.send("\x1br");
    game.terminal.send("\x1bg");
    game.terminal.settle(300ms);
    EXPECT_TRUE(game.terminal.running());
    EXPECT_TRUE(game.menuUp(1)) << game.terminal.screenText();
    EXPECT_FALSE(game.guessFieldUp());

    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    int bells = game.terminal.bells();
    game.terminal.send("\x1b" "c");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.terminal.bells() > bells; })) << game.terminal.screenText();
    game.terminal.settle(200ms);
    EXPECT_TRUE(game.letterPromptUp()) << game.terminal.screenText();
    EXPECT_FALSE(game.shows(place::kAnswerRow, kCatOffset + 1, "C"));
    game.terminal.send(keys::ControlC);
    EXPECT_TRUE(game.exitedCleanly());
}

// Function and cursor keys before the first board: at the title and the help
// pages they are "not N", the line entry edits with them or beeps, and the
// two single-key questions take them as "any other key".
TEST(ExtendedKeys, OnTheTitleHelpAndLogOn) {
    RunningGame game;
    ASSERT_TRUE(game.answerTitle(keys::F1));
    ASSERT_TRUE(game.waitForText("INSTRUCTIONS:")) << game.terminal.screenText();
    game.terminal.send(keys::Up);
    ASSERT_TRUE(game.waitForText("INSTRUCTIONS (Continued)")) << game.terminal.screenText();
    game.terminal.send(keys::F10);
    ASSERT_TRUE(game.waitForText(" IMPORTANT ")) << game.terminal.screenText();
    game.terminal.send(keys::Home);
    ASSERT_TRUE(game.waitForText("How many rounds (1-25)? : ")) << game.terminal.screenText();

    // Rounds: 5, then 1 inserted before it; up and down beep, function keys
    // do nothing at all.
    int bells = game.terminal.bells();
    game.terminal.send("5" + key(keys::Home) + key(keys::Insert) + "1" + key(keys::End) + key(keys::Up) +
                       key(keys::F1) + key(keys::Down) + key(keys::F12));
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.terminal.bells() >= bells + 2; }))
        << game.terminal.screenText();
    EXPECT_EQ(game.terminal.bells(), bells + 2);
    EXPECT_TRUE(game.shows(5, 32, "15 "));
    game.terminal.send("\r");

    ASSERT_TRUE(game.waitForText("Sound Effects on (Y/n)? :"));
    game.terminal.send(keys::F1);
    ASSERT_TRUE(game.waitForTextAt(8, 32, "Yes")) << game.terminal.screenText();

    // Name 1: Ann, back two, the middle n deleted, then on at the end; a
    // function key is ignored and cursor down beeps.
    ASSERT_TRUE(game.waitForText("Player #1 Name...: "));
    bells = game.terminal.bells();
    game.terminal.send("Ann" + key(keys::Left) + key(keys::Left) + key(keys::Delete) + key(keys::F2) + key(keys::End) +
                       "dy" + key(keys::Down) + "\r");
    ASSERT_TRUE(game.waitForText("Player #2 Name...: ")) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.bells(), bells + 1);
    EXPECT_TRUE(game.shows(16, 31, "Andy ")) << game.terminal.rowText(16);
    game.terminal.send("Bob" + key(keys::PageUp) + "\r");
    ASSERT_TRUE(game.waitForText(" Press 'Q' to Re-Enter")) << game.terminal.screenText();
    EXPECT_EQ(game.terminal.bells(), bells + 2);

    // At the confirmation a function key is not Q: the game begins.
    game.terminal.send(keys::F1);
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();
    EXPECT_TRUE(game.showsName(1, "Andy"));
    EXPECT_TRUE(game.showsName(2, "Bob"));
    EXPECT_TRUE(game.shows(7, 72, "of: 15 "));
    EXPECT_TRUE(game.shows(6, 67, "Round #: 1 "));
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

// Function and cursor keys in a round: the command menu ignores them, the
// letter prompt refuses them with a bell, the word guess takes them as two
// characters, and a pop-up or the score screen takes them as any key.
TEST(ExtendedKeys, InTheRoundAndOnTheScoreScreen) {
    RunningGame game;
    ASSERT_TRUE(game.startRound()) << game.terminal.screenText();
    int bells = game.terminal.bells();
    std::string board = game.terminal.screenText();
    game.terminal.send(key(keys::F1) + key(keys::Up) + key(keys::Left) + key(keys::Home) + key(keys::PageDown) +
                       key(keys::Insert) + key(keys::Delete) + key(keys::F12));
    game.terminal.settle(300ms);
    EXPECT_EQ(game.terminal.screenText(), board);
    EXPECT_EQ(game.terminal.bells(), bells);
    EXPECT_TRUE(game.terminal.running());

    Roll roll;
    int player = game.rollWithoutDoubles(roll);
    ASSERT_NE(player, 0) << game.terminal.screenText();
    bells = game.terminal.bells();
    game.terminal.send(keys::F1);
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.terminal.bells() >= bells + 1; }));
    game.terminal.send(keys::Right);
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.terminal.bells() >= bells + 2; }));
    // Esc is no letter either: refused like them, and the game goes on.
    game.terminal.send(keys::Escape);
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.terminal.bells() >= bells + 3; }));
    EXPECT_EQ(game.terminal.bells(), bells + 3);
    EXPECT_TRUE(game.terminal.running());
    EXPECT_TRUE(game.letterPromptUp());
    EXPECT_TRUE(blank(game, 15, 48, 1));

    // A letter that misses; its pop-up goes with a function key.
    game.terminal.send("q");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.popupUp(); })) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(12, 25, "       No letter 'Q' ... ")) << game.terminal.rowText(12);
    game.terminal.send(keys::F1);
    const int other = 3 - player;
    ASSERT_TRUE(game.waitForMenu(other)) << game.terminal.screenText();
    EXPECT_FALSE(game.popupUp());

    // The word guess: F1 is typed as its two characters, code 0 (an empty cell)
    // and its scan code 59, ";". With Esc the field is full, and the guess wrong.
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); }));
    game.terminal.send(keys::F1);
    ASSERT_TRUE(game.waitForTextAt(place::kFieldRow, kCatOffset + 2, ";")) << game.terminal.rowText(16);
    EXPECT_EQ(game.terminal.cell(place::kFieldRow, kCatOffset + 1).character, U' ');
    EXPECT_EQ(game.terminal.cell(place::kFieldRow, kCatOffset + 1).background, 4);
    EXPECT_TRUE(game.shows(place::kFieldRow, kCatOffset + 3, "-"));
    // Esc does not leave the field: it is typed like any other key.
    game.terminal.send(keys::Escape);
    ASSERT_TRUE(game.waitFor([&](const auto&) {
        return game.terminal.cell(place::kFieldRow, kCatOffset + 3).code == 27;
    })) << game.terminal.rowText(16);
    EXPECT_TRUE(game.terminal.running());
    game.terminal.send("\r");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.popupUp(); })) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(12, 25, "           WRONG !!           "));
    game.terminal.send(keys::Down);
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();

    // Two cursor keys and one letter fill the field of three past its end:
    // it starts over with a beep.
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); }));
    bells = game.terminal.bells();
    game.terminal.send(key(keys::Left) + key(keys::Right));
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.terminal.bells() >= bells + 1; }))
        << game.terminal.screenText();
    EXPECT_TRUE(game.shows(place::kFieldRow, kCatOffset + 1, "---")) << game.terminal.rowText(16);
    game.terminal.send("cat\r");
    ASSERT_TRUE(game.waitForText(" GAME OVER ! ")) << game.terminal.screenText();
    // The letter missed, so the right guess is all the money there is.
    EXPECT_TRUE(game.shows(14 + player, 45, money(100))) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(14 + other, 45, money(0))) << game.terminal.screenText();

    // The score screen ends the game on a function key too.
    game.terminal.send(keys::F1);
    EXPECT_TRUE(game.exitedCleanly());
    EXPECT_TRUE(game.modesAsBefore());
}

// Keys typed while the title slides, the dice roll and the answer is revealed
// wait in order for the reads that come after.
TEST(TypeAhead, KeysTypedDuringAnimationsAnswerTheNextReads) {
    RunningGame game;
    // The first frame of the slide: the question is still half a second away.
    ASSERT_TRUE(game.terminal.waitForText(" LEXIBOX  v1.0 ", support::kScreenWait)) << game.terminal.screenText();
    game.terminal.send("n2\ryAnn\rBob\rx");
    ASSERT_TRUE(game.waitForMenu(1)) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(7, 72, "of: 2 "));
    EXPECT_TRUE(game.showsName(1, "Ann"));
    EXPECT_TRUE(game.showsName(2, "Bob"));

    // The letter goes with the R: it answers the letter prompt after the dice,
    // or, after doubles, closes their pop-up.
    int player = 0;
    Roll roll;
    for (int attempt = 0; attempt < 40 && player == 0; ++attempt) {
        int roller = game.waitForAnyMenu();
        ASSERT_NE(roller, 0) << game.terminal.screenText();
        game.terminal.send("RC");
        ASSERT_TRUE(game.waitFor([&](const auto&) {
            return (game.menuUp(roller) && game.shows(place::kAnswerRow, kCatOffset + 1, "C")) ||
                   game.menuUp(3 - roller);
        })) << game.terminal.screenText();
        roll = game.readRoll();
        if (!roll.doubles()) player = roller;
    }
    ASSERT_NE(player, 0);
    EXPECT_EQ(game.scoreOf(player), money(10 * (roll.die[0] + roll.die[1]))) << game.terminal.screenText();

    // The key after the guess closes round 1's score screen, which comes
    // only after the reveal and its tune.
    game.terminal.send("G");
    ASSERT_TRUE(game.waitFor([&](const auto&) { return game.guessFieldUp(); }));
    game.terminal.send("cat\rx");
    ASSERT_TRUE(game.waitForMenu(player)) << game.terminal.screenText();
    EXPECT_TRUE(game.shows(6, 67, "Round #: 2 ")) << game.terminal.screenText();
    EXPECT_EQ(game.scoreOf(player), money(10 * (roll.die[0] + roll.die[1]) + 100));
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

}  // namespace
}  // namespace lexibox
