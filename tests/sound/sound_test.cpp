// The real sound path: the Speaker feeding SDL2 audio. SDL's "disk" driver
// writes the stream it is given to a file, and the tones are judged on sample
// positions in that file alone. The Speaker runs on a clock that moves only
// when it waits, so every tone is handed over well before the stream reaches
// it, however slowly the machine runs the test: what is judged is where the
// back end puts the samples, never how the test was scheduled.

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
#include <optional>
#include <string>
#include <vector>

#include "console/speaker.h"
#include "console/text_screen.h"
#include "sound/sdl_audio.h"
#include "sound/sound_output.h"
#include "console/steady_clock.h"
#include "harness/tone_analysis.h"
#include "support/fake_devices.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using support::expectRuns;
using support::Samples;
using support::tickSeconds;
using support::Tone;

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

    // Plays through a real Speaker into the capture file.
    template <typename Play>
    Samples capture(Play play) {
        support::VirtualClock clock;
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
    // Two equal tones in a row among them: they make one unbroken wave.
    const std::vector<std::pair<double, double>> run = {{650, 3},  {450, 1}, {450, 1}, {350, 0.5},
                                                        {1245, 1}, {250, 5}, {150, 8}};
    Samples samples = capture([&](Speaker& speaker) {
        for (auto [frequency, ticks] : run) speaker.tone(frequency, ticks);
    });
    std::vector<Tone> tones;
    for (auto [frequency, ticks] : run) tones.push_back({frequency, tickSeconds(ticks)});
    expectRuns(samples, {tones}, rate_);
}

TEST_F(DiskCapture, TheGamesTunePlaysItsNotesAndRests) {
    Samples samples = capture([](Speaker& speaker) { speaker.playTune("t255l2cl4ccl2e"); });
    // At tempo 255 a half note lasts 120/255 s and a quarter 60/255 s; each
    // sounds for 7/8 of that, and the last 1/8 is a rest.
    const double half = 120.0 / 255, quarter = 60.0 / 255;
    expectRuns(samples,
               {{{1047, half * 7 / 8}}, {{1047, quarter * 7 / 8}}, {{1047, quarter * 7 / 8}}, {{1319, half * 7 / 8}}},
               rate_);
    auto stretches = support::soundingStretches(samples);
    ASSERT_EQ(stretches.size(), 4u);
    const double lengths[] = {half, quarter, quarter};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(static_cast<double>(stretches[i + 1].start - stretches[i].start), lengths[i] * rate_,
                    rate_ / 1000.0)
            << "note " << i;
    }
}

struct Missing {
    const char* name;
    const char* audioDriver;  // nullptr: unset
    bool serverNamed;         // PULSE_SERVER names a socket that is not there
};

class NoSoundDevice : public ::testing::TestWithParam<Missing> {};

TEST_P(NoSoundDevice, PlaysSilentlyOnTheSteadyClock) {
    const Missing& missing = GetParam();
    if (missing.audioDriver != nullptr) setenv("SDL_AUDIODRIVER", missing.audioDriver, 1);
    std::filesystem::path folder = support::makeTemporaryFolder();
    const char* server = std::getenv("PULSE_SERVER");
    std::optional<std::string> savedServer = server ? std::optional<std::string>(server) : std::nullopt;
    if (missing.serverNamed) setenv("PULSE_SERVER", ("unix:" + (folder / "native").string()).c_str(), 1);

    {
        SteadyClock clock;
        std::unique_ptr<AudioOut> audio = openAudio(clock);
        // Four tones of 2 ticks, then the bell, which waits for them to end.
        TextScreen screen;
        support::RecordingDisplay display;
        Speaker speaker(screen, display, *audio, clock);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i) speaker.tone(440, 2);
        speaker.beep();
        auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, ticksToDuration(8));
        EXPECT_LT(elapsed, ticksToDuration(8) + std::chrono::seconds(1));
        EXPECT_EQ(display.bells(), 1);
    }

    unsetenv("SDL_AUDIODRIVER");
    if (savedServer)
        setenv("PULSE_SERVER", savedServer->c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Missing, NoSoundDevice,
                         ::testing::Values(Missing{"NoSuchSdlDriver", "no-such-driver", false},
                                           Missing{"NoSoundServer", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
