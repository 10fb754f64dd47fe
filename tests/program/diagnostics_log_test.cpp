// Standard error while the game owns the screen: it lands in the diagnostics
// log, never on the screen, wherever the environment says the log belongs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "harness/emulated_terminal.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::EmulatedTerminal;
using support::TerminalOptions;

constexpr std::string_view kProbeLine = "terminal_probe: a line on standard error";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ProbeRun {
    bool started = false;
    bool screenClean = false;
    bool exitedCleanly = false;
};

// Starts the probe with the environment given, has it write a line on
// standard error, and ends it.
ProbeRun runProbe(const fs::path& folder, std::vector<std::pair<std::string, std::string>> environment) {
    TerminalOptions options;
    options.arguments = {LEXIBOX_TERMINAL_PROBE, "keys"};
    options.environment = std::move(environment);
    options.workingDirectory = folder;
    EmulatedTerminal terminal(options);
    ProbeRun run;
    run.started = terminal.waitForText("READY");
    terminal.send("e");
    run.screenClean = terminal.waitForText("KEY 1:", 5s) && !terminal.contains("standard error");
    terminal.settle(50ms);
    run.screenClean = run.screenClean && !terminal.contains("standard error");
    terminal.send("q");
    auto status = terminal.waitForExit(5s);
    run.exitedCleanly = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    return run;
}

struct LogPlace {
    const char* name;
    // The variables, with "@" standing for the test's folder; an empty value
    // counts as not set.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string expectedLog;  // under the test's folder
};

class DiagnosticsLogPlace : public ::testing::TestWithParam<LogPlace> {
protected:
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder = support::makeTemporaryFolder();
};

TEST_P(DiagnosticsLogPlace, StandardErrorGoesToTheLogNotTheScreen) {
    std::vector<std::pair<std::string, std::string>> environment;
    for (auto [name, value] : GetParam().environment) {
        if (!value.empty() && value[0] == '@') value = (folder / value.substr(1)).string();
        environment.emplace_back(name, value);
    }
    ProbeRun run = runProbe(folder, environment);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.screenClean);
    EXPECT_TRUE(run.exitedCleanly);

    const fs::path log = folder / GetParam().expectedLog;
    const std::string text = readFile(log);
    EXPECT_NE(text.find("lexibox: started "), std::string::npos) << text;
    EXPECT_NE(text.find(kProbeLine), std::string::npos) << text;
    struct stat status {};
    ASSERT_EQ(::stat(log.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DiagnosticsLogPlace,
    ::testing::Values(LogPlace{"NamedByLexiboxLog", {{"LEXIBOX_LOG", "@chosen.log"}}, "chosen.log"},
                      LogPlace{"InTheStateFolder",
                               {{"LEXIBOX_LOG", ""}, {"XDG_STATE_HOME", "@state"}},
                               "state/lexibox/lexibox.log"},
                      LogPlace{"UnderHome",
                               {{"LEXIBOX_LOG", ""}, {"XDG_STATE_HOME", ""}, {"HOME", "@home"}},
                               "home/.local/state/lexibox/lexibox.log"},
                      LogPlace{"RelativeStateFolderIgnored",
                               {{"LEXIBOX_LOG", ""}, {"XDG_STATE_HOME", "state"}, {"HOME", "@home"}},
                               "home/.local/state/lexibox/lexibox.log"}),
    [](const auto& info) { return std::string(info.param.name); });

class DiagnosticsLog : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder = support::makeTemporaryFolder();
};

TEST_F(DiagnosticsLog, AnEarlierRunIsKeptUntilTheLogGrowsPastItsLimit) {
    const fs::path log = folder / "lexibox.log";
    for (std::size_t earlier : {std::size_t{100}, std::size_t{2} * 1024 * 1024}) {
        std::ofstream(log, std::ios::binary | std::ios::trunc) << std::string(earlier - 1, 'x') << '\n';
        ProbeRun run = runProbe(folder, {{"LEXIBOX_LOG", log.string()}});
        ASSERT_TRUE(run.started && run.exitedCleanly);
        const std::string text = readFile(log);
        const bool kept = text.rfind(std::string(earlier - 1, 'x'), 0) == 0;
        EXPECT_EQ(kept, earlier < 1024 * 1024) << "an earlier log of " << earlier << " bytes";
        EXPECT_NE(text.find(kProbeLine), std::string::npos);
    }
}

// A named pipe as the log, with nobody reading it: the game starts all the
// same, says so before it takes the screen, and the screen stays clean.
TEST_F(DiagnosticsLog, APipeNobodyReadsHoldsNothingUp) {
    const fs::path pipe = folder / "log.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TerminalOptions options;
    options.arguments = {LEXIBOX_TERMINAL_PROBE, "keys"};
    options.environment = {{"LEXIBOX_LOG", pipe.string()}};
    options.workingDirectory = folder;
    EmulatedTerminal terminal(options);
    ASSERT_TRUE(terminal.waitForText("READY")) << terminal.screenText();
    terminal.send("e");
    ASSERT_TRUE(terminal.waitForText("KEY 1:")) << terminal.screenText();
    terminal.settle(50ms);
    EXPECT_FALSE(terminal.contains("standard error")) << terminal.screenText();
    terminal.send("q");
    auto status = terminal.waitForExit(5s);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // Back on the terminal's own screen, the word said before the game began.
    EXPECT_TRUE(terminal.contains("nothing reads the diagnostics log")) << terminal.screenText();
}

TEST_F(DiagnosticsLog, ALogThatCannotBeOpenedLeavesTheScreenCleanAllTheSame) {
    ProbeRun run = runProbe(folder, {{"LEXIBOX_LOG", (folder / "no-such-folder" / "lexibox.log").string()}});
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.screenClean);
    EXPECT_TRUE(run.exitedCleanly);
    EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

}  // namespace
}  // namespace lexibox
