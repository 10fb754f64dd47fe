#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "console/devices.h"
#include "console/random.h"
#include "console/text_screen.h"

namespace lexibox::support {

// Time passes only when the game waits, and waits return at once.
class VirtualClock final : public Clock {
public:
    Nanos now() override { return now_; }
    void sleepUntil(Nanos when) override {
        if (when > now_) now_ = when;
        ++sleeps_;
    }
    double secondsSinceMidnight() override { return 12 * 3600.0 + now_.count() / 1e9; }
    void advance(Nanos by) { now_ += by; }
    int sleeps() const { return sleeps_; }

private:
    Nanos now_{0};
    int sleeps_ = 0;
};

// Raised when the game waits for a key that the script will never give, so a
// test that runs out of keys fails instead of hanging.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("the game waited for a key the script does not have") {}
};

// Keys typed by a script. A key arrives at its arrival time on the virtual
// clock (at once by default); waiting for one moves the clock on.
class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(VirtualClock& clock) : clock_(clock) {}

    void collect(std::deque<PcKey>& buffer, Nanos timeout) override;
    void expect(const KeyRequest& request, std::deque<PcKey>&) override { requests_.push_back(request); }

    // Each byte of the text as an ordinary key.
    ScriptedKeys& type(std::string_view text, Nanos arrival = Nanos{0});
    ScriptedKeys& key(int code, Nanos arrival = Nanos{0});
    ScriptedKeys& extended(int scanCode, Nanos arrival = Nanos{0});
    bool empty() const { return script_.empty(); }
    std::size_t pending() const { return script_.size(); }
    // How much virtual time the game may spend waiting with the script empty.
    void setIdleLimit(Nanos limit) { idleLimit_ = limit; }
    // What the screens said they waited for, in order.
    const std::vector<KeyRequest>& requests() const { return requests_; }

private:
    struct Scripted {
        PcKey key;
        Nanos arrival;
    };
    VirtualClock& clock_;
    std::deque<Scripted> script_;
    std::vector<KeyRequest> requests_;
    Nanos idle_{0};
    Nanos idleLimit_ = std::chrono::seconds(60);
};

// Remembers what the game showed: the count of updates, the last frame, bells.
class RecordingDisplay final : public Display {
public:
    void present(const TextScreen& screen) override {
        ++presents_;
        lastFrame_ = screen.shown();
        cursorVisible_ = screen.cursorVisible();
        if (keepFrames_) frames_.push_back(lastFrame_);
    }
    void ringBell() override { ++bells_; }

    int presents() const { return presents_; }
    int bells() const { return bells_; }
    const Page& lastFrame() const { return lastFrame_; }
    bool cursorWasVisible() const { return cursorVisible_; }
    void keepFrames(bool keep) { keepFrames_ = keep; }
    const std::vector<Page>& frames() const { return frames_; }

private:
    int presents_ = 0;
    int bells_ = 0;
    Page lastFrame_{};
    bool cursorVisible_ = false;
    bool keepFrames_ = false;
    std::vector<Page> frames_;
};

class RecordingAudio final : public AudioOut {
public:
    void play(const ToneSegment& segment) override { segments_.push_back(segment); }
    const std::vector<ToneSegment>& segments() const { return segments_; }
    void clear() { segments_.clear(); }

private:
    std::vector<ToneSegment> segments_;
};

// A scripted sequence of random numbers; it starts over when it runs out.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::vector<double> values = {0.0}) : values_(std::move(values)) {}
    void reseed(double) override { ++reseeds_; }
    double next() override {
        if (values_.empty()) return 0.0;
        return values_[position_++ % values_.size()];
    }
    void setValues(std::vector<double> values) {
        values_ = std::move(values);
        position_ = 0;
    }
    int reseeds() const { return reseeds_; }

private:
    std::vector<double> values_;
    std::size_t position_ = 0;
    int reseeds_ = 0;
};

// The value that makes floor(r * n) + 1 equal to k, for scripting dice and picks.
inline double pickValue(int k, int n) { return (k - 0.5) / n; }

}  // namespace lexibox::support
