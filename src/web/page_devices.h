#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/clock.h"
#include "console/devices.h"
#include "console/random.h"
#include "console/text_screen.h"

namespace lexibox {

// The browser page's devices. Each hands its work to the page's script
// (lexibox_page.js); the game's blocking waits become awaited promises there,
// so the page keeps painting, taking keys and sounding while the game waits.

// Paints the page on view into the canvas; the script repaints only the cells
// that differ from what it painted last.
// The numbers a page under test fixes, so that its game can be compared with
// the same game on the terminal build; they start over when they run out.
class PageRandom final : public Random {
public:
    explicit PageRandom(std::vector<double> values) : values_(std::move(values)) {}
    void reseed(double) override {}
    double next() override { return values_.empty() ? 0.0 : values_[position_++ % values_.size()]; }

private:
    std::vector<double> values_;
    std::size_t position_ = 0;
};

class PageDisplay final : public Display {
public:
    void present(const TextScreen& screen) override;
    void ringBell() override;

private:
    std::uint64_t lastChange_ = ~std::uint64_t{0};
    std::array<std::uint16_t, kRows * kColumns> cells_{};
    std::array<int, 3> cursor_{};
    bool firstPresent_ = true;
};

// Keyboard events of the page, already turned into PC keys by the script.
class PageKeys final : public KeySource {
public:
    void collect(std::deque<PcKey>& buffer, Nanos timeout) override;
    // Hands what the screen asks for to the page, whose key pad shows just
    // those keys and whose reader says what happened.
    void expect(const KeyRequest& request, std::deque<PcKey>& unread) override;

private:
    static constexpr double kQuietAfterMilliseconds = 1000;
    static constexpr double kQuietRestMilliseconds = 100;
    double quietSince_ = 0;
};

// Square waves on WebAudio's clock. Before the first key (when browsers allow
// no sound yet) or without WebAudio, nothing is heard and the Speaker's waits
// on the clock keep the timing.
// The page's monotonic time, from when the game started.
class PageClock final : public Clock {
public:
    PageClock();
    Nanos now() override;
    void sleepUntil(Nanos when) override;
    double secondsSinceMidnight() override;

    // Where the clock's time line starts on the page's own (performance.now).
    double originMilliseconds() const { return startMilliseconds_; }

private:
    double startMilliseconds_;
};

class PageAudio final : public AudioOut {
public:
    explicit PageAudio(const PageClock& clock) : clock_(clock) {}
    void play(const ToneSegment& segment) override;

private:
    const PageClock& clock_;
};

}  // namespace lexibox
