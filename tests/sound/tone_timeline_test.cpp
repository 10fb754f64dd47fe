// The one timeline both sound back ends place their tones on, with no device:
// where each tone lands in the stream for what the device reports, and the
// samples of the square waves it writes there.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/sample_position.h"
#include "sound/tone_timeline.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;

constexpr Nanos kMargin = 20ms;

Nanos ms(double milliseconds) { return Nanos(std::llround(milliseconds * 1e6)); }

// One tone handed in, what the device said then, and where the tone should
// land; `start < 0` when nothing of it should be placed.
struct Step {
    ToneSegment segment;
    Nanos now;
    DevicePosition device;
    std::int64_t start;
    std::int64_t end = 0;
    bool fromTheTop = true;  // the wave starts at its top rather than running on
};

struct PlacementCase {
    std::string name;
    std::vector<Step> steps;
};

constexpr Nanos kLatest = Nanos::max();
constexpr Nanos kEarliest = Nanos::min();

// At 1000 samples a second a sample is a millisecond and the margin 20 samples.
TEST(ToneTimeline, PlacesEachToneForWhatTheDeviceHasTakenAndPlays) {
    const PlacementCase cases[] = {
        {"the first tone starts the margin ahead of the device",
         {{{650, ms(100), ms(155)}, ms(100), {0, false}, 20, 75}}},
        {"the margin counts from what the device has taken",
         {{{650, ms(100), ms(155)}, ms(100), {5000, false}, 5020, 5075}}},
        {"tones that abut on the clock abut sample for sample and the wave runs on",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          // 82.5 ms ends one tone and starts the next: both round it alike.
          {{450, ms(55), ms(82.5)}, ms(0), {75, true}, 75, 103, false},
          {{350, ms(82.5), ms(110)}, ms(55), {103, true}, 103, 130, false}}},
        {"a device that reads on its own thread is behind what is placed",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{650, ms(55), ms(110)}, ms(0), {10, true}, 75, 130, false}}},
        {"a rest between two notes keeps its length, and the next starts at the top",
         {{{1047, ms(0), ms(411)}, ms(0), {0, false}, 20, 431},
          {{1047, ms(470), ms(675)}, ms(0), {431, true}, 490, 695}}},
        {"a gap the device has played out starts a new run",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{650, ms(1000), ms(1055)}, ms(1000), {75, false}, 95, 150}}},
        {"a new run counts its margin from where the device reads",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{650, ms(1000), ms(1055)}, ms(1000), {1000, false}, 1020, 1075}}},
        {"a tone handed in a little late still joins its run",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{250, ms(60), ms(115)}, ms(60), {75, true}, 80, 135}}},
        {"a tone handed in over half the margin late starts a new run, whole",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{250, ms(70), ms(125)}, ms(70), {75, true}, 95, 150}}},
        {"a first tone that waited for the connection plays whole, only late",
         {{{650, ms(0), ms(55)}, ms(300), {0, false}, 20, 75}}},
        {"nothing is placed over what the device has already taken",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{650, ms(55), ms(110)}, ms(0), {90, true}, 90, 130}}},
        {"a tone the device has wholly passed places nothing",
         {{{650, ms(0), ms(55)}, ms(0), {0, false}, 20, 75},
          {{650, ms(55), ms(110)}, ms(0), {200, true}, -1}}},
        {"a tone shorter than half a sample places nothing", {{{650, ms(0), ms(0.4)}, ms(0), {0, false}, -1}}},
        {"a tone that ends before it starts places nothing", {{{650, ms(55), ms(0)}, ms(0), {0, false}, -1}}},
        {"a run that ends at the latest time there is",
         {{{650, kLatest - 1s, kLatest - 1s + 55ms}, kLatest - 1s, {0, false}, 20, 75},
          {{650, kLatest - 1s + 55ms, kLatest - 1ns}, kLatest - 1s, {75, true}, 75, 1020, false},
          {{650, kLatest - 1ns, kLatest}, kLatest, {1020, true}, -1}}},
        {"a run at the earliest time there is",
         {{{650, kEarliest, kEarliest + 55ms}, kEarliest, {0, false}, 20, 75},
          {{650, kEarliest + 55ms, kEarliest + 110ms}, kEarliest, {75, true}, 75, 130, false}}},
        {"a run at each end of the clock",
         {{{650, kEarliest, kEarliest + 55ms}, kEarliest, {0, false}, 20, 75},
          {{650, kLatest - 55ms, kLatest}, kLatest - 55ms, {75, true}, 95, 150}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        ToneTimeline timeline(1000, kMargin);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("tone " + std::to_string(i));
            const Step& step = c.steps[i];
            std::optional<PlacedTone> placed = timeline.place(step.segment, step.now, step.device);
            if (step.start < 0) {
                EXPECT_FALSE(placed.has_value());
                continue;
            }
            ASSERT_TRUE(placed.has_value());
            EXPECT_EQ(placed->start, step.start);
            EXPECT_EQ(placed->end, step.end);
            EXPECT_EQ(placed->phase == 0, step.fromTheTop) << "phase " << placed->phase;
            EXPECT_EQ(timeline.end(), step.end);
        }
    }
}

// Hours of tones of one tick each, handed in as the Speaker does (each at the
// start of the one before), land where their clock times say, however far
// from the run's start: the positions never drift.
TEST(ToneTimeline, AVeryLongRunStaysOnItsClockTimes) {
    constexpr int kRate = 48000;
    const Nanos tick = ticksToDuration(1);
    for (Nanos origin : {Nanos{0}, Nanos{std::chrono::hours(24 * 30)}}) {
        SCOPED_TRACE("a run that starts " + std::to_string(origin.count()) + " ns into the clock");
        ToneTimeline timeline(kRate, kMargin);
        constexpr int kTones = 200'000;  // about three hours
        const std::int64_t runStart = sampleAt(kMargin, kRate);
        Nanos start = origin;
        Nanos now = origin;
        std::int64_t previousEnd = 0;
        bool abutting = true;
        for (int i = 0; i < kTones; ++i) {
            std::optional<PlacedTone> placed =
                timeline.place({i % 2 == 0 ? 450.0 : 350.0, start, start + tick}, now, {previousEnd, i > 0});
            ASSERT_TRUE(placed.has_value()) << "tone " << i;
            if (i > 0) abutting = abutting && placed->start == previousEnd;
            previousEnd = placed->end;
            now = start;
            start += tick;
        }
        EXPECT_TRUE(abutting);
        EXPECT_EQ(timeline.end(), runStart + sampleAt(start - origin, kRate));
        EXPECT_LE(std::chrono::abs(timeline.timeAt(timeline.end()) - start), Nanos(1'000'000'000 / kRate / 2 + 1));
    }
}

// The samples of tones placed on a timeline of their own before the device
// reads any, written in windows of `window` samples from the stream's start
// to `length`.
using Tones = std::vector<ToneSegment>;

std::vector<std::int16_t> render(const Tones& tones, int rate, std::int64_t length, std::int64_t window) {
    ToneTimeline timeline(rate, kMargin);
    std::int64_t end = 0;
    // Each handed in at the start of the one before, as the Speaker does.
    Nanos now = tones.empty() ? Nanos{0} : tones.front().start;
    for (const ToneSegment& tone : tones) {
        if (auto placed = timeline.place(tone, now, {0, end > 0})) end = placed->end;
        now = tone.start;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
    for (std::int64_t first = 0; first < length; first += window)
        timeline.fill(samples.data() + first, first, std::min(window, length - first));
    return samples;
}

// Tones back to back from `start`, each of a frequency and a number of ticks.
Tones backToBack(const std::vector<std::pair<double, double>>& lengths, Nanos start = Nanos{0}) {
    Tones tones;
    for (auto [frequency, ticks] : lengths) {
        Nanos end = start + ticksToDuration(ticks);
        tones.push_back({frequency, start, end});
        start = end;
    }
    return tones;
}

// Where the wave keeps one sign: [start, end).
struct HalfPeriod {
    std::int64_t start;
    std::int64_t end;
    std::int16_t value;
};

std::vector<HalfPeriod> halfPeriods(const std::vector<std::int16_t>& samples) {
    std::vector<HalfPeriod> found;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        auto at = static_cast<std::int64_t>(i);
        if (found.empty() || found.back().value != samples[i])
            found.push_back({at, at + 1, samples[i]});
        else
            found.back().end = at + 1;
    }
    return found;
}

constexpr int kRate = 48000;

TEST(ToneTimeline, EqualTonesBackToBackAreOneUnbrokenWave) {
    // Pitches whose half periods never end exactly on a sample within these
    // tones, so the two ways of counting the wave meet no tie to round.
    for (double frequency : {349.0, 451.0, 1047.0}) {
        SCOPED_TRACE(std::to_string(frequency) + " Hz");
        const std::int64_t length = kRate;
        EXPECT_EQ(render(backToBack({{frequency, 1}, {frequency, 1}, {frequency, 0.5}}), kRate, length, length),
                  render(backToBack({{frequency, 2.5}}), kRate, length, length));
    }
}

// Every hand-over of the game's runs of tones: no half period of the wave is
// shorter than the shorter one of the two pitches or longer than the longer,
// which a wave started afresh at a hand-over would break; the run starts at
// the top of its wave with a whole half period, and is silent around it.
TEST(ToneTimeline, AHandOverLeavesNoShortPulse) {
    const std::vector<std::vector<std::pair<double, double>>> runs = {
        {{250, 5}, {150, 8}},     {{150, 4}, {100, 7}},    {{350, 1}, {250, 2}},
        {{650, 3}, {650, 3}},     {{451, 1}, {451, 1}, {349, 0.5}, {349, 0.5}, {452, 1}},
        {{1245, 1}, {150, 0.5}},  {{100, 0.5}, {1245, 0.5}},
    };
    for (const auto& tones : runs) {
        std::string name;
        for (auto [frequency, ticks] : tones) name += std::to_string(static_cast<int>(frequency)) + " ";
        SCOPED_TRACE("the run " + name);
        std::vector<std::int16_t> samples = render(backToBack(tones), kRate, kRate * 2, 480);
        std::vector<HalfPeriod> parts = halfPeriods(samples);
        ASSERT_GE(parts.size(), 4u);
        // Silence, then the run from the top, then silence.
        EXPECT_EQ(parts.front().value, 0);
        EXPECT_EQ(parts.front().end, sampleAt(kMargin, kRate));
        EXPECT_EQ(parts[1].value, kSquareAmplitude);
        EXPECT_EQ(parts.back().value, 0);
        double shortest = 1e9, longest = 0;
        for (auto [frequency, ticks] : tones) {
            shortest = std::min(shortest, kRate / (2 * frequency));
            longest = std::max(longest, kRate / (2 * frequency));
        }
        EXPECT_NEAR(static_cast<double>(parts[1].end - parts[1].start), kRate / (2 * tones.front().first), 1.0)
            << "the first half period is not whole";
        for (std::size_t i = 1; i + 2 < parts.size(); ++i) {
            const double length = static_cast<double>(parts[i].end - parts[i].start);
            EXPECT_GE(length, std::floor(shortest)) << "a short pulse at sample " << parts[i].start;
            EXPECT_LE(length, std::ceil(longest)) << "a long pulse at sample " << parts[i].start;
        }
    }
}

TEST(ToneTimeline, AfterARestTheWaveStartsAtItsTop) {
    // The tune's first two notes: each sounds for 7/8 of its length.
    const double half = 120.0 / 255, quarter = 60.0 / 255;
    const Tones notes = {{1047, Nanos{0}, ms(half * 7 / 8 * 1000)},
                         {1047, ms(half * 1000), ms((half + quarter * 7 / 8) * 1000)}};
    std::vector<HalfPeriod> parts = halfPeriods(render(notes, kRate, kRate, 480));
    const double halfPeriod = kRate / (2 * 1047.0);
    auto rest = std::find_if(parts.begin() + 1, parts.end(), [](const HalfPeriod& part) { return part.value == 0; });
    ASSERT_NE(rest, parts.end());
    ASSERT_NE(rest + 1, parts.end());
    const std::int64_t runStart = sampleAt(kMargin, kRate);
    EXPECT_EQ(rest->start, runStart + sampleAt(notes[0].end, kRate));
    EXPECT_EQ(rest->end, runStart + sampleAt(notes[1].start, kRate));
    EXPECT_EQ((rest + 1)->value, kSquareAmplitude);
    EXPECT_NEAR(static_cast<double>((rest + 1)->end - (rest + 1)->start), halfPeriod, 1.0);
}

// A device reads the stream in whatever pieces it likes: the samples are the
// same for any of them.
TEST(ToneTimeline, TheStreamIsTheSameWhateverPiecesItIsReadIn) {
    Tones tones = backToBack({{650, 3}, {451, 1}, {349, 0.5}, {1245, 1}});
    Tones later = backToBack({{150, 0.5}, {150, 0.5}}, ms(400));
    tones.insert(tones.end(), later.begin(), later.end());
    const std::int64_t length = kRate;
    const std::vector<std::int16_t> whole = render(tones, kRate, length, length);
    for (std::int64_t window : {1, 7, 480, 4096}) {
        SCOPED_TRACE("windows of " + std::to_string(window));
        EXPECT_EQ(render(tones, kRate, length, window), whole);
    }
}

// Three hours into a tone its wave still keeps its pitch: counted from the
// tone's start, no rounding has built up.
TEST(ToneTimeline, AVeryLongToneKeepsItsPitch) {
    ToneTimeline timeline(kRate, kMargin);
    const Nanos length = std::chrono::hours(3);
    ASSERT_TRUE(timeline.place({1000, Nanos{0}, length}, Nanos{0}, {0, false}).has_value());
    const std::int64_t near = sampleAt(length, kRate) - kRate;
    std::vector<std::int16_t> samples(kRate / 10);
    timeline.fill(samples.data(), near, static_cast<std::int64_t>(samples.size()));
    std::vector<HalfPeriod> parts = halfPeriods(samples);
    ASSERT_GT(parts.size(), 100u);
    for (std::size_t i = 1; i + 1 < parts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(parts[i].end - parts[i].start), 24.0, 1.0) << "at sample " << parts[i].start;
}

}  // namespace
}  // namespace lexibox
