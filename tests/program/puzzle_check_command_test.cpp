// `lexibox --check`, run as a puzzle author runs it: the built program, with no
// terminal, in the folder of the file it checks.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/emulated_terminal.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char* const kSetpriv = "/usr/bin/setpriv";

struct Folder {
    Folder() : path(support::makeTemporaryFolder()) {}
    ~Folder() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int exitStatus(const support::CapturedRun& run) { return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1; }

// A well-formed line per number, every answer different: letters counted in
// base 26, so that line n's answer never equals another's.
std::string numberedPuzzles(int lines) {
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        std::string answer;
        for (int rest = line; rest > 0; rest /= 26) answer += static_cast<char>('A' + rest % 26);
        text += "Category " + std::to_string(line % 7) + ",Letters for a number,Word " + answer + "\r\n";
    }
    return text;
}

struct CheckCase {
    const char* name;
    std::string bytes;
    std::string output;
    int status;
};

void PrintTo(const CheckCase& test, std::ostream* out) { *out << test.name; }

class PuzzleCheckCommand : public ::testing::TestWithParam<CheckCase> {};

// Every kind of fault has its own small file; the lines printed, the exit
// status, and that the file is left exactly as it was.
TEST_P(PuzzleCheckCommand, PrintsEachProblemInTheFormEditorsRead) {
    const CheckCase& test = GetParam();
    Folder folder;
    const fs::path file = folder.path / "kestro.one";
    writeBytes(file, test.bytes);
    const auto written = fs::last_write_time(file);

    support::CapturedRun run = support::runWithoutTerminal({LEXIBOX_BINARY, "--check"}, folder.path.string());

    EXPECT_EQ(run.output, test.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(exitStatus(run), test.status);
    ASSERT_TRUE(fs::exists(file)) << "the check removed the file";
    EXPECT_EQ(readBytes(file), test.bytes);
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1)
        << "the check left a file behind";
}

INSTANTIATE_TEST_SUITE_P(
    Files, PuzzleCheckCommand,
    ::testing::Values(
        CheckCase{"Clean",
                  "Birds,Hunts at night,Owl\r\n"
                  "Food,\"Sweet, cold and sold in cones\",Ice Cream\r\n"
                  "  Birds ,\tLong legs in the shallows ,Heron\r\n",
                  "kestro.one: 3 puzzles in 2 categories; 0 problems, 0 notes\n", 0},
        CheckCase{"FourFields",
                  "Birds,Hunts at night,Owl,Wise\r\nAnimals,Striped horse,Zebra\r\nFish,Ocean giant,Whale Shark\r\n",
                  "kestro.one:1: line holds 4 fields, not 3 (category, hint, answer); every later puzzle is shifted "
                  "by it: line 2 is the first that reads wrong\n"
                  "kestro.one:2: note: the game reads this puzzle as category \"Wise\", hint \"Animals\", answer "
                  "\"Striped horse\"\n"
                  "kestro.one: 3 puzzles in 3 categories; 1 problem, 1 note\n",
                  1},
        CheckCase{"TwoFields",
                  "Birds,Hunts at night\r\nAnimals,Striped horse,Zebra\r\n",
                  "kestro.one:1: line holds 2 fields, not 3 (category, hint, answer); every later puzzle is shifted "
                  "by it: line 2 is the first that reads wrong\n"
                  "kestro.one:2: note: the game reads this puzzle as category \"Striped horse\", hint \"Zebra\", "
                  "answer \"\"\n"
                  "kestro.one: 2 puzzles in 2 categories; 1 problem, 1 note\n",
                  1},
        // A field too many on line 2 and one too few on line 3 put the rest back in step.
        CheckCase{"ShiftEndsWhereTheFieldsCatchUp",
                  "Birds,Hunts at night,Owl\r\nBirds,Sings,Lark,Song\r\nFish,Gills\r\nFish,Ocean giant,Whale Shark\r\n",
                  "kestro.one:2: line holds 4 fields, not 3 (category, hint, answer); every later puzzle is shifted "
                  "by it: line 3 is the first that reads wrong (in step again from line 4)\n"
                  "kestro.one:3: line holds 2 fields, not 3 (category, hint, answer)\n"
                  "kestro.one:3: note: the game reads this puzzle as category \"Song\", hint \"Fish\", answer "
                  "\"Gills\"\n"
                  "kestro.one: 4 puzzles in 3 categories; 2 problems, 1 note\n",
                  1},
        CheckCase{"EmptyLine",
                  "Birds,Hunts at night,Owl\r\n\r\nAnimals,Striped horse,Zebra\r\n",
                  "kestro.one:2: empty line: the game reads it as one empty field; every later puzzle is shifted by "
                  "it: line 3 is the first that reads wrong\n"
                  "kestro.one:3: note: the game reads this puzzle as category \"Zebra\", hint \"\", answer \"\"\n"
                  "kestro.one: 3 puzzles in 3 categories; 1 problem, 1 note\n",
                  1},
        CheckCase{"EmptyLineAtTheEnd",
                  "Birds,Hunts at night,Owl\r\nAnimals,Striped horse,Zebra\r\n\r\n",
                  "kestro.one:3: empty line at the end: the game counts it as one more puzzle, with nothing to "
                  "guess\n"
                  "kestro.one: 3 puzzles in 3 categories; 1 problem, 0 notes\n",
                  1},
        CheckCase{"ExactlyTheLineLimit", numberedPuzzles(1000),
                  "kestro.one: 1000 puzzles in 7 categories; 0 problems, 0 notes\n", 0},
        CheckCase{"OverTheLineLimit", numberedPuzzles(1001),
                  "kestro.one:1001: more than 1000 lines: the game refuses the whole file (\"File too large, maximum "
                  "1000 puzzles per file!\"); the lines after 1000 are not checked\n"
                  "kestro.one: more than 1000 puzzles in 7 categories; 1 problem, 0 notes\n",
                  1},
        CheckCase{"EmptyAnswer", "Birds,Hunts at night,\r\n",
                  "kestro.one:1: answer is empty: the round has nothing to guess\n"
                  "kestro.one: 1 puzzle in 1 category; 1 problem, 0 notes\n",
                  1},
        CheckCase{"LongAnswer", "Phrases,Uses every letter,The Quick Brown Fox Jumps Over The Lazy Dog\r\n",
                  "kestro.one:1: answer has 43 characters; the board shows at most 40\n"
                  "kestro.one: 1 puzzle in 1 category; 1 problem, 0 notes\n",
                  1},
        CheckCase{"AnswerWithMoreThanLettersAndBlanks", "Films,A droid,R2-D2\r\nPhrases,Said at dawn,Rise 'n' shine\r\n",
                  "kestro.one:1: answer holds '2' and '-': a letter guess reveals only letters, so only a guess of "
                  "the whole answer wins it\n"
                  "kestro.one:2: answer holds \"'\": a letter guess reveals only letters, so only a guess of the "
                  "whole answer wins it\n"
                  "kestro.one: 2 puzzles in 2 categories; 2 problems, 0 notes\n",
                  1},
        CheckCase{"LongCategoryAndHint",
                  std::string(66, 'C') + ",Short hint,Owl\r\nBirds," + std::string(70, 'h') + ",Lark\r\n" +
                      std::string(65, 'C') + "," + std::string(65, 'h') + ",Wren\r\n",
                  "kestro.one:1: category has 66 characters; the board shows at most 65\n"
                  "kestro.one:2: hint has 70 characters; the board shows at most 65\n"
                  "kestro.one: 3 puzzles in 3 categories; 2 problems, 0 notes\n",
                  1},
        // Whole words count: an "owlet" gives nothing away about an owl.
        CheckCase{"HintHoldsItsAnswer",
                  "Birds,The barn owl hunts at night,Barn Owl\r\nBirds,Mother of an owlet,Owl\r\n",
                  "kestro.one:1: hint contains its answer\n"
                  "kestro.one: 2 puzzles in 1 category; 1 problem, 0 notes\n",
                  1},
        CheckCase{"SameAnswerTwice", "Birds,Hunts at night,Owl\r\nWisdom,Athena's bird,OWL\r\n",
                  "kestro.one:2: answer \"OWL\" is already the answer on line 1\n"
                  "kestro.one: 2 puzzles in 2 categories; 1 problem, 0 notes\n",
                  1},
        CheckCase{"NearlyTheSameAnswer",
                  "Bands,Liverpool four,The Beatles\r\nBands,Fab four,Beatles\r\nFood,Cold,Ice Cream\r\n"
                  "Food,Colder,Icecream\r\nBirds,Flies,Robin\r\nBirds,A flock,Robins\r\n",
                  "kestro.one:2: answer \"BEATLES\" is nearly the answer on line 1, \"THE BEATLES\": the same words but "
                  "for \"the\", \"a\" or \"an\", a plural s or blanks\n"
                  "kestro.one:4: answer \"ICECREAM\" is nearly the answer on line 3, \"ICE CREAM\": the same words but "
                  "for \"the\", \"a\" or \"an\", a plural s or blanks\n"
                  "kestro.one:6: answer \"ROBINS\" is nearly the answer on line 5, \"ROBIN\": the same words but for "
                  "\"the\", \"a\" or \"an\", a plural s or blanks\n"
                  "kestro.one: 6 puzzles in 3 categories; 3 problems, 0 notes\n",
                  1},
        // A word of the answer in the hint is worth a look, but plays.
        CheckCase{"HintHoldsAWordOfItsAnswer",
                  "Places,Highest of all mountains,Mount Everest\r\nJobs,Ringing sound,Bell Ringer\r\n"
                  "Phrases,In a bag,In A Nutshell\r\n",
                  "kestro.one:1: note: hint holds \"mountains\", a form of the answer's word \"MOUNT\"\n"
                  "kestro.one:2: note: hint holds \"Ringing\", a form of the answer's word \"RINGER\"\n"
                  "kestro.one: 3 puzzles in 3 categories; 0 problems, 2 notes\n",
                  0},
        CheckCase{"UnbalancedQuotes", "Food,\"Sweet, cold,Ice Cream\r\nBirds,Hunts at night,Owl\r\n",
                  "kestro.one:1: unbalanced double quotes: the field opened by the quote in column 6 runs on past "
                  "the end of the line; every later puzzle is shifted by it: line 2 is the first that reads wrong\n"
                  "kestro.one:2: note: the game reads this puzzle as category \"\", hint \"\", answer \"\"\n"
                  "kestro.one: 2 puzzles in 2 categories; 1 problem, 1 note\n",
                  1},
        CheckCase{"DoubleQuoteInsideAField",
                  "Phrases,Say \"cheese\",Smile\r\nFood,\"Ice\" cold,Sorbet\r\nBirds,Hunts at night,Owl\r\n",
                  "kestro.one:1: double quote inside a field (column 13): a field cannot hold one\n"
                  "kestro.one:2: line holds 4 fields, not 3 (category, hint, answer); every later puzzle is shifted "
                  "by it: line 3 is the first that reads wrong\n"
                  "kestro.one:2: double quote inside a field (column 10): a field cannot hold one\n"
                  "kestro.one:3: note: the game reads this puzzle as category \"Sorbet\", hint \"Birds\", answer "
                  "\"Hunts at night\"\n"
                  "kestro.one: 3 puzzles in 3 categories; 3 problems, 1 note\n",
                  1},
        // The bytes are named, never sent: the author's terminal is not cleared or retitled.
        CheckCase{"ControlGlyphs", "Bi\x1b[2Jrds\x1b]0;x\x07,Hunts\tat night,Owl\r\n",
                  "kestro.one:1: category holds the control bytes '\\x1B' and '\\x07', which the board shows as "
                  "glyphs\n"
                  "kestro.one:1: hint holds the control byte '\\x09', which the board shows as a glyph\n"
                  "kestro.one: 1 puzzle in 1 category; 2 problems, 0 notes\n",
                  1},
        CheckCase{"CtrlZBeforeTheEnd", "Birds,Hunts at night,Owl\r\n\x1a" "Fish,Ocean giant,Whale Shark\r\n",
                  "kestro.one:2: a Ctrl-Z byte ends the text here: the game never reads what follows it\n"
                  "kestro.one: 1 puzzle in 1 category; 1 problem, 0 notes\n",
                  1},
        CheckCase{"CtrlZAtTheEndIsFine", "Birds,Hunts at night,Owl\r\n\x1a",
                  "kestro.one: 1 puzzle in 1 category; 0 problems, 0 notes\n", 0},
        CheckCase{"EmptyFile", "",
                  "kestro.one: the file is empty: the game reports it missing, and deletes it\n"
                  "kestro.one: 0 puzzles in 0 categories; 1 problem, 0 notes\n",
                  1},
        CheckCase{"OnlyCtrlZ", "\x1a",
                  "kestro.one: the file holds no puzzle before its Ctrl-Z byte: the game reports it missing\n"
                  "kestro.one: 0 puzzles in 0 categories; 1 problem, 0 notes\n",
                  1},
        CheckCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF",
                  "kestro.one: the file holds nothing but a byte-order mark: the game reports it missing\n"
                  "kestro.one: 0 puzzles in 0 categories; 1 problem, 0 notes\n",
                  1},
        CheckCase{"LfLineEnds", "Birds,Hunts at night,Owl\nAnimals,Striped horse,Zebra\n",
                  "kestro.one: note: lines end with LF alone; the game reads them as well as CR LF\n"
                  "kestro.one: 2 puzzles in 2 categories; 0 problems, 1 note\n",
                  0},
        // The mark is skipped, and the text ends at the end of the file.
        CheckCase{"ByteOrderMarkAndLfLineEnds", "\xEF\xBB\xBF" "Birds,Hunts at night,Owl\nAnimals,Striped horse,Zebra\n",
                  "kestro.one: note: lines end with LF alone; the game reads them as well as CR LF\n"
                  "kestro.one: 2 puzzles in 2 categories; 0 problems, 1 note\n",
                  0},
        CheckCase{"ByteOrderMarkAndCrLfLineEnds",
                  "\xEF\xBB\xBF" "Birds,Hunts at night,Owl\r\nAnimals,Striped horse,Zebra",
                  "kestro.one:2: note: the last line has no line end; the game reads it all the same\n"
                  "kestro.one: 2 puzzles in 2 categories; 0 problems, 1 note\n",
                  0},
        CheckCase{"MixedLineEndsAndNoFinalLineEnd",
                  "Birds,Hunts at night,Owl\r\nAnimals,Striped horse,Zebra\nFish,Ocean giant,Whale Shark",
                  "kestro.one:2: note: mixed line ends: this line ends with LF, the lines before it with CR LF; the "
                  "game reads both\n"
                  "kestro.one:3: note: the last line has no line end; the game reads it all the same\n"
                  "kestro.one: 3 puzzles in 3 categories; 0 problems, 2 notes\n",
                  0},
        CheckCase{"NulBytesAndBytesBeyondAscii",
                  "Birds,Hunts at n\0ight,Owl\r\nCaf\xc3\xa9s,Served with cake,Coffee\r\n"s,
                  "kestro.one:1: note: holds 1 NUL byte, which the game drops\n"
                  "kestro.one:2: note: category holds '\\xC3' and '\\xA9' beyond plain ASCII; the board shows each "
                  "byte as a code page 437 character\n"
                  "kestro.one: 2 puzzles in 2 categories; 0 problems, 2 notes\n",
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// A file larger than any well-formed one is read only so far; what is left
// unread is said, not guessed at.
TEST(PuzzleCheckCommandLimits, ReadsNoFurtherThanItsByteLimit) {
    Folder folder;
    writeBytes(folder.path / "kestro.one", std::string(5 << 20, 'x'));
    support::CapturedRun run = support::runWithoutTerminal({LEXIBOX_BINARY, "--check"}, folder.path.string());
    EXPECT_EQ(run.output,
              "kestro.one: the file is larger than 4 MiB; only its first 4 MiB were checked\n"
              "kestro.one:1: line holds 1 field, not 3 (category, hint, answer)\n"
              "kestro.one: 1 puzzle in 1 category; 2 problems, 0 notes\n");
    EXPECT_EQ(exitStatus(run), 1);
}

struct UnreadableCase {
    const char* name;
    std::string argument;  // relative to the folder; empty for the default name
    std::string errors;
};

void PrintTo(const UnreadableCase& test, std::ostream* out) { *out << test.name; }

class PuzzleCheckUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(PuzzleCheckUnreadable, SaysWhyAndEndsWithStatusTwo) {
    const UnreadableCase& test = GetParam();
    Folder folder;
    fs::create_directory(folder.path / "puzzles");
    ::mkfifo((folder.path / "pipe").c_str(), 0600);
    std::vector<std::string> arguments = {LEXIBOX_BINARY, "--check"};
    if (!test.argument.empty()) arguments.push_back(test.argument);

    support::CapturedRun run = support::runWithoutTerminal(arguments, folder.path.string());

    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, test.errors);
    EXPECT_EQ(exitStatus(run), 2);
    EXPECT_FALSE(fs::exists(folder.path / "kestro.one")) << "the check created the file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, PuzzleCheckUnreadable,
    ::testing::Values(UnreadableCase{"Absent", "", "lexibox: kestro.one: no such file\n"},
                      UnreadableCase{"Folder", "puzzles", "lexibox: puzzles: is a folder, not a puzzle file\n"},
                      UnreadableCase{"Pipe", "pipe", "lexibox: pipe: is not a regular file\n"},
                      UnreadableCase{"NameWithControlBytes", "\x1b[2J\x1b]0;x\x07",
                                     "lexibox: \\x1B[2J\\x1B]0;x\\x07: no such file\n"},
                      UnreadableCase{"NameWithDelete", "rub\x7fout", "lexibox: rub\\x7Fout: no such file\n"},
                      // CSI and OSC as single bytes, which an 8-bit terminal acts on.
                      UnreadableCase{"NameWithC1Controls", "\x9b" "2J\x9d" "0;x\x9c",
                                     "lexibox: \\x9B2J\\x9D0;x\\x9C: no such file\n"},
                      UnreadableCase{"NameOfInvalidUtf8", "\xff\xc3(", "lexibox: \\xFF\\xC3(: no such file\n"},
                      UnreadableCase{"NameWithABackslash", "a\\x41", "lexibox: a\\\\x41: no such file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose name holds control bytes of every kind is checked, and the name
// is masked on every line that names it.
TEST(PuzzleCheckFileName, IsMaskedOnEveryLine) {
    Folder folder;
    const std::string name = "\x1b]0;x\x07\x7f\x9b" "2J\xff.one";
    writeBytes(folder.path / name, "Birds,Hunts at night,Owl\nBirds,Flies,Owl\n");
    support::CapturedRun run = support::runWithoutTerminal({LEXIBOX_BINARY, "--check", name}, folder.path.string());
    const std::string shown = "\\x1B]0;x\\x07\\x7F\\x9B2J\\xFF.one";
    EXPECT_EQ(run.output, shown + ": note: lines end with LF alone; the game reads them as well as CR LF\n" + shown +
                              ":2: answer \"OWL\" is already the answer on line 1\n" + shown +
                              ": 2 puzzles in 1 category; 1 problem, 1 note\n");
    EXPECT_EQ(exitStatus(run), 1);
}

// Root reads any file whatever its permissions, so then the check runs as the
// user nobody, from a copy of the program that nobody can reach.
TEST(PuzzleCheckUnreadableFile, WithoutReadPermission) {
    Folder folder;
    const fs::path file = folder.path / "kestro.one";
    writeBytes(file, "Birds,Hunts at night,Owl\r\n");
    fs::permissions(file, fs::perms::owner_write);
    std::vector<std::string> arguments = {LEXIBOX_BINARY, "--check"};
    if (::geteuid() == 0) {
        if (!fs::exists(kSetpriv)) GTEST_SKIP() << "running as root without setpriv to become an ordinary user";
        fs::copy_file(LEXIBOX_BINARY, folder.path / "lexibox");
        fs::permissions(folder.path, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        arguments = {kSetpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", "./lexibox", "--check"};
    }

    support::CapturedRun run = support::runWithoutTerminal(arguments, folder.path.string());

    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "lexibox: kestro.one: cannot be read (Permission denied)\n");
    EXPECT_EQ(exitStatus(run), 2);
}

// The puzzles that come with the game are checked as an author checks a file:
// in their own folder, by the default name. They have no problem, near
// duplicates included; of the notes only the hint's words may be told, which
// an author weighs one by one ("lightning" for LIGHT gives little away).
TEST(PuzzleCheckBundled, TheBundledFilePlaysCleanly) {
    support::CapturedRun run =
        support::runWithoutTerminal({LEXIBOX_BINARY, "--check"}, LEXIBOX_SOURCE_DIR "/data");
    EXPECT_EQ(exitStatus(run), 0) << run.output;
    EXPECT_EQ(run.errors, "");
    std::istringstream lines(run.output);
    std::vector<std::string> notes;
    std::string summary;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": note: hint holds ") != std::string::npos) {
            notes.push_back(line);
        } else {
            EXPECT_EQ(summary, "") << "lines besides the summary and the hints' notes:\n" << run.output;
            summary = line;
        }
    }
    ASSERT_EQ(summary.find("kestro.one: "), 0u) << run.output;
    EXPECT_NE(summary.find("; 0 problems, " + std::to_string(notes.size()) + (notes.size() == 1 ? " note" : " notes")),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace lexibox
