#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "sound/sample_position.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;

struct PositionCase {
    std::string name;
    Nanos time;
    int rate;
    std::int64_t sample;
};

TEST(SamplePosition, ATimeFallsOnTheNearestSample) {
    constexpr Nanos kCentury = std::chrono::hours(24 * 365 * 100);
    const PositionCase cases[] = {
        {"nothing", 0ns, 48000, 0},
        {"a second", 1s, 48000, 48000},
        {"a buffer of 10 ms", 10ms, 48000, 480},
        {"a dice click", 4ms, 44100, 176},
        // 10416.67 ns is half a sample at 48 kHz.
        {"just under half a sample", 10416ns, 48000, 0},
        {"just over half a sample", 10417ns, 48000, 1},
        // At 1 kHz half a sample is a whole number of nanoseconds.
        {"exactly half a sample rounds up", 500'000ns, 1000, 1},
        {"a hair under a half rounds down", 499'999ns, 1000, 0},
        {"before the origin, over a half", -10417ns, 48000, -1},
        {"before the origin, under a half", -10416ns, 48000, 0},
        {"exactly half before the origin rounds away from it", -500'000ns, 1000, -1},
        {"a second and a half sample", 1s + 500'000ns, 1000, 1001},
        {"a minus second and a half sample", -1s - 500'000ns, 1000, -1001},
        // Times whose product with the rate would not fit in 64 bits.
        {"a century", kCentury, 48000, 151'372'800'000'000},
        {"a century and half a sample", kCentury + 500'000ns, 1000, 3'153'600'000'001},
        {"the latest time there is", Nanos::max(), 48000, 442'721'857'769'029},
        {"the earliest time there is", Nanos::min(), 48000, -442'721'857'769'029},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampleAt(c.time, c.rate), c.sample);
    }
}

TEST(SamplePosition, ASampleStartsAtItsTimeCutToTheNanosecond) {
    const PositionCase cases[] = {
        {"the origin", 0ns, 48000, 0},
        {"the first sample after it", 20833ns, 48000, 1},
        {"the first sample before it", -20833ns, 48000, -1},
        {"a second", 1s, 48000, 48000},
        {"a millisecond at 1 kHz", 1ms, 1000, 1},
        {"a second and a sample", 1s + 20833ns, 48000, 48001},
        {"samples whose product with a billion would not fit in 64 bits", 9'223'372'036s, 48000,
         442'721'857'728'000},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timeAtSample(c.sample, c.rate), c.time);
    }
}

// The sound back ends turn times into samples and samples back into times;
// a sample must lead back to itself, or a run's end would be misjudged.
TEST(SamplePosition, ASamplesTimeLeadsBackToIt) {
    for (int rate : {1000, 44100, 48000}) {
        for (std::int64_t sample : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{479},
                                    std::int64_t{rate} - 1, std::int64_t{86'400} * rate + 7,
                                    std::int64_t{-86'400} * rate - 7, std::int64_t{9'000'000'000'007}}) {
            SCOPED_TRACE(std::to_string(sample) + " at " + std::to_string(rate));
            EXPECT_EQ(sampleAt(timeAtSample(sample, rate), rate), sample);
        }
    }
}

}  // namespace
}  // namespace lexibox
