#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "console/clock.h"
#include "console/devices.h"
#include "console/text_screen.h"

namespace lexibox {

// The browser page's devices. Each hands its work to the page's script
// (lexibox_page.js); the game's blocking waits become awaited promises there,
// so the page keeps painting, taking keys and sounding while the game waits.

// Paints the page on view into the canvas; the script repaints only the cells
// that differ from what it painted last.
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

// The keys of the browser's keyboard events that are not typed characters,
// by the event's key name ("Shift+" before it where Shift makes another PC
// key of it, "Control+" for the one Ctrl chord the game takes), and the PC key
// each is. The page's script reads its key table from here.
struct PageNamedKey {
    const char* name;
    PcKey key;
};
std::span<const PageNamedKey> pageNamedKeys();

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

// The game's time on the page's sound time line (page_audio.js), from when the
// game started. It is the page's own time (performance.now) but while a run
// of tones sounds: then a pause that ends late ends, on this clock, at its
// place on the run's time line, so nothing placed after it moves.
class PageClock final : public Clock {
public:
    PageClock();
    Nanos now() override;
    void sleepUntil(Nanos when) override;
    double secondsSinceMidnight() override;

    // Where the clock's time line starts on the script's game time.
    double originMilliseconds() const { return startMilliseconds_; }

private:
    double startMilliseconds_;
};

// Square waves on WebAudio's clock, each run of tones placed from the run's
// start. Before the first key or touch (when browsers allow no sound yet) or
// without WebAudio, nothing is heard and the Speaker's waits on the clock keep
// the timing.
class PageAudio final : public AudioOut {
public:
    explicit PageAudio(const PageClock& clock) : clock_(clock) {}
    void play(const ToneSegment& segment) override;

private:
    const PageClock& clock_;
};

}  // namespace lexibox
