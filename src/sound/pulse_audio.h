#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "console/devices.h"
#include "sound/tone_timeline.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace lexibox {

// Square waves through a PulseAudio sound server (PipeWire's pulse socket
// too), reached through libpulse, which is loaded only when the first tone is
// played: with sound effects off the game never loads it or opens a stream.
//
// Nothing the server does can hold the game. The connection is made on
// libpulse's own thread; the first tone waits for it only a moment, and while
// it is still pending, or after it failed, tones pass in silence with their
// timing kept by the Speaker's clock. A lost server is asked for again at the
// next tone. Closing never waits on the server.
//
// The tones are placed on the stream by the ToneTimeline, and a tone's samples
// are written whole as soon as it is handed in, so the server holds
// everything known of a run: no start is cut and a run has no gap as long as
// the next tone arrives before the sounding one (plus the margin) has played
// out. Between runs the stream is paused (corked).
class PulseAudio final : public AudioOut {
public:
    explicit PulseAudio(Clock& clock);
    ~PulseAudio() override;
    PulseAudio(const PulseAudio&) = delete;
    PulseAudio& operator=(const PulseAudio&) = delete;

    void play(const ToneSegment& segment) override;

    // Whether a stream to a server is open now.
    bool streaming();

    static constexpr int kRate = 48000;

private:
    enum class Status { Closed, Connecting, Ready, Failed };

    bool startLoop();
    void connect();
    void dropConnection();
    Status status();
    void setStatus(Status status);
    void write(const ToneSegment& segment);
    void setCorked(bool corked);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onUnderflow(pa_stream* stream, void* self);

    Clock& clock_;
    bool unavailable_ = false;  // libpulse is missing or its thread would not start
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;

    std::mutex statusMutex_;
    std::condition_variable statusChanged_;
    Status status_ = Status::Closed;

    // Guarded by the loop's lock.
    bool corked_ = true;
    bool drained_ = true;
    std::int64_t written_ = 0;  // samples handed to the server on this stream
    ToneTimeline timeline_;
    std::vector<std::int16_t> buffer_;
};

}  // namespace lexibox
