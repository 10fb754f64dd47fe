#pragma once

#include <cstdint>

#include "console/clock.h"

namespace lexibox {

// The sample a time falls on, at `rate` samples a second, rounded to the
// nearest (halves away from zero). Whole numbers throughout, so equal times
// give equal samples wherever they come from and tones that abut on the clock
// abut in the stream. The whole seconds and the rest are scaled apart, which
// keeps every product far inside 64 bits for any time a clock can hold.
constexpr std::int64_t sampleAt(Nanos time, int rate) {
    constexpr std::int64_t kBillion = 1'000'000'000;
    const std::int64_t seconds = time.count() / kBillion;
    // Below a second, with the sign of the time, so its scaled value rounds
    // the same way the whole would.
    const std::int64_t rest = time.count() % kBillion * rate;
    const std::int64_t restSamples = rest >= 0 ? (rest + kBillion / 2) / kBillion : (rest - kBillion / 2) / kBillion;
    return seconds * rate + restSamples;
}

// The time at which a sample starts, at `rate` samples a second, cut to the
// nanosecond below (towards zero, for a sample before the origin).
constexpr Nanos timeAtSample(std::int64_t sample, int rate) {
    constexpr std::int64_t kBillion = 1'000'000'000;
    return Nanos(sample / rate * kBillion + sample % rate * kBillion / rate);
}

}  // namespace lexibox
