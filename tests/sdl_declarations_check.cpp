// Prints the shape of every SDL declaration the sound back end uses: sizes and
// offsets, constants, and each function's type as the compiler names it. Built
// once against SDL's own headers and once against the game's stand-ins, the two
// listings must be the same, or the stand-ins would call SDL wrongly.
#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <typeinfo>

#define SHOW_TYPE(type) std::printf("%s %s size %zu\n", #type, typeid(type).name(), sizeof(type))
#define SHOW_FUNCTION(function) std::printf("%s %s\n", #function, typeid(decltype(&function)).name())
#define SHOW_FIELD(field) \
    std::printf("SDL_AudioSpec.%s at %zu size %zu\n", #field, offsetof(SDL_AudioSpec, field), sizeof(SDL_AudioSpec::field))

int main() {
    SHOW_TYPE(Uint8);
    SHOW_TYPE(Uint16);
    SHOW_TYPE(Uint32);
    SHOW_TYPE(SDL_bool);
    SHOW_TYPE(SDL_LogPriority);
    SHOW_TYPE(SDL_AudioFormat);
    SHOW_TYPE(SDL_AudioDeviceID);
    SHOW_TYPE(SDL_AudioCallback);
    SHOW_TYPE(SDL_LogOutputFunction);
    SHOW_TYPE(SDL_AudioSpec);
    std::printf("SDL_AudioSpec align %zu\n", alignof(SDL_AudioSpec));
    SHOW_FIELD(freq);
    SHOW_FIELD(format);
    SHOW_FIELD(channels);
    SHOW_FIELD(silence);
    SHOW_FIELD(samples);
    SHOW_FIELD(padding);
    SHOW_FIELD(size);
    SHOW_FIELD(callback);
    SHOW_FIELD(userdata);

    SHOW_FUNCTION(SDL_InitSubSystem);
    SHOW_FUNCTION(SDL_QuitSubSystem);
    SHOW_FUNCTION(SDL_SetHint);
    SHOW_FUNCTION(SDL_LogSetOutputFunction);
    SHOW_FUNCTION(SDL_OpenAudioDevice);
    SHOW_FUNCTION(SDL_PauseAudioDevice);
    SHOW_FUNCTION(SDL_CloseAudioDevice);

    std::printf("SDL_INIT_AUDIO %#x\n", static_cast<unsigned>(SDL_INIT_AUDIO));
    std::printf("AUDIO_S16SYS %#x\n", static_cast<unsigned>(AUDIO_S16SYS));
    std::printf("SDL_HINT_NO_SIGNAL_HANDLERS %s\n", SDL_HINT_NO_SIGNAL_HANDLERS);
    std::printf("SDL_bool %d %d\n", SDL_FALSE, SDL_TRUE);
    std::printf("SDL_LogPriority %d %d %d %d %d %d %d\n", SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_DEBUG,
                SDL_LOG_PRIORITY_INFO, SDL_LOG_PRIORITY_WARN, SDL_LOG_PRIORITY_ERROR, SDL_LOG_PRIORITY_CRITICAL,
                SDL_NUM_LOG_PRIORITIES);
    return 0;
}
