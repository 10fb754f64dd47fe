#include "console/steady_clock.h"

#include <ctime>
#include <thread>

namespace lexibox {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

Nanos SteadyClock::now() {
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now() - start_);
}

void SteadyClock::sleepUntil(Nanos when) { std::this_thread::sleep_until(start_ + when); }

double SteadyClock::secondsSinceMidnight() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace lexibox
