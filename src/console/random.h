#pragma once

#include <cstdint>
#include <random>

namespace lexibox {

// Uniform numbers in [0, 1). The game "re-seeds from the time of day" before
// every pick and roll; that only stirs the time into the generator.
class Random {
public:
    virtual ~Random() = default;
    virtual void reseed(double secondsSinceMidnight) = 0;
    virtual double next() = 0;
};

// One generator seeded once from system entropy. Re-seeding mixes the time
// into its state, so two rolls in the same second never repeat each other.
class SystemRandom final : public Random {
public:
    SystemRandom();
    void reseed(double secondsSinceMidnight) override;
    double next() override;

private:
    std::mt19937_64 engine_;
};

}  // namespace lexibox
