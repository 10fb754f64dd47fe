#include "core/puzzle_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/page_text.h"
#include "support/test_game.h"
#include "support/puzzle_files.h"

namespace lexibox {
namespace {

namespace fs = std::filesystem;
using support::cellAt;
using support::kMissingMessage;
using support::kTooLargeMessage;
using support::numberedPuzzles;
using support::pickValue;
using support::rowCodes;

constexpr int kLogonBackground = 4;
constexpr int kNoticeBackground = 2;

bool runningAsRoot() { return ::geteuid() == 0; }

// One figure from a /proc file of this process, as "name: value ..." lines give it.
std::uint64_t procFigure(const char* file, std::string_view name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
            return std::stoull(line.substr(name.size() + 1));
    }
    ADD_FAILURE() << "no " << name << " in " << file;
    return 0;
}

// Bytes this process has read so far, from files and anything else.
std::uint64_t bytesReadSoFar() { return procFigure("/proc/self/io", "rchar"); }

// Resident memory now and at its highest, in KiB. Setting the highest mark
// back to the present lets a test see the peak of what it does itself.
std::uint64_t residentKiB() { return procFigure("/proc/self/status", "VmRSS"); }
std::uint64_t peakResidentKiB() { return procFigure("/proc/self/status", "VmHWM"); }
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

constexpr std::uintmax_t kMiB = 1024 * 1024;

class PuzzleFileTest : public ::testing::Test, public support::TestGame {
public:
    fs::path puzzlePath() const { return folder / "kestro.one"; }

    // Scripts the generator to draw these puzzle numbers out of `lines`.
    void scriptDraws(const std::vector<int>& numbers, int lines) {
        std::vector<double> values;
        for (int number : numbers) values.push_back(pickValue(number, lines));
        random.setValues(values);
    }

    // The screen is cleared in whatever background the screen before left.
    void leaveBackground(int background) { screen.setColour(15, background); }

    void expectMissingFileScreen(int background) {
        const Page& frame = display.lastFrame();
        EXPECT_EQ(display.bells(), 1);
        EXPECT_EQ(rowCodes(frame, 10, 20, static_cast<int>(kMissingMessage.size())), kMissingMessage);
        EXPECT_EQ(rowCodes(frame, 10, 19, 1), " ");
        EXPECT_EQ(rowCodes(frame, 22, 1, 16), "Press Any key...");
        for (auto [row, column] : {std::pair{10, 20}, std::pair{10, 53}, std::pair{22, 1}}) {
            EXPECT_EQ(cellAt(frame, row, column).foreground(), 14) << row << "," << column;
            EXPECT_EQ(cellAt(frame, row, column).background(), 0) << row << "," << column;
        }
        EXPECT_EQ(cellAt(frame, 1, 1).background(), background);
        EXPECT_EQ(cellAt(frame, 25, 80).background(), background);
        EXPECT_TRUE(keys.empty()) << "the key that ends the program is read";
    }
};

TEST_F(PuzzleFileTest, PresentFileIsAcceptedAndLeftAsItWas) {
    writePuzzleFile("Animal,Has a trunk,Elephant\r\n");
    checkPuzzleFile(game);
    EXPECT_EQ(display.bells(), 0);
    EXPECT_EQ(display.presents(), 0);
    EXPECT_EQ(fs::file_size(puzzlePath()), 29u);
}

struct MissingCase {
    const char* name;
    std::function<void(PuzzleFileTest&)> prepare;
    fs::file_type leftOnDisk;
};

class MissingFileTest : public PuzzleFileTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, IsReportedAndEndsTheProgram) {
    GetParam().prepare(*this);
    leaveBackground(kLogonBackground);
    keys.type("x");
    EXPECT_THROW(checkPuzzleFile(game), ProgramEnd);
    expectMissingFileScreen(kLogonBackground);
    EXPECT_EQ(fs::symlink_status(puzzlePath()).type(), GetParam().leftOnDisk);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, MissingFileTest,
    ::testing::Values(
        MissingCase{"AbsentStaysAbsent", [](PuzzleFileTest&) {}, fs::file_type::not_found},
        MissingCase{"EmptyIsDeleted", [](PuzzleFileTest& test) { test.writePuzzleFile(""); },
                    fs::file_type::not_found},
        MissingCase{"FolderIsLeftAlone",
                    [](PuzzleFileTest& test) { fs::create_directory(test.folder / "kestro.one"); },
                    fs::file_type::directory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuzzleFileTest, EmptyFileThatCannotBeDeletedIsLeft) {
    if (runningAsRoot()) GTEST_SKIP() << "folder permissions do not bind root";
    writePuzzleFile("");
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    leaveBackground(kLogonBackground);
    keys.type("x");
    EXPECT_THROW(checkPuzzleFile(game), ProgramEnd);
    expectMissingFileScreen(kLogonBackground);
    EXPECT_TRUE(fs::exists(puzzlePath()));
}

TEST_F(PuzzleFileTest, WorksFromAFolderItCannotWriteTo) {
    if (runningAsRoot()) GTEST_SKIP() << "folder permissions do not bind root";
    writePuzzleFile("Animal,Has a trunk,Elephant\r\n");
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    checkPuzzleFile(game);
    pickPuzzle(game);
    EXPECT_EQ(game.state.answer, "Elephant");
}

TEST_F(PuzzleFileTest, PickReadsTheDrawnRecordAndReseedsOnce) {
    writePuzzleFile("Animal,Has a trunk,Elephant\r\nFood,Yellow,Banana\r\nSport,\"Bat, ball\",Cricket\r\n");
    scriptDraws({3}, 3);
    pickPuzzle(game);
    EXPECT_EQ(game.state.category, "Sport");
    EXPECT_EQ(game.state.hint, "Bat, ball");
    EXPECT_EQ(game.state.answer, "Cricket");
    EXPECT_EQ(random.reseeds(), 1);
    EXPECT_EQ(game.state.usedPuzzleCount, 1);
    EXPECT_EQ(game.state.usedPuzzles[1], 3);
}

TEST_F(PuzzleFileTest, LinesEndedByLfAloneArePuzzlesOfTheirOwn) {
    writePuzzleFile("Animal,Has a trunk,Elephant\nFood,Yellow,Banana\n");
    scriptDraws({2}, 2);
    pickPuzzle(game);
    EXPECT_EQ(game.state.category, "Food");
    EXPECT_EQ(game.state.answer, "Banana");
}

TEST_F(PuzzleFileTest, OneLineIsPlayedEveryRoundAndNeverRemembered) {
    writePuzzleFile("Animal,Has a trunk,Elephant\r\n");
    for (int round = 1; round <= 3; ++round) {
        pickPuzzle(game);
        EXPECT_EQ(game.state.answer, "Elephant");
        EXPECT_EQ(game.state.usedPuzzleCount, 0);
        EXPECT_EQ(game.state.usedPuzzles[1], 0);
    }
    EXPECT_EQ(random.reseeds(), 3);
}

TEST_F(PuzzleFileTest, TwoLinesArePlayedOnceEachPerPairOfRounds) {
    writePuzzleFile(numberedPuzzles(2));
    // Round 2 draws 1 twice before 2; round 4 draws 2 twice before 1.
    scriptDraws({1, 1, 1, 2, 2, 2, 2, 1}, 2);
    struct Round {
        std::string answer;
        int usedCount;
        int firstEntry;
    };
    const std::vector<Round> rounds = {{"Answer 1", 1, 1}, {"Answer 2", 0, 0}, {"Answer 2", 1, 2}, {"Answer 1", 0, 0}};
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        pickPuzzle(game);
        EXPECT_EQ(game.state.answer, rounds[round].answer);
        EXPECT_EQ(game.state.usedPuzzleCount, rounds[round].usedCount);
        EXPECT_EQ(game.state.usedPuzzles[1], rounds[round].firstEntry);
    }
    EXPECT_EQ(random.reseeds(), 4) << "one re-seed per pick, however many draws";
}

TEST_F(PuzzleFileTest, HundredthPickClearsTheListOfALongerFile) {
    writePuzzleFile(numberedPuzzles(150));
    std::vector<int> draws;
    for (int pick = 1; pick <= 100; ++pick) {
        if (pick == 50) draws.push_back(7);  // already played: drawn again
        draws.push_back(pick);
    }
    draws.push_back(100);  // the list was just cleared, so the last puzzle may come again
    scriptDraws(draws, 150);

    for (int pick = 1; pick <= 101; ++pick) {
        pickPuzzle(game);
        ASSERT_EQ(game.state.answer, "Answer " + std::to_string(std::min(pick, 100))) << "pick " << pick;
        if (pick < 100) {
            ASSERT_EQ(game.state.usedPuzzleCount, pick);
            ASSERT_EQ(game.state.usedPuzzles[pick], pick);
        }
        if (pick == 100) {
            EXPECT_EQ(game.state.usedPuzzleCount, 0);
            EXPECT_EQ(std::count(game.state.usedPuzzles.begin(), game.state.usedPuzzles.end(), 0),
                      static_cast<long>(game.state.usedPuzzles.size()));
        }
    }
    EXPECT_EQ(game.state.usedPuzzleCount, 1);
    EXPECT_EQ(game.state.usedPuzzles[1], 100);
}

TEST_F(PuzzleFileTest, ThousandLinesAreAccepted) {
    writePuzzleFile(numberedPuzzles(1000));
    scriptDraws({1000}, 1000);
    pickPuzzle(game);
    EXPECT_EQ(game.state.answer, "Answer 1000");
    EXPECT_EQ(display.bells(), 0);
}

TEST_F(PuzzleFileTest, ThousandAndOneLinesAreReportedAfterATimedWait) {
    writePuzzleFile(numberedPuzzles(1001));
    leaveBackground(kNoticeBackground);
    EXPECT_THROW(pickPuzzle(game), ProgramEnd);

    const Page& frame = display.lastFrame();
    EXPECT_EQ(display.bells(), 1);
    EXPECT_EQ(rowCodes(frame, 15, 10, static_cast<int>(kTooLargeMessage.size())), kTooLargeMessage);
    EXPECT_EQ(cellAt(frame, 15, 10).foreground(), 14);
    EXPECT_EQ(cellAt(frame, 15, 10).background(), 0);
    EXPECT_EQ(cellAt(frame, 1, 1).background(), kNoticeBackground);
    EXPECT_GE(clock.now(), std::chrono::seconds(8));
    EXPECT_LT(clock.now(), std::chrono::seconds(9));
    EXPECT_TRUE(fs::exists(puzzlePath()));
}

// A file of 2 GiB, sparse so that it costs no disk, whose first 1001 lines
// are puzzles: the too-large screen comes after reading just past line 1001.
TEST_F(PuzzleFileTest, AHugeFileIsReportedTooLargeAfterReadingOnlyItsStart) {
    writePuzzleFile(numberedPuzzles(1001));
    fs::resize_file(puzzlePath(), 2048 * kMiB);
    leaveBackground(kNoticeBackground);
    const std::uint64_t before = bytesReadSoFar();
    EXPECT_THROW(pickPuzzle(game), ProgramEnd);
    EXPECT_LT(bytesReadSoFar() - before, kMiB);
    EXPECT_EQ(rowCodes(display.lastFrame(), 15, 10, static_cast<int>(kTooLargeMessage.size())), kTooLargeMessage);
}

// One line with no line end and a quarter of a gigabyte of NULs in its answer,
// as a sparse file reads: the puzzle plays, and reading it takes no memory to
// speak of.
TEST_F(PuzzleFileTest, AHugeLineIsReadInLittleMemory) {
    writePuzzleFile("Sounds,Quiet,Hush");
    fs::resize_file(puzzlePath(), 256 * kMiB);
    resetPeakResident();
    const std::uint64_t before = std::max(residentKiB(), peakResidentKiB());
    pickPuzzle(game);
    EXPECT_LT(peakResidentKiB() - before, 16 * 1024);
    EXPECT_EQ(game.state.category, "Sounds");
    EXPECT_EQ(game.state.hint, "Quiet");
    EXPECT_EQ(game.state.answer, "Hush");
}

TEST_F(PuzzleFileTest, AByteOrderMarkBeforeTheFirstPuzzleIsSkipped) {
    writePuzzleFile("\xEF\xBB\xBF" "Animal,Has a trunk,Elephant\r\nFood,Yellow,Banana\r\n");
    scriptDraws({1, 2}, 2);
    pickPuzzle(game);
    EXPECT_EQ(game.state.category, "Animal");
    pickPuzzle(game);
    EXPECT_EQ(game.state.category, "Food");
}

TEST_F(PuzzleFileTest, RecordsPastTheLastFieldReadAsEmpty) {
    // Three lines but only three fields: record 3 lies beyond the text.
    writePuzzleFile("One\r\nTwo\r\nThree\r\n");
    scriptDraws({3, 1}, 3);
    pickPuzzle(game);
    EXPECT_EQ(game.state.category, "");
    EXPECT_EQ(game.state.hint, "");
    EXPECT_EQ(game.state.answer, "");
    pickPuzzle(game);
    EXPECT_EQ(game.state.category, "One");
    EXPECT_EQ(game.state.hint, "Two");
    EXPECT_EQ(game.state.answer, "Three");
}

// Draws scripted numbers, and fails the test instead of hanging when the
// selection keeps drawing past them.
class LimitedDraws final : public Random {
public:
    LimitedDraws(std::vector<int> numbers, int lines) : numbers_(std::move(numbers)), lines_(lines) {}
    void reseed(double) override {}
    double next() override {
        if (drawn_ == numbers_.size()) throw std::runtime_error("the selection drew more numbers than scripted");
        return pickValue(numbers_[drawn_++], lines_);
    }

private:
    std::vector<int> numbers_;
    int lines_;
    std::size_t drawn_ = 0;
};

TEST_F(PuzzleFileTest, ShrunkFileWhoseEveryNumberIsRememberedStartsAfresh) {
    writePuzzleFile(numberedPuzzles(10));
    scriptDraws({1, 2, 3, 4}, 10);
    for (int pick = 1; pick <= 4; ++pick) pickPuzzle(game);
    ASSERT_EQ(game.state.usedPuzzleCount, 4);

    writePuzzleFile(numberedPuzzles(3));
    LimitedDraws draws({2}, 3);
    Game shrunk{console, draws, folder};
    shrunk.state = game.state;
    pickPuzzle(shrunk);
    EXPECT_EQ(shrunk.state.answer, "Answer 2");
    EXPECT_EQ(shrunk.state.usedPuzzleCount, 1);
    EXPECT_EQ(shrunk.state.usedPuzzles[1], 2);
    EXPECT_EQ(shrunk.state.usedPuzzles[2], 0);
}

TEST_F(PuzzleFileTest, ShrunkFileWithAFreeNumberKeepsItsList) {
    writePuzzleFile(numberedPuzzles(10));
    scriptDraws({1, 5, 9}, 10);
    for (int pick = 1; pick <= 3; ++pick) pickPuzzle(game);

    writePuzzleFile(numberedPuzzles(5));
    scriptDraws({1, 5, 3}, 5);
    pickPuzzle(game);
    EXPECT_EQ(game.state.answer, "Answer 3");
    EXPECT_EQ(game.state.usedPuzzleCount, 4);
    EXPECT_EQ(game.state.usedPuzzles[4], 3);
}

struct VanishedCase {
    const char* name;
    std::function<void(PuzzleFileTest&)> damage;
    fs::file_type leftOnDisk;
    bool needsOrdinaryUser;
};

class VanishedFileTest : public PuzzleFileTest, public ::testing::WithParamInterface<VanishedCase> {};

TEST_P(VanishedFileTest, EndsTheGameWithTheMissingFileScreen) {
    if (GetParam().needsOrdinaryUser && runningAsRoot()) GTEST_SKIP() << "file permissions do not bind root";
    writePuzzleFile(numberedPuzzles(3));
    checkPuzzleFile(game);
    pickPuzzle(game);

    GetParam().damage(*this);
    leaveBackground(kNoticeBackground);
    keys.type("x");
    EXPECT_THROW(pickPuzzle(game), ProgramEnd);
    expectMissingFileScreen(kNoticeBackground);
    EXPECT_EQ(fs::symlink_status(puzzlePath()).type(), GetParam().leftOnDisk);
}

INSTANTIATE_TEST_SUITE_P(
    MidGame, VanishedFileTest,
    ::testing::Values(
        VanishedCase{"Deleted", [](PuzzleFileTest& test) { fs::remove(test.puzzlePath()); },
                     fs::file_type::not_found, false},
        VanishedCase{"ReplacedByAFolder",
                     [](PuzzleFileTest& test) {
                         fs::remove(test.puzzlePath());
                         fs::create_directory(test.puzzlePath());
                     },
                     fs::file_type::directory, false},
        VanishedCase{"EmptiedIsNotDeletedMidGame", [](PuzzleFileTest& test) { test.writePuzzleFile(""); },
                     fs::file_type::regular, false},
        VanishedCase{"OnlyCtrlZ", [](PuzzleFileTest& test) { test.writePuzzleFile("\x1a" "a,b,c\r\n"); },
                     fs::file_type::regular, false},
        VanishedCase{"Unreadable",
                     [](PuzzleFileTest& test) { fs::permissions(test.puzzlePath(), fs::perms::none); },
                     fs::file_type::regular, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
