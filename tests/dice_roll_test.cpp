#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/board_checks.h"

namespace lexibox::support {
namespace {

using Places = std::set<std::pair<int, int>>;

constexpr int kPip = 223;
const Look kGrey{0, 0, 7};

// The pips of each face on die 1, rows 6 to 8; die 2 mirrors 2 and 3 onto the other diagonal.
const std::vector<Places> kDie1Faces = {
    {},
    {{7, 8}},
    {{6, 6}, {8, 10}},
    {{6, 6}, {8, 10}, {7, 8}},
    {{6, 6}, {8, 10}, {6, 10}, {8, 6}},
    {{6, 6}, {8, 10}, {6, 10}, {8, 6}, {7, 8}},
    {{6, 6}, {6, 10}, {7, 10}, {7, 6}, {8, 6}, {8, 10}},
};
const std::vector<Places> kDie2Faces = {
    {},
    {{17, 8}},
    {{16, 10}, {18, 6}},
    {{16, 10}, {18, 6}, {17, 8}},
    {{16, 10}, {18, 6}, {16, 6}, {18, 10}},
    {{16, 10}, {18, 6}, {16, 6}, {18, 10}, {17, 8}},
    {{16, 6}, {16, 10}, {17, 10}, {17, 6}, {18, 6}, {18, 10}},
};

// The box of a die whose top left corner is at (top, left), drawn in black on grey.
::testing::AssertionResult boxAt(const Page& page, int top, int left) {
    const int bottom = top + 4, right = left + 9;
    std::vector<std::pair<std::pair<int, int>, int>> cells = {
        {{top, left}, 218}, {{top, right}, 183}, {{bottom, left}, 192}, {{bottom, right}, 189}};
    for (int column = left + 1; column < right; ++column) {
        cells.push_back({{top, column}, 196});
        cells.push_back({{bottom, column}, 205});
    }
    for (int row = top + 1; row < bottom; ++row) {
        cells.push_back({{row, left}, 179});
        cells.push_back({{row, right}, 186});
    }
    for (const auto& [place, code] : cells) {
        auto result = cellLooks(page, place.first, place.second, {code, 0, 7});
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

class DiceTest : public BoardFixture {
protected:
    void SetUp() override {
        startRound("BASKETBALL");
        game.state.currentPlayer = 1;
    }

    void roll(int die1, int die2) {
        random.setValues({pickValue(die1, 6), pickValue(die2, 6)});
        // The command menu leaves its own colour in force when it calls the roll.
        game.screen.setColour(15, 1);
        rollDice(game);
    }
};

class DiceFaceTest : public DiceTest, public ::testing::WithParamInterface<int> {};

TEST_P(DiceFaceTest, BothDiceShowTheFaceInTheirHomeBoxes) {
    const int value = GetParam();
    roll(value, value);

    EXPECT_TRUE(boxAt(board(), 5, 4));
    EXPECT_TRUE(boxAt(board(), 15, 4));
    for (int row = 1; row <= 3; ++row)
        for (int column = 5; column <= 12; ++column) {
            const Places& face1 = kDie1Faces[value];
            const Places& face2 = kDie2Faces[value];
            const Look look1 = face1.count({5 + row, column}) ? Look{kPip, 15, 0} : kGrey;
            const Look look2 = face2.count({15 + row, column}) ? Look{kPip, 15, 0} : kGrey;
            EXPECT_TRUE(cellLooks(board(), 5 + row, column, look1));
            EXPECT_TRUE(cellLooks(board(), 15 + row, column, look2));
        }
    EXPECT_EQ(game.state.diceTotal, 20 * value);
    EXPECT_EQ(game.state.doublesRolled, 1);
}

INSTANTIATE_TEST_SUITE_P(Faces, DiceFaceTest, ::testing::Range(1, 7), ::testing::PrintToStringParamName());

TEST_F(DiceTest, TheShiftedPlaceAndTheRestOfTheAreaEndGrey) {
    roll(3, 4);
    EXPECT_TRUE(runLooks(board(), 10, 2, 13, kGrey));
    EXPECT_TRUE(runLooks(board(), 20, 2, 13, kGrey));
    for (int row = 5; row <= 9; ++row) {
        EXPECT_TRUE(runLooks(board(), row, 2, 2, kGrey)) << row;
        EXPECT_TRUE(cellLooks(board(), row, 14, kGrey)) << row;
        EXPECT_TRUE(runLooks(board(), row + 10, 2, 2, kGrey)) << row + 10;
        EXPECT_TRUE(cellLooks(board(), row + 10, 14, kGrey)) << row + 10;
    }
}

struct SumCase {
    int die1;
    int die2;
    std::string rollLine;
    int doubles;
};

class RollLineTest : public DiceTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(RollLineTest, ShowsThePlainSumAndPaysTenTimesIt) {
    const SumCase& param = GetParam();
    roll(param.die1, param.die2);
    EXPECT_TRUE(textLooks(board(), 12, 4, param.rollLine, 15, 1));
    EXPECT_EQ(game.state.diceTotal, 10 * (param.die1 + param.die2));
    EXPECT_EQ(game.state.doublesRolled, param.doubles);
}

INSTANTIATE_TEST_SUITE_P(Sums, RollLineTest,
                         ::testing::Values(SumCase{3, 4, std::string(" Roll = 7 ") + '\0', 0},
                                           SumCase{1, 1, std::string(" Roll = 2 ") + '\0', 1},
                                           SumCase{6, 5, " Roll = 11 ", 0}, SumCase{6, 6, " Roll = 12 ", 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.die1) + "And" + std::to_string(info.param.die2);
                         });

TEST_F(DiceTest, TheRollErasesThePlayersCommandList) {
    for (int player : {1, 2}) {
        game.state.currentPlayer = player;
        const int first = player == 1 ? 10 : 17;
        for (int row = first; row < first + 4; ++row) {
            game.screen.moveTo(row, 67);
            game.screen.write(" [R]oll      ");
        }
        roll(2, 5);
        for (int row = first; row < first + 4; ++row) EXPECT_TRUE(runLooks(board(), row, 67, 13, kGrey)) << row;
        EXPECT_TRUE(cellLooks(board(), first, 80, {' ', 0, 7}));
    }
}

TEST_F(DiceTest, WithSoundOffEachHopIsHeldOnViewWithoutATone) {
    game.state.soundOff = 1;
    devices.display.keepFrames(true);
    roll(2, 5);

    const auto& frames = devices.display.frames();
    ASSERT_EQ(frames.size(), 8u);
    for (int hop = 0; hop < 4; ++hop) {
        const bool home = hop % 2 == 0;
        const Page& die1 = frames[static_cast<std::size_t>(hop)];
        const Page& die2 = frames[static_cast<std::size_t>(hop + 4)];
        EXPECT_TRUE(home ? boxAt(die1, 5, 4) : boxAt(die1, 6, 5)) << "die 1, drawing " << hop + 1;
        EXPECT_TRUE(home ? boxAt(die2, 15, 4) : boxAt(die2, 16, 5)) << "die 2, drawing " << hop + 1;
        // Each drawing after the first comes after an erase of the one before it.
        if (hop > 0) {
            EXPECT_TRUE(cellLooks(die1, home ? 10 : 5, home ? 14 : 4, kGrey)) << "die 1, drawing " << hop + 1;
            EXPECT_TRUE(cellLooks(die2, home ? 20 : 15, home ? 14 : 4, kGrey)) << "die 2, drawing " << hop + 1;
        }
    }
    // The first erase of the command list is painted in the menu's blue, the next in grey.
    EXPECT_TRUE(runLooks(frames[0], 10, 67, 13, {0, 15, 1}));
    EXPECT_TRUE(runLooks(frames[2], 10, 67, 13, kGrey));
    EXPECT_TRUE(devices.audio.segments().empty());
}

TEST_F(DiceTest, WithSoundOnEightClicksPaceTheHops) {
    devices.display.keepFrames(true);
    roll(2, 5);

    const auto& segments = devices.audio.segments();
    ASSERT_EQ(segments.size(), 8u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].frequency, 150);
        EXPECT_EQ(segments[i].end - segments[i].start, ticksToDuration(0.5));
        if (i > 0) {
            EXPECT_EQ(segments[i].start, segments[i - 1].end) << "click " << i;
        }
    }

    // Die 1 erases before it clicks, die 2 clicks before it erases.
    const auto& frames = devices.display.frames();
    ASSERT_EQ(frames.size(), 8u);
    for (int hop = 0; hop < 4; ++hop) {
        const Page& die1 = frames[static_cast<std::size_t>(hop)];
        EXPECT_TRUE(cellLooks(die1, 5, 4, kGrey)) << "die 1, click " << hop + 1;
        EXPECT_TRUE(cellLooks(die1, 6, 5, kGrey)) << "die 1, click " << hop + 1;
        const Page& die2 = frames[static_cast<std::size_t>(hop + 4)];
        EXPECT_TRUE(hop % 2 == 0 ? boxAt(die2, 15, 4) : boxAt(die2, 16, 5)) << "die 2, click " << hop + 1;
    }
}

// Records the order in which the roll uses the generator, and what the
// screen held when it was re-seeded.
class WatchingRandom final : public Random {
public:
    WatchingRandom(const TextScreen& screen, std::vector<double> values)
        : screen_(screen), values_(std::move(values)) {}
    void reseed(double) override {
        calls += "seed ";
        boxAtReseed = cellAt(screen_.page(0), 5, 4).code == 218 && cellAt(screen_.page(0), 7, 8).code != kPip;
    }
    double next() override {
        calls += "next ";
        return values_[position_++ % values_.size()];
    }

    std::string calls;
    bool boxAtReseed = false;

private:
    const TextScreen& screen_;
    std::vector<double> values_;
    std::size_t position_ = 0;
};

TEST_F(DiceTest, SeedsOnceAfterDieOnesHopsAndThrowsBothDiceFromThatSeed) {
    WatchingRandom watching(devices.screen, {pickValue(1, 6), pickValue(4, 6)});
    Game watched{devices.console, watching};
    watched.state = game.state;
    rollDice(watched);
    EXPECT_EQ(watching.calls, "seed next next ");
    EXPECT_TRUE(watching.boxAtReseed);
    EXPECT_EQ(watched.state.diceTotal, 50);
}

}  // namespace
}  // namespace lexibox::support
