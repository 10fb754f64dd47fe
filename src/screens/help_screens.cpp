#include <string_view>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

struct HelpLine {
    int row;
    std::string_view text;
};
// Every help line starts here and is short enough to end by column 80.
constexpr int kTextColumn = 2;

constexpr int kHeaderLeftColumn = 1, kHeaderRightColumn = 60, kHeaderTitleColumn = 30;
constexpr int kHeaderRunLength = 20;
constexpr int kRightQuote = glyph::kRightGuillemet, kLeftQuote = glyph::kLeftGuillemet;
constexpr std::string_view kHeaderTitle = "L E X I B O X v1.0";

constexpr int kHeadingRow = 3;
constexpr std::string_view kPageOneHeading = "INSTRUCTIONS:";
constexpr std::string_view kPageTwoHeading = "INSTRUCTIONS (Continued)";

constexpr HelpLine kPageOneText[] = {
    {4, "LEXIBOX is a word-puzzle guessing game, meant to be a fun way to learn while"},
    {5, "you play. Each puzzle is a word or a phrase that is found letter by letter."},
    {6, "The game comes with over 400 puzzles in a wide variety of categories, and a"},
    {7, "new puzzle is drawn at random for every round."},

    {9, "The game is for two players. First the players log on and choose the options:"},
    {10, "they are asked how many rounds to play (1 to 25), whether sound effects are"},
    {11, "to be on, and the name of each player. Then player 1 takes the first turn on"},
    {12, "a puzzle chosen at random. The top of the screen shows the puzzle's category"},
    {13, "and a hint; the box below them, in the centre of the screen, shows one mark"},
    {14, "for each letter of the puzzle, with gaps between the words. The puzzles"},
    {15, "contain no punctuation characters."},

    {17, "On a turn the player either rolls the dice [R] or guesses the whole puzzle [G]."},
    {18, "After a roll the player names any letter that has not been guessed yet. A"},
    {19, "correct letter earns the dice roll times 10 for each time the letter occurs"},
    {20, "in the puzzle, and the player keeps the turn, going on until a guess misses"},
    {21, "or the puzzle is solved."},
};

constexpr HelpLine kPageTwoText[] = {
    {4, "A missed letter, a wrong guess at the whole puzzle and a roll of doubles pass"},
    {5, "the turn to the other player. A correct guess at the whole puzzle earns $100."},
    {6, "When the puzzle is solved, the answer is shown and the score screen follows"},
    {7, "with the scores so far. The player who solved the puzzle begins the next round,"},
    {8, "and the money carries over from round to round. After the last round the score"},
    {9, "screen shows the final scores and the winner, and the game ends. Esc at the"},
    {10, "command menu, and only there, ends the game at once, without showing scores."},

    {19, "LEXIBOX needs a colour terminal of at least 80 columns by 24 rows."},
};

constexpr int kNoticeTitleRow = 1, kNoticeTitleColumn = 34;
constexpr std::string_view kNoticeTitle = " IMPORTANT ";
constexpr HelpLine kPageThreeText[] = {
    {3, "The puzzles are kept in the file \"kestro.one\", which must be in the folder"},
    {4, "the game is started from. If it is missing or empty, the game says so after"},
    {5, "the log-on and ends."},

    {7, "You can write puzzles of your own with any plain-text editor. Each puzzle is"},
    {8, "one line of three fields separated by commas: the category, the hint and the"},
    {9, "answer, for example"},
    {11, "    Animal,It has a trunk and big ears,Elephant"},
    {13, "Lines may end with CR LF or with LF alone. A field that holds a comma"},
    {14, "must be put in double quotes. Use only letters and blanks in the answer, at"},
    {15, "most 40 characters, and keep the category and the hint to 65 characters"},
    {16, "each. A file may hold up to 1000 puzzles."},

    {18, "Keys: Esc at the command menu quits the game at once, and Ctrl-C ends it at"},
    {19, "any point where the game waits for a key."},
};

constexpr int kMoreRow = 22, kMoreColumn = 1;
constexpr std::string_view kMorePrompt = "More (Y/n)?";
constexpr int kLastPromptRow = 23, kLastPromptColumn = 1;
constexpr std::string_view kLastPrompt = "Press Any Key...";

template <std::size_t N>
void drawLines(TextScreen& screen, const HelpLine (&lines)[N]) {
    for (const HelpLine& line : lines) {
        screen.moveTo(line.row, kTextColumn);
        screen.writeLine(line.text);
    }
}

void drawPageHeader(TextScreen& screen) {
    screen.setColour(colour::kRed, colour::kBlack);
    screen.clearScreen();
    screen.moveTo(1, kHeaderLeftColumn);
    screen.writeLine(repeatChar(kHeaderRunLength, kRightQuote));
    screen.moveTo(1, kHeaderRightColumn);
    screen.writeLine(repeatChar(kHeaderRunLength, kLeftQuote));
    screen.setColour(colour::kYellow, colour::kBlack);
    screen.moveTo(1, kHeaderTitleColumn);
    screen.writeLine(kHeaderTitle);
}

// Only N or n stops the help; every other key, extended keys included, turns the page.
bool readerWantsMore(Game& game) {
    game.screen.setColour(colour::kYellow, colour::kBlack);
    game.screen.moveTo(kMoreRow, kMoreColumn);
    game.screen.writeLine(kMorePrompt);
    game.keys.expect({.asks = KeyRequest::Asks::Instructions});
    std::string key = game.keys.waitKey();
    return key != "N" && key != "n";
}

}  // namespace

void showHelp(Game& game) {
    TextScreen& screen = game.screen;

    drawPageHeader(screen);
    screen.setColour(colour::kWhite, colour::kBlack);
    screen.moveTo(kHeadingRow, kTextColumn);
    screen.writeLine(kPageOneHeading);
    screen.setColour(colour::kLightGrey, colour::kBlack);
    drawLines(screen, kPageOneText);
    if (!readerWantsMore(game)) return;

    drawPageHeader(screen);
    screen.setColour(colour::kLightGrey, colour::kBlack);
    screen.moveTo(kHeadingRow, kTextColumn);
    screen.writeLine(kPageTwoHeading);
    drawLines(screen, kPageTwoText);
    if (!readerWantsMore(game)) return;

    screen.clearScreen();
    screen.setColour(colour::kYellow, colour::kBlack);
    screen.moveTo(kNoticeTitleRow, kNoticeTitleColumn);
    screen.writeLine(kNoticeTitle);
    screen.setColour(colour::kLightGrey, colour::kBlack);
    drawLines(screen, kPageThreeText);
    screen.setColour(colour::kYellow, colour::kBlack);
    screen.moveTo(kLastPromptRow, kLastPromptColumn);
    screen.writeLine(kLastPrompt);
    game.keys.expect({.asks = KeyRequest::Asks::AnyKey});
    game.keys.waitKey();
}

}  // namespace lexibox
