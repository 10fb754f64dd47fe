#include "sound/sdl_audio.h"

#include "sound/pulse_audio.h"
#include "sound/sample_position.h"

#include <dlfcn.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

namespace lexibox {

namespace {

constexpr int kRate = 48000;
// How long the end of the program waits for the sound to close.
constexpr auto kCloseWait = std::chrono::milliseconds(300);
// 10 ms a buffer: short enough that a tone starts promptly, and a whole number
// of milliseconds, which SDL's file-writing driver paces itself by.
constexpr int kBufferSamples = 480;
// A run of tones starts this far ahead of what the device has been given, so
// the game may fall this much behind between two tones of a run before the
// next one's start is cut.
constexpr std::int64_t kMarginSamples = kRate / 50;

void discardLog(void*, int, SDL_LogPriority, const char*) {}

void fillCallback(void* user, Uint8* stream, int length) {
    static_cast<SdlAudio*>(user)->fill(reinterpret_cast<std::int16_t*>(stream), length / 2);
}

// SDL is opened when the game starts rather than linked: the distributions'
// builds of it pull in some fifty libraries (X11, Wayland, the sound servers'
// clients and theirs), several megabytes of memory and a good part of the
// start-up time, which a machine without sound would spend for nothing.
struct SdlLibrary {
    void* handle = nullptr;
    decltype(&SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
};

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// Loaded once, at the first open, and kept for the rest of the run.
const SdlLibrary* sdl() {
    static const SdlLibrary library = [] {
        SdlLibrary loaded;
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return loaded;
        bool complete = resolve(handle, "SDL_LogSetOutputFunction", loaded.logSetOutputFunction) &&
                        resolve(handle, "SDL_SetHint", loaded.setHint) &&
                        resolve(handle, "SDL_InitSubSystem", loaded.initSubSystem) &&
                        resolve(handle, "SDL_QuitSubSystem", loaded.quitSubSystem) &&
                        resolve(handle, "SDL_OpenAudioDevice", loaded.openAudioDevice) &&
                        resolve(handle, "SDL_PauseAudioDevice", loaded.pauseAudioDevice) &&
                        resolve(handle, "SDL_CloseAudioDevice", loaded.closeAudioDevice);
        if (complete) loaded.handle = handle;
        return loaded;
    }();
    return library.handle != nullptr ? &library : nullptr;
}

bool haveVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A sound device opened when the first tone is played, so that a game with
// sound effects off never opens one.
class OpenedOnFirstTone final : public AudioOut {
public:
    explicit OpenedOnFirstTone(Clock& clock) : clock_(clock) {}
    void play(const ToneSegment& segment) override {
        if (!tried_) {
            tried_ = true;
            device_ = SdlAudio::open(clock_);
        }
        if (device_) device_->play(segment);
    }

private:
    Clock& clock_;
    bool tried_ = false;
    std::unique_ptr<SdlAudio> device_;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(Clock& clock) {
    const SdlLibrary* library = sdl();
    if (library == nullptr) return nullptr;
    library->logSetOutputFunction(discardLog, nullptr);
    library->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (library->initSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;

    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = fillCallback;
    // The object must exist before the device starts calling back into it.
    std::unique_ptr<SdlAudio> audio(new SdlAudio(clock, 0, kRate));
    wanted.userdata = audio.get();
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = library->openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        library->quitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->device_ = device;
    library->pauseAudioDevice(device, 0);
    return audio;
}

SdlAudio::SdlAudio(Clock& clock, std::uint32_t device, int rate) : clock_(clock), device_(device), rate_(rate) {}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // A device was opened, so the library is there.
        sdl()->closeAudioDevice(device_);
        sdl()->quitSubSystem(SDL_INIT_AUDIO);
    }
}

std::int64_t SdlAudio::toSamples(Nanos time) const { return sampleAt(time, rate_); }

void SdlAudio::play(const ToneSegment& segment) {
    if (segment.end <= segment.start) return;
    Nanos now = clock_.now();
    std::lock_guard lock(mutex_);
    bool idle = queue_.empty() && generated_ >= lastEndSample_;
    // The stream and the clock are tied together afresh whenever the stream
    // has fallen silent, so a tone asked for now starts with the next buffer.
    // Within a run of abutting tones the tie holds, so they stay gapless.
    if (!anchored_ || (idle && segment.start != lastEndTime_)) {
        originTime_ = std::min(now, segment.start);
        originSample_ = generated_ + kMarginSamples;
        anchored_ = true;
    }
    std::int64_t start = originSample_ + toSamples(segment.start - originTime_);
    std::int64_t end = originSample_ + toSamples(segment.end - originTime_);
    lastEndTime_ = segment.end;
    lastEndSample_ = end;
    // A start the stream has already passed is cut, never moved.
    start = std::max(start, generated_);
    if (end > start) queue_.push_back(Segment{segment.frequency, start, end});
}

void SdlAudio::fill(std::int16_t* samples, int count) {
    std::memset(samples, 0, static_cast<std::size_t>(count) * sizeof(std::int16_t));
    std::lock_guard lock(mutex_);
    std::int64_t first = generated_;
    std::int64_t last = first + count;
    while (!queue_.empty()) {
        const Segment& segment = queue_.front();
        if (segment.end <= first) {
            queue_.pop_front();
            continue;
        }
        if (segment.start >= last) break;
        std::int64_t from = std::max(first, segment.start);
        std::int64_t to = std::min(last, segment.end);
        // A tone that follows another without a gap carries on its wave.
        if (from == segment.start && segment.start != waveEnd_) wave_.restart();
        wave_.fill(samples + (from - first), to - from, segment.frequency, rate_);
        waveEnd_ = to;
        if (segment.end > last) break;
        queue_.pop_front();
    }
    generated_ = last;
}

void SdlAudio::waitUntilPlayed() {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() && generated_ >= lastEndSample_) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A driver named in SDL_AUDIODRIVER (the tests' file-writing one among them)
// is the player's choice and goes through SDL; otherwise the tones go to the
// sound server, as every other program's do.
std::unique_ptr<AudioOut> openAudio(Clock& clock) {
    if (haveVariable("SDL_AUDIODRIVER")) return std::make_unique<OpenedOnFirstTone>(clock);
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
