#include "sound/pulse_audio.h"

#include <pulse/pulseaudio.h>

#include <chrono>

#include "sound/sample_position.h"
#include "sound/shared_library.h"

namespace lexibox {

namespace {

using namespace std::chrono_literals;

// How far ahead of what the server has been given a run of tones starts. It
// is what the game may fall behind, on a loaded machine, between handing in
// two tones of a run without a gap opening, on top of the sounding tone's
// length; and it is most of the delay from a key to its sound.
constexpr Nanos kMargin = 20ms;
// The latency asked of the server: it reads and mixes in steps of about this.
constexpr Nanos kServerLatency = 30ms;
// How long the first tone waits for a connection before it passes in silence.
constexpr auto kConnectWait = 300ms;

constexpr std::uint32_t bytesFor(Nanos duration) {
    return static_cast<std::uint32_t>(sampleAt(duration, PulseAudio::kRate)) * 2;
}

struct PulseLibrary {
    decltype(&pa_threaded_mainloop_new) mainloopNew = nullptr;
    decltype(&pa_threaded_mainloop_free) mainloopFree = nullptr;
    decltype(&pa_threaded_mainloop_start) mainloopStart = nullptr;
    decltype(&pa_threaded_mainloop_stop) mainloopStop = nullptr;
    decltype(&pa_threaded_mainloop_lock) mainloopLock = nullptr;
    decltype(&pa_threaded_mainloop_unlock) mainloopUnlock = nullptr;
    decltype(&pa_threaded_mainloop_get_api) mainloopApi = nullptr;
    decltype(&pa_context_new) contextNew = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    decltype(&pa_context_set_state_callback) contextSetStateCallback = nullptr;
    decltype(&pa_context_connect) contextConnect = nullptr;
    decltype(&pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&pa_context_get_state) contextState = nullptr;
    decltype(&pa_stream_new) streamNew = nullptr;
    decltype(&pa_stream_unref) streamUnref = nullptr;
    decltype(&pa_stream_set_state_callback) streamSetStateCallback = nullptr;
    decltype(&pa_stream_set_underflow_callback) streamSetUnderflowCallback = nullptr;
    decltype(&pa_stream_connect_playback) streamConnectPlayback = nullptr;
    decltype(&pa_stream_disconnect) streamDisconnect = nullptr;
    decltype(&pa_stream_get_state) streamState = nullptr;
    decltype(&pa_stream_write) streamWrite = nullptr;
    decltype(&pa_stream_cork) streamCork = nullptr;
    decltype(&pa_operation_unref) operationUnref = nullptr;
};

// Loaded at the first tone and kept for the rest of the run.
const PulseLibrary* pulse() {
    static const PulseLibrary* const library = []() -> const PulseLibrary* {
        static PulseLibrary l;
        void* loaded = openLibrary(
            "libpulse.so.0",
            lookUp("pa_threaded_mainloop_new", l.mainloopNew),
            lookUp("pa_threaded_mainloop_free", l.mainloopFree),
            lookUp("pa_threaded_mainloop_start", l.mainloopStart),
            lookUp("pa_threaded_mainloop_stop", l.mainloopStop),
            lookUp("pa_threaded_mainloop_lock", l.mainloopLock),
            lookUp("pa_threaded_mainloop_unlock", l.mainloopUnlock),
            lookUp("pa_threaded_mainloop_get_api", l.mainloopApi),
            lookUp("pa_context_new", l.contextNew),
            lookUp("pa_context_unref", l.contextUnref),
            lookUp("pa_context_set_state_callback", l.contextSetStateCallback),
            lookUp("pa_context_connect", l.contextConnect),
            lookUp("pa_context_disconnect", l.contextDisconnect),
            lookUp("pa_context_get_state", l.contextState),
            lookUp("pa_stream_new", l.streamNew),
            lookUp("pa_stream_unref", l.streamUnref),
            lookUp("pa_stream_set_state_callback", l.streamSetStateCallback),
            lookUp("pa_stream_set_underflow_callback", l.streamSetUnderflowCallback),
            lookUp("pa_stream_connect_playback", l.streamConnectPlayback),
            lookUp("pa_stream_disconnect", l.streamDisconnect),
            lookUp("pa_stream_get_state", l.streamState),
            lookUp("pa_stream_write", l.streamWrite),
            lookUp("pa_stream_cork", l.streamCork),
            lookUp("pa_operation_unref", l.operationUnref));
        return loaded != nullptr ? &l : nullptr;
    }();
    return library;
}

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pulse()->mainloopLock(loop_); }
    ~LoopLock() { pulse()->mainloopUnlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

}  // namespace

PulseAudio::PulseAudio(Clock& clock) : clock_(clock), timeline_(kRate, kMargin) {}

PulseAudio::~PulseAudio() {
    if (loop_ == nullptr) return;
    {
        LoopLock lock(loop_);
        dropConnection();
    }
    // The loop's thread only ever waits in poll, which stopping wakes, so this
    // returns at once whether the server answers or not.
    pulse()->mainloopStop(loop_);
    pulse()->mainloopFree(loop_);
}

PulseAudio::Status PulseAudio::status() {
    std::lock_guard lock(statusMutex_);
    return status_;
}

void PulseAudio::setStatus(Status status) {
    {
        std::lock_guard lock(statusMutex_);
        status_ = status;
    }
    statusChanged_.notify_all();
}

bool PulseAudio::startLoop() {
    if (loop_ != nullptr) return true;
    if (unavailable_) return false;
    const PulseLibrary* library = pulse();
    if (library != nullptr) loop_ = library->mainloopNew();
    if (loop_ != nullptr && library->mainloopStart(loop_) < 0) {
        library->mainloopFree(loop_);
        loop_ = nullptr;
    }
    unavailable_ = loop_ == nullptr;
    return !unavailable_;
}

// Called with the loop locked.
void PulseAudio::dropConnection() {
    const PulseLibrary* library = pulse();
    if (stream_ != nullptr) {
        library->streamSetStateCallback(stream_, nullptr, nullptr);
        library->streamSetUnderflowCallback(stream_, nullptr, nullptr);
        if (library->streamState(stream_) == PA_STREAM_READY) library->streamDisconnect(stream_);
        library->streamUnref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        library->contextSetStateCallback(context_, nullptr, nullptr);
        library->contextDisconnect(context_);
        library->contextUnref(context_);
        context_ = nullptr;
    }
    setStatus(Status::Closed);
}

// Asks libpulse for its server, wherever it looks for one (PULSE_SERVER, its
// client.conf files, the X11 root window, the runtime folder under
// PULSE_RUNTIME_PATH or XDG_RUNTIME_DIR or its fallback, the system-wide
// socket). It never starts a server of its own.
void PulseAudio::connect() {
    LoopLock lock(loop_);
    dropConnection();
    const PulseLibrary* library = pulse();
    context_ = library->contextNew(library->mainloopApi(loop_), "LEXIBOX");
    if (context_ == nullptr) {
        setStatus(Status::Failed);
        return;
    }
    setStatus(Status::Connecting);
    library->contextSetStateCallback(context_, onContextState, this);
    if (library->contextConnect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) setStatus(Status::Failed);
}

void PulseAudio::onContextState(pa_context* context, void* user) {
    auto* self = static_cast<PulseAudio*>(user);
    const PulseLibrary* library = pulse();
    switch (library->contextState(context)) {
    case PA_CONTEXT_READY: {
        pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kRate), 1};
        self->stream_ = library->streamNew(context, "tones", &sampleFormat, nullptr);
        if (self->stream_ == nullptr) {
            self->setStatus(Status::Failed);
            return;
        }
        library->streamSetStateCallback(self->stream_, onStreamState, self);
        library->streamSetUnderflowCallback(self->stream_, onUnderflow, self);
        // The server may hold as much as the game writes (a run's tones are
        // written whole, well ahead of being played), reads in short steps,
        // and starts as soon as a few milliseconds are there.
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = bytesFor(kServerLatency);
        attributes.prebuf = bytesFor(2ms);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        self->corked_ = true;
        self->drained_ = true;
        self->written_ = 0;
        self->timeline_.reset();
        if (library->streamConnectPlayback(self->stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0)
            self->setStatus(Status::Failed);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->setStatus(Status::Failed);
        break;
    default:
        break;
    }
}

void PulseAudio::onStreamState(pa_stream* stream, void* user) {
    auto* self = static_cast<PulseAudio*>(user);
    switch (pulse()->streamState(stream)) {
    case PA_STREAM_READY:
        self->setStatus(Status::Ready);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        self->setStatus(Status::Failed);
        break;
    default:
        break;
    }
}

// The server has played everything it was given. When that is the end of a
// run the stream is paused until the next one; a report that comes after the
// game has already handed in more is left alone.
void PulseAudio::onUnderflow(pa_stream*, void* user) {
    auto* self = static_cast<PulseAudio*>(user);
    if (self->clock_.now() < self->timeline_.timeAt(self->written_)) return;
    self->drained_ = true;
    self->setCorked(true);
}

// Called with the loop locked.
void PulseAudio::setCorked(bool corked) {
    if (corked == corked_) return;
    if (pa_operation* operation = pulse()->streamCork(stream_, corked ? 1 : 0, nullptr, nullptr))
        pulse()->operationUnref(operation);
    corked_ = corked;
}

bool PulseAudio::streaming() { return status() == Status::Ready; }

void PulseAudio::play(const ToneSegment& segment) {
    if (segment.end <= segment.start) return;
    if (!startLoop()) return;
    Status now = status();
    if (now == Status::Closed || now == Status::Failed) {
        connect();
        std::unique_lock lock(statusMutex_);
        statusChanged_.wait_for(lock, kConnectWait, [&] { return status_ != Status::Connecting; });
        now = status_;
    }
    if (now != Status::Ready) return;
    LoopLock lock(loop_);
    if (status() == Status::Ready && stream_ != nullptr) write(segment);
}

// Called with the loop locked.
void PulseAudio::write(const ToneSegment& segment) {
    std::optional<PlacedTone> tone = timeline_.place(segment, clock_.now(), DevicePosition{written_, !drained_});
    if (!tone) return;
    // The silence from what was written last up to the tone goes with it.
    buffer_.resize(static_cast<std::size_t>(tone->end - written_));
    timeline_.fill(buffer_.data(), written_, tone->end - written_);
    const PulseLibrary* library = pulse();
    if (library->streamWrite(stream_, buffer_.data(), buffer_.size() * sizeof(std::int16_t), nullptr, 0,
                             PA_SEEK_RELATIVE) < 0) {
        setStatus(Status::Failed);
        return;
    }
    written_ = tone->end;
    drained_ = false;
    setCorked(false);
}

}  // namespace lexibox
