// The real sound path: the Speaker on the steady clock feeding SDL2 audio. SDL's
// "disk" driver writes the stream it is given to a file, and the tones are
// judged on sample positions in that file, not on wall time.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/speaker.h"
#include "console/text_screen.h"
#include "platform/sdl_audio.h"
#include "platform/steady_clock.h"
#include "support/fake_devices.h"

namespace lexibox {
namespace {

using Samples = std::vector<std::int16_t>;

struct Expected {
    double frequency;
    double seconds;
};

int signOf(std::int16_t sample) { return sample > 0 ? 1 : sample < 0 ? -1 : 0; }

// Stretches of sound between silences, as [start, end) sample positions.
std::vector<std::pair<std::int64_t, std::int64_t>> soundingStretches(const Samples& samples) {
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches;
    std::int64_t start = -1;
    for (std::int64_t i = 0; i <= static_cast<std::int64_t>(samples.size()); ++i) {
        bool sounding = i < static_cast<std::int64_t>(samples.size()) && samples[i] != 0;
        if (sounding && start < 0) start = i;
        if (!sounding && start >= 0) {
            stretches.emplace_back(start, i);
            start = -1;
        }
    }
    return stretches;
}

// The frequency from the sign changes strictly inside [from, to).
double frequencyBetween(const Samples& samples, std::int64_t from, std::int64_t to, int rate) {
    std::int64_t first = -1, last = -1, changes = 0;
    for (std::int64_t i = from + 1; i < to; ++i) {
        if (signOf(samples[i]) != signOf(samples[i - 1])) {
            if (first < 0) first = i;
            last = i;
            ++changes;
        }
    }
    if (changes < 2) return 0;
    return (changes - 1) * static_cast<double>(rate) / (2.0 * static_cast<double>(last - first));
}

// A square wave of `frequency` that starts at the top of its wave at `start`.
int squareWave(double frequency, std::int64_t start, std::int64_t at, int rate) {
    auto halfPeriods = static_cast<std::int64_t>(std::floor(2.0 * frequency * static_cast<double>(at - start) / rate));
    return halfPeriods % 2 == 0 ? 1 : -1;
}

// Where one tone hands over to the next, searched within 2 ms of where it is
// due: the position that best fits the earlier wave before it and a fresh
// wave of the next frequency after it, over 10 ms on each side (several half
// periods, so that only one position fits). Also how good that fit is (0-1).
std::pair<std::int64_t, double> handOver(const Samples& samples, std::int64_t previousStart, double previous,
                                         double next, std::int64_t due, int rate) {
    const std::int64_t reach = rate / 500;
    const std::int64_t window = std::min<std::int64_t>(rate / 100, (due - previousStart) / 2);
    std::int64_t best = due;
    int bestScore = -1;
    for (std::int64_t candidate = due - reach; candidate <= due + reach; ++candidate) {
        int score = 0;
        for (std::int64_t i = candidate - window; i < candidate; ++i) {
            score += signOf(samples[i]) == squareWave(previous, previousStart, i, rate);
        }
        for (std::int64_t i = candidate; i < candidate + window; ++i) {
            score += signOf(samples[i]) == squareWave(next, candidate, i, rate);
        }
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return {best, bestScore / (2.0 * static_cast<double>(window))};
}

// Checks one gapless stretch against the tones it should hold, back to back.
void expectTones(const Samples& samples, std::int64_t start, std::int64_t end, const std::vector<Expected>& tones,
                 int rate) {
    const double millisecond = rate / 1000.0;
    std::int64_t toneStart = start;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i) + " of " + std::to_string(tones[i].frequency) + " Hz");
        std::int64_t toneEnd = end;
        if (i + 1 < tones.size()) {
            auto due = toneStart + static_cast<std::int64_t>(std::llround(tones[i].seconds * rate));
            auto [found, fit] = handOver(samples, toneStart, tones[i].frequency, tones[i + 1].frequency, due, rate);
            EXPECT_GT(fit, 0.95) << "no clean hand-over near sample " << due;
            toneEnd = found;
        }
        EXPECT_NEAR(frequencyBetween(samples, toneStart, toneEnd, rate), tones[i].frequency, 1.0);
        EXPECT_NEAR(static_cast<double>(toneEnd - toneStart), tones[i].seconds * rate, millisecond);
        toneStart = toneEnd;
    }
}

double tickSeconds(double ticks) { return ticks / kTicksPerSecond; }

class DiskCapture : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() /
                ("lexibox-sound-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(file_);
    }

    // Plays through a real Speaker on the steady clock into the capture file.
    template <typename Play>
    Samples capture(Play play) {
        SteadyClock clock;
        auto audio = SdlAudio::open(clock);
        if (!audio) {
            ADD_FAILURE() << "SDL's disk audio driver did not open";
            return {};
        }
        rate_ = audio->sampleRate();
        TextScreen screen;
        support::RecordingDisplay display;
        Speaker speaker(screen, display, *audio, clock);
        play(speaker);
        speaker.beep();
        audio->waitUntilPlayed();
        audio.reset();
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Samples samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path file_;
    int rate_ = 0;
};

TEST_F(DiskCapture, ARunOfTonesPlaysBackToBackAtTheirPitchesAndLengths) {
    const std::vector<std::pair<double, double>> run = {{650, 3}, {450, 1}, {350, 0.5}, {1245, 1}, {250, 5}, {150, 8}};
    Samples samples = capture([&](Speaker& speaker) {
        for (auto [frequency, ticks] : run) speaker.tone(frequency, ticks);
    });
    auto stretches = soundingStretches(samples);
    ASSERT_EQ(stretches.size(), 1u) << "the tones must follow each other without a gap";
    std::vector<Expected> tones;
    for (auto [frequency, ticks] : run) tones.push_back({frequency, tickSeconds(ticks)});
    expectTones(samples, stretches[0].first, stretches[0].second, tones, rate_);
}

TEST_F(DiskCapture, TheGamesTunePlaysItsNotesAndRests) {
    Samples samples = capture([](Speaker& speaker) { speaker.playTune("t255l2cl4ccl2e"); });
    auto stretches = soundingStretches(samples);
    ASSERT_EQ(stretches.size(), 4u);
    // At tempo 255 a half note lasts 120/255 s and a quarter 60/255 s; each
    // sounds for 7/8 of that, and the last 1/8 is a rest.
    const double half = 120.0 / 255, quarter = 60.0 / 255;
    const Expected notes[] = {{1047, half}, {1047, quarter}, {1047, quarter}, {1319, half}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        auto [start, end] = stretches[i];
        EXPECT_NEAR(frequencyBetween(samples, start, end, rate_), notes[i].frequency, 1.0);
        EXPECT_NEAR(static_cast<double>(end - start), notes[i].seconds * 7 / 8 * rate_, rate_ / 1000.0);
        if (i + 1 < 4) {
            EXPECT_NEAR(static_cast<double>(stretches[i + 1].first - start), notes[i].seconds * rate_, rate_ / 1000.0);
        }
    }
}

TEST(NoSoundDevice, PlaysSilentlyOnTheSteadyClockAndPrintsNothing) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::fflush(stderr);
    int savedError = dup(STDERR_FILENO);
    auto errorFile = std::filesystem::temp_directory_path() / ("lexibox-sound-errors-" + std::to_string(getpid()));
    int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errors, STDERR_FILENO);
    close(errors);

    SteadyClock clock;
    std::unique_ptr<AudioOut> audio = openAudio(clock);

    std::fflush(stderr);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(std::filesystem::file_size(errorFile), 0u);
    std::filesystem::remove(errorFile);
    EXPECT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr);

    // Four tones of 2 ticks, then the bell, which waits for them to end.
    TextScreen screen;
    support::RecordingDisplay display;
    Speaker speaker(screen, display, *audio, clock);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) speaker.tone(440, 2);
    speaker.beep();
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, ticksToDuration(8));
    EXPECT_LT(elapsed, ticksToDuration(8) + std::chrono::seconds(5));
    EXPECT_EQ(display.bells(), 1);
}

}  // namespace
}  // namespace lexibox
