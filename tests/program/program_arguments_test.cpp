// What the built program says about its arguments, with no terminal: the echo
// of one it does not take, masked whatever bytes it holds, and the --help
// text with the counts of the bundled puzzles.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/emulated_terminal.h"
#include "puzzles/puzzle_check.h"

namespace lexibox {
namespace {

struct EchoCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string complaint;  // the whole line on standard error
};

class ArgumentEcho : public ::testing::TestWithParam<EchoCase> {};

// An argument can come from a hostile file name (lexibox --check *), and an
// 8-bit terminal takes C1 bytes as commands as readily as Esc.
TEST_P(ArgumentEcho, IsMaskedAsTheCheckMasksAFileName) {
    std::vector<std::string> command = {LEXIBOX_BINARY};
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    support::CapturedRun run = support::runWithoutTerminal(command);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, GetParam().complaint);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentEcho,
    ::testing::Values(
        EchoCase{"Plain", {"--colour"}, "lexibox: unknown argument \"--colour\" (try --help)\n"},
        EchoCase{"C0Controls", {"\x1b]0;owned\x07\x1b[2J"},
                 "lexibox: unknown argument \"\\x1B]0;owned\\x07\\x1B[2J\" (try --help)\n"},
        EchoCase{"Delete", {"a\x7f"}, "lexibox: unknown argument \"a\\x7F\" (try --help)\n"},
        EchoCase{"C1Controls", {"\x9d" "0;owned\x9c\x9b" "2J"},
                 "lexibox: unknown argument \"\\x9D0;owned\\x9C\\x9B2J\" (try --help)\n"},
        EchoCase{"C1AsUtf8", {"\xc2\x9d" "0;owned\xc2\x9c"},
                 "lexibox: unknown argument \"\\xC2\\x9D0;owned\\xC2\\x9C\" (try --help)\n"},
        EchoCase{"InvalidUtf8", {"\xff\xfe"}, "lexibox: unknown argument \"\\xFF\\xFE\" (try --help)\n"},
        EchoCase{"Backslash", {"a\\x41"}, "lexibox: unknown argument \"a\\\\x41\" (try --help)\n"},
        EchoCase{"AfterTheCheckAndItsFile", {"--check", "kestro.one", "\x9b" "2J"},
                 "lexibox: unexpected argument \"\\x9B2J\" (try --help)\n"},
        EchoCase{"UnknownLevel", {"--computer=expert"},
                 "lexibox: unknown level \"expert\" (the levels are easy, fair, hard)\n"},
        EchoCase{"LevelWithControls", {"--demo=\x1b[2J\x9b" "2J"},
                 "lexibox: unknown level \"\\x1B[2J\\x9B2J\" (the levels are easy, fair, hard)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bundled file's counts as the checker finds them.
PuzzleCheck bundledCheck() {
    std::ifstream in(LEXIBOX_SOURCE_DIR "/data/kestro.one", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return checkPuzzleBytes(bytes.str());
}

TEST(HelpText, SaysWhatLexiboxBundledPlaysWithTheCountsOfTheBundledFile) {
    support::CapturedRun run = support::runWithoutTerminal({LEXIBOX_BINARY, "--help"});
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.errors, "");
    const PuzzleCheck check = bundledCheck();
    ASSERT_GT(check.puzzles, 0);
    const std::string line = "lexibox-bundled plays the bundled collection of " + std::to_string(check.puzzles) +
                             " puzzles in " + std::to_string(check.categories) + " categories.\n";
    EXPECT_NE(run.output.find("\n" + line), std::string::npos) << run.output;
    std::istringstream lines(run.output);
    for (std::string text; std::getline(lines, text);) EXPECT_LE(text.size(), 80u) << text;
}

}  // namespace
}  // namespace lexibox
