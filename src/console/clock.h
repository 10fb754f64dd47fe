#pragma once

#include <chrono>

namespace lexibox {

using Nanos = std::chrono::nanoseconds;

// The PC timer ticks 18.2 times a second; tone lengths and timed waits count in ticks.
inline constexpr double kTicksPerSecond = 18.2;

inline Nanos ticksToDuration(double ticks) {
    return Nanos(static_cast<long long>(ticks / kTicksPerSecond * 1e9 + 0.5));
}

// Monotonic time since the clock started, a way to wait, and the time of day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() = 0;
    virtual void sleepUntil(Nanos when) = 0;
    virtual double secondsSinceMidnight() = 0;
};

}  // namespace lexibox
