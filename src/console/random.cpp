#include "console/random.h"

#include <cmath>
#include <cstring>

namespace lexibox {

SystemRandom::SystemRandom() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    engine_.seed(seed);
}

void SystemRandom::reseed(double secondsSinceMidnight) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &secondsSinceMidnight, sizeof bits);
    std::seed_seq seed{static_cast<std::uint32_t>(engine_()), static_cast<std::uint32_t>(engine_() >> 32),
                       static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    engine_.seed(seed);
}

double SystemRandom::next() {
    // The top 53 bits give every double of [0, 1) an equal chance, and never 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace lexibox
