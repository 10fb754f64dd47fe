#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "console/devices.h"

namespace lexibox {

inline constexpr std::int16_t kSquareAmplitude = 6000;

// Where a sound device stands when a tone is handed to it.
struct DevicePosition {
    // The first sample the device has not taken yet: nothing before it can
    // change any more.
    std::int64_t taken = 0;
    // Whether the device still has samples of the last run to play.
    bool sounding = false;
};

// A tone as samples of the stream, [start, end), and where in its wave it
// starts, counted in half periods: 0 is the top of the wave.
struct PlacedTone {
    double frequency = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    double phase = 0;
    bool operator==(const PlacedTone&) const = default;
};

// The Speaker's tones, timed on the game's clock, as samples of one stream at
// `rate` samples a second. Both sound back ends put their tones through it and
// only carry its samples to their device.
//
// A run of tones is tied to the stream at its start: the clock time of its
// first tone falls on the sample the margin ahead of whatever the device has
// been given, and every later tone of the run is placed from that one tie, in
// whole samples, so tones that abut on the clock abut sample for sample and a
// rest between two notes keeps its length. A tone joins the run while the
// device still plays it and the game is no later than half the margin;
// otherwise it starts a new run, whole even when it was handed in late. The
// wave runs on from one tone to the next without a gap, so a hand-over leaves
// no short pulse, and starts at its top after a silence.
//
// Not thread-safe: a back end whose device reads on a thread of its own holds
// its lock around every call.
class ToneTimeline {
public:
    ToneTimeline(int rate, Nanos margin);

    // Places a tone handed in at `now`; nothing when none of it is left to play.
    std::optional<PlacedTone> place(const ToneSegment& segment, Nanos now, DevicePosition device);

    // Writes `count` samples of the stream from sample `first` on: the tones
    // placed there, silence elsewhere. Samples before `first` are done with
    // and their tones forgotten, so the calls go forward through the stream.
    void fill(std::int16_t* samples, std::int64_t first, std::int64_t count);

    // One past the last sample placed.
    std::int64_t end() const { return end_; }
    // The clock time a sample of the current run stands for.
    Nanos timeAt(std::int64_t sample) const;

    // Starts over on a fresh stream, whose samples count from 0.
    void reset();

    int rate() const { return rate_; }

private:
    int rate_;
    Nanos margin_;
    std::int64_t marginSamples_;

    bool inRun_ = false;
    Nanos anchorTime_{0};  // a clock time of the run and the sample it falls on
    std::int64_t anchorSample_ = 0;
    Nanos lastEndTime_{0};
    std::int64_t end_ = 0;
    std::optional<PlacedTone> last_;
    std::deque<PlacedTone> queue_;
};

}  // namespace lexibox
