#pragma once

#include "console/clock.h"

namespace lexibox {

// The real clock: the steady clock for waits, the local time of day for seeding.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    Nanos now() override;
    void sleepUntil(Nanos when) override;
    double secondsSinceMidnight() override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace lexibox
