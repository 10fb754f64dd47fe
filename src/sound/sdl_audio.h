#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "console/devices.h"
#include "console/null_devices.h"
#include "sound/square_wave.h"

namespace lexibox {

// Square waves through an SDL2 audio device. Tone segments are turned into
// sample positions counted from one origin, so segments that abut on the
// clock's time line abut sample for sample in the stream.
class SdlAudio final : public AudioOut {
public:
    // Nothing when there is no device to open; SDL prints nothing either way.
    static std::unique_ptr<SdlAudio> open(Clock& clock);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const ToneSegment& segment) override;

    int sampleRate() const { return rate_; }
    // Waits until every segment handed in has been played into the stream.
    void waitUntilPlayed();

    // Fills `count` samples of the stream; called on SDL's audio thread.
    void fill(std::int16_t* samples, int count);

private:
    struct Segment {
        double frequency;
        std::int64_t start;
        std::int64_t end;
    };

    SdlAudio(Clock& clock, std::uint32_t device, int rate);
    std::int64_t toSamples(Nanos time) const;

    Clock& clock_;
    std::uint32_t device_;
    int rate_;
    std::mutex mutex_;
    std::deque<Segment> queue_;
    std::int64_t generated_ = 0;
    bool anchored_ = false;
    Nanos originTime_{0};
    std::int64_t originSample_ = 0;
    Nanos lastEndTime_{-1};
    std::int64_t lastEndSample_ = 0;
    SquareWave wave_;
    std::int64_t waveEnd_ = -1;
};

// Where the game's tones go: nothing is opened or loaded until the first tone,
// and a missing device or server leaves the game silent with its timing kept.
std::unique_ptr<AudioOut> openAudio(Clock& clock);

// Closes the sound, waiting for it a moment at most; should the device still
// not let go, the program ends there with `exitStatus`.
void closeAudio(std::unique_ptr<AudioOut> audio, int exitStatus);

}  // namespace lexibox
