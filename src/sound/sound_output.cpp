#include "sound/sound_output.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "console/null_devices.h"
#include "sound/pulse_audio.h"
#include "sound/sdl_audio.h"

namespace lexibox {

namespace {

// How long the end of the program waits for the sound to close.
constexpr auto kCloseWait = std::chrono::milliseconds(300);

bool haveVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// An SDL device, opened when the first tone is played; silence when none opens.
class SdlOnFirstTone final : public AudioOut {
public:
    explicit SdlOnFirstTone(Clock& clock) : clock_(clock) {}
    void play(const ToneSegment& segment) override {
        if (!device_) {
            device_ = SdlAudio::open(clock_);
            if (!device_) device_ = std::make_unique<SilentAudio>();
        }
        device_->play(segment);
    }

private:
    Clock& clock_;
    std::unique_ptr<AudioOut> device_;
};

}  // namespace

std::unique_ptr<AudioOut> openAudio(Clock& clock) {
    if (haveVariable("SDL_AUDIODRIVER")) return std::make_unique<SdlOnFirstTone>(clock);
    // Loads libpulse at the first tone, and asks for the server again at any
    // later one when it is gone.
    return std::make_unique<PulseAudio>(clock);
}

void closeAudio(std::unique_ptr<AudioOut> audio, int exitStatus) {
    if (!audio) return;
    std::promise<void> closed;
    std::future<void> done = closed.get_future();
    std::thread closer([&closed, audio = std::move(audio)]() mutable {
        audio.reset();
        closed.set_value();
    });
    if (done.wait_for(kCloseWait) == std::future_status::ready) {
        closer.join();
        return;
    }
    // The device is held by a server that does not answer. Nothing is left
    // to save and the terminal is already given back, so the program ends
    // here rather than wait on it.
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}

}  // namespace lexibox
