#include "sound/sdl_audio.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "sound/shared_library.h"

namespace lexibox {

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
// 10 ms a buffer: short enough that a tone starts promptly, and a whole number
// of milliseconds, which SDL's file-writing driver paces itself by.
constexpr int kBufferSamples = 480;
// A run of tones starts this far ahead of what the device has read, so the
// game may fall this much behind between two tones of a run before the next
// one's start is late.
constexpr Nanos kMargin = 20ms;

void discardLog(void*, int, SDL_LogPriority, const char*) {}

void fillCallback(void* user, Uint8* stream, int length) {
    static_cast<SdlAudio*>(user)->fill(reinterpret_cast<std::int16_t*>(stream), length / 2);
}

// The distributions' builds of SDL pull in some fifty libraries (X11,
// Wayland, the sound servers' clients and theirs), several megabytes of
// memory and a good part of the start-up time, which a game without a sound
// device would spend for nothing.
struct SdlLibrary {
    decltype(&SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
};

// Loaded at the first open and kept for the rest of the run.
const SdlLibrary* sdl() {
    static const SdlLibrary* const library = []() -> const SdlLibrary* {
        static SdlLibrary l;
        void* loaded = openLibrary(
            "libSDL2-2.0.so.0",
            lookUp("SDL_LogSetOutputFunction", l.logSetOutputFunction),
            lookUp("SDL_SetHint", l.setHint),
            lookUp("SDL_InitSubSystem", l.initSubSystem),
            lookUp("SDL_QuitSubSystem", l.quitSubSystem),
            lookUp("SDL_OpenAudioDevice", l.openAudioDevice),
            lookUp("SDL_PauseAudioDevice", l.pauseAudioDevice),
            lookUp("SDL_CloseAudioDevice", l.closeAudioDevice));
        return loaded != nullptr ? &l : nullptr;
    }();
    return library;
}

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
    std::unique_ptr<SdlAudio> audio(new SdlAudio(clock));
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

SdlAudio::SdlAudio(Clock& clock) : clock_(clock), timeline_(kRate, kMargin) {}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // A device was opened, so the library is there.
        sdl()->closeAudioDevice(device_);
        sdl()->quitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::play(const ToneSegment& segment) {
    Nanos now = clock_.now();
    std::lock_guard lock(mutex_);
    timeline_.place(segment, now, DevicePosition{generated_, generated_ < timeline_.end()});
}

void SdlAudio::fill(std::int16_t* samples, int count) {
    std::lock_guard lock(mutex_);
    timeline_.fill(samples, generated_, count);
    generated_ += count;
}

void SdlAudio::waitUntilPlayed() {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        {
            std::lock_guard lock(mutex_);
            if (generated_ >= timeline_.end()) return;
        }
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace lexibox
