#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "computer/board_view.h"
#include "computer/chooser.h"
#include "core/game_state.h"
#include "screens/seen_board.h"
#include "support/seated_game.h"

namespace lexibox {
namespace {

// A round's record as the game keeps it: the answer, and the keys named so far.
GameState roundOf(const std::string& answer, const std::string& named, int player = 1) {
    GameState state;
    state.category = "Landmarks";
    state.hint = "A fortress on the Thames";
    state.answer = answer;
    state.answerLength = static_cast<int>(answer.size());
    state.currentPlayer = player;
    state.score1 = 910;
    state.score2 = 340;
    state.diceTotal = 70;
    for (char key : named) state.guessedLetters[static_cast<std::size_t>(++state.guessCount)] = std::string(1, key);
    return state;
}

TEST(BoardViewTest, TheViewShowsOnlyWhatTheBoardShows) {
    struct Case {
        std::string answer;
        std::string named;
        std::string pattern;
        std::string letters;
    };
    const Case cases[] = {
        {"THE TOWER OF LONDON", "", "___ _____ __ ______", ""},
        {"THE TOWER OF LONDON", "OTZ", "T__ TO___ O_ _O__O_", "OTZ"},
        // Keys past Z reveal what equals them, but are no letters of the strip.
        {"R2D2 [AND] C3PO", "[RD", "R_D_ [__D_ ____", "RD"},
        {"ICE CREAM", "ICECREAM", "ICE CREAM", "ICERAM"},
    };
    for (const Case& c : cases) {
        BoardView view = lookAtBoard(roundOf(c.answer, c.named));
        EXPECT_EQ(view.pattern, c.pattern) << c.answer << " after " << c.named;
        EXPECT_EQ(view.named, c.letters) << c.answer << " after " << c.named;
        EXPECT_EQ(view.category, "Landmarks");
        EXPECT_EQ(view.hint, "A fortress on the Thames");
    }
    BoardView second = lookAtBoard(roundOf("CAT", "", 2));
    EXPECT_EQ(second.player, 2);
    EXPECT_EQ(second.ownMoney, 340);
    EXPECT_EQ(second.otherMoney, 910);
    EXPECT_EQ(second.diceTotal, 70);
}

// Answers that differ only where the board shows nothing give the same view,
// so nothing that decides from the view can tell them apart.
TEST(BoardViewTest, AnswersThatLookTheSameOnTheBoardGiveTheSameViewAndTheSameMoves) {
    const WordList words = support::wordsOf({"TOWER", "POWER", "LOWER", "MOWER", "CAT", "COT", "CUT"});
    struct Pair {
        std::string answer;
        std::string other;
        std::string named;
    };
    const Pair pairs[] = {{"TOWER", "POWER", "OWER"}, {"TOWER", "MOWER", "OWERZ"}, {"CAT", "CUT", "CTE"},
                          {"CAT", "DOG", ""},         {"TOWER", "LOWER", "OWER"}};
    for (const Pair& pair : pairs) {
        BoardView one = lookAtBoard(roundOf(pair.answer, pair.named));
        BoardView other = lookAtBoard(roundOf(pair.other, pair.named));
        EXPECT_EQ(one, other) << pair.answer << " and " << pair.other;
        for (const Strength& level : {strength::kEasy, strength::kFair, strength::kHard, strength::kReference}) {
            for (Stage stage : {Stage::Command, Stage::Letter}) {
                std::mt19937_64 luck(7), sameLuck(7);
                EXPECT_EQ(decide(one, stage, words, level, luck), decide(other, stage, words, level, sameLuck))
                    << pair.answer << " and " << pair.other << " at " << level.name;
            }
        }
    }
}

BoardView boardOf(std::string pattern, std::string named, std::vector<std::string> wrong = {}) {
    BoardView view;
    view.pattern = std::move(pattern);
    view.named = std::move(named);
    view.wrongAnswers = std::move(wrong);
    return view;
}

const WordList& testWords() {
    static const WordList words = support::wordsOf(
        {"CAT", "COT", "CUT", "OWL", "OWN", "BARN", "BORN", "BURN", "YARN", "TOWER", "POWER", "OF", "LONDON"});
    return words;
}

TEST(ChooserTest, ItNamesTheLetterMostLikelyOnTheBoard) {
    struct Case {
        const char* pattern;
        const char* named;
        char letter;
        const char* why;
    };
    const Case cases[] = {
        {"___", "", 'T', "C and T are in every word; T is the commoner"},
        {"C_T", "CT", 'A', "A, O and U each in one of three; A is the commonest"},
        {"C_T", "CTA", 'O', "COT and CUT are left"},
        {"____ ___", "", 'N', "N is in every first word and in OWN too; R only in the first"},
        {"__R_ ___", "RE", 'N', "N and O are surely there, N more often"},
        {"_______", "", 'E', "no word of seven letters known: English frequency"},
        {"____", "ETAOINSHR", 'D', "no four-letter word fits: English frequency among those left"},
        {"C_T", "CTAO", 'U', "the one word left"},
    };
    for (const Case& c : cases) {
        std::mt19937_64 luck(1);
        Decision decision = decide(boardOf(c.pattern, c.named), Stage::Letter, testWords(), strength::kHard, luck);
        EXPECT_EQ(decision.kind, Decision::Kind::Letter) << c.pattern;
        EXPECT_EQ(decision.letter, c.letter) << c.pattern << " after " << c.named << ": " << c.why;
    }
}

// When every word has one candidate left, a level guesses once no more than
// its share of the answer is hidden, and names the known letters before.
TEST(ChooserTest, ItGuessesAKnownAnswerAtItsLevelsMoment) {
    struct Case {
        const char* pattern;
        const char* named;
        std::vector<std::string> wrong;
        Strength level;
        std::string answer;  // empty: it rolls
    };
    const Case cases[] = {
        {"C_T", "CT", {}, strength::kHard, ""},                         // three words left
        {"C_T", "CTAU", {}, strength::kHard, ""},                       // COT, but a third is hidden
        {"C_T", "CTAU", {}, strength::kFair, "COT"},                    // a third is within fair's share
        {"C_T", "CTAU", {}, strength::kEasy, "COT"},                    // easy guesses at once
        {"T_WER __ L_ND_N", "TWERLND", {}, strength::kFair, "TOWER OF LONDON"},
        {"T_WER __ L_ND_N", "TWERLND", {}, strength::kHard, ""},        // 5 of 13 hidden: names O first
        {"TOWER O_ LONDON", "TOWERLND", {}, strength::kHard, "TOWER OF LONDON"},
        {"TOWER O_ LONDON", "TOWERLND", {"TOWER OF LONDON"}, strength::kHard, ""},  // refused: not the answer
        {"____ ___", "", {}, strength::kHard, ""},
        {"______", "", {}, strength::kHard, ""},                        // unknown words: never a guess
    };
    for (const Case& c : cases) {
        std::mt19937_64 luck(1);
        Decision decision = decide(boardOf(c.pattern, c.named, c.wrong), Stage::Command, testWords(), c.level, luck);
        if (c.answer.empty()) {
            EXPECT_EQ(decision.kind, Decision::Kind::Roll) << c.pattern << " at " << c.level.name << ": " << decision.answer;
        } else {
            EXPECT_EQ(decision.kind, Decision::Kind::Guess) << c.pattern << " at " << c.level.name;
            EXPECT_EQ(decision.answer, c.answer) << c.pattern << " at " << c.level.name;
        }
    }
}

TEST(ChooserTest, TheReferenceNamesLettersByFrequencyAndGuessesTheLastOneFromTheList) {
    struct Case {
        Stage stage;
        const char* pattern;
        const char* named;
        std::vector<std::string> wrong;
        Decision expected;
    };
    using Kind = Decision::Kind;
    const Case cases[] = {
        {Stage::Letter, "C_T", "CT", {}, {Kind::Letter, "", 'E'}},
        {Stage::Letter, "___", "ETA", {}, {Kind::Letter, "", 'O'}},
        {Stage::Command, "C__", "C", {}, {Kind::Roll, "", 0}},                 // two letters hidden
        {Stage::Command, "C_T", "CTA", {}, {Kind::Guess, "COT", 0}},
        {Stage::Command, "C_T", "CTA", {"COT"}, {Kind::Guess, "CUT", 0}},
        {Stage::Command, "C_T", "CTAOU", {}, {Kind::Roll, "", 0}},             // no word of the list fits
    };
    for (const Case& c : cases) {
        std::mt19937_64 luck(1);
        EXPECT_EQ(decide(boardOf(c.pattern, c.named, c.wrong), c.stage, testWords(), strength::kReference, luck),
                  c.expected)
            << c.pattern << " after " << c.named;
    }
}

// With no words at all every level names letters by frequency and rolls on.
TEST(ChooserTest, WithoutAWordListLettersGoByFrequency) {
    const WordList none;
    std::mt19937_64 luck(1);
    EXPECT_EQ(decide(boardOf("___ ___", ""), Stage::Letter, none, strength::kHard, luck).letter, 'E');
    EXPECT_EQ(decide(boardOf("___ ___", "E"), Stage::Letter, none, strength::kHard, luck).letter, 'T');
    EXPECT_EQ(decide(boardOf("CA_", "CAE"), Stage::Letter, none, strength::kHard, luck).letter, 'T');
    for (const Strength& level : {strength::kEasy, strength::kFair, strength::kHard})
        EXPECT_EQ(decide(boardOf("_AT", "AT"), Stage::Command, none, level, luck).kind, Decision::Kind::Roll);
}

// A weaker level sometimes names a poorer letter; hard never does.
TEST(ChooserTest, WeakerLevelsSlipAndHardDoesNot) {
    std::mt19937_64 luck(42);
    auto bestShare = [&](const Strength& level) {
        int best = 0;
        for (int i = 0; i < 1000; ++i)
            best += decide(boardOf("C_T", "CT"), Stage::Letter, testWords(), level, luck).letter == 'A' ? 1 : 0;
        return best / 1000.0;
    };
    EXPECT_EQ(bestShare(strength::kHard), 1.0);
    double fair = bestShare(strength::kFair);
    double easy = bestShare(strength::kEasy);
    EXPECT_LT(fair, 0.9);
    EXPECT_GT(fair, easy);
    EXPECT_GT(easy, 0.05);
}

TEST(ChooserTest, LevelsByName) {
    EXPECT_EQ(strengthNamed("easy")->name, "easy");
    EXPECT_EQ(strengthNamed("fair")->name, "fair");
    EXPECT_EQ(strengthNamed("hard")->name, "hard");
    EXPECT_FALSE(strengthNamed("reference"));
    EXPECT_FALSE(strengthNamed("Hard"));
    EXPECT_FALSE(strengthNamed(""));
}

}  // namespace
}  // namespace lexibox
