// Closing the sound at the end of the program: a device that lets go is
// closed, one held by a server that does not answer ends the program with its
// status instead of holding it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "sound/sound_output.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;

// A device whose closing takes `closing`, and that says when it is done.
class SlowToClose final : public AudioOut {
public:
    SlowToClose(std::chrono::milliseconds closing, bool& closed) : closing_(closing), closed_(closed) {}
    ~SlowToClose() override {
        std::this_thread::sleep_for(closing_);
        closed_ = true;
    }
    void play(const ToneSegment&) override {}

private:
    std::chrono::milliseconds closing_;
    bool& closed_;
};

TEST(SoundClose, ADeviceThatLetsGoIsClosedAndTheProgramGoesOn) {
    for (auto closing : {0ms, 100ms}) {
        SCOPED_TRACE(std::to_string(closing.count()) + " ms to close");
        bool closed = false;
        closeAudio(std::make_unique<SlowToClose>(closing, closed), 3);
        EXPECT_TRUE(closed);
    }
}

TEST(SoundClose, ADeviceThatHoldsOnEndsTheProgramWithItsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto closeStuck = [] {
        bool closed = false;
        closeAudio(std::make_unique<SlowToClose>(60s, closed), 3);
        std::exit(100);
    };
    auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(closeStuck(), ::testing::ExitedWithCode(3), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

}  // namespace
}  // namespace lexibox
