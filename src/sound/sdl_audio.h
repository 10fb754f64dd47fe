#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "console/devices.h"
#include "sound/tone_timeline.h"

namespace lexibox {

// Square waves through an SDL2 audio device, which reads the stream on SDL's
// own thread. The tones are placed on the stream by the ToneTimeline.
class SdlAudio final : public AudioOut {
public:
    // Nothing when there is no device to open; SDL prints nothing either way.
    static std::unique_ptr<SdlAudio> open(Clock& clock);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const ToneSegment& segment) override;

    int sampleRate() const { return timeline_.rate(); }
    // Waits until every segment handed in has been played into the stream.
    void waitUntilPlayed();

    // Fills `count` samples of the stream; called on SDL's audio thread.
    void fill(std::int16_t* samples, int count);

private:
    explicit SdlAudio(Clock& clock);

    Clock& clock_;
    std::uint32_t device_ = 0;
    std::mutex mutex_;
    // Guarded by the mutex.
    ToneTimeline timeline_;
    std::int64_t generated_ = 0;  // samples the device has read
};

}  // namespace lexibox
