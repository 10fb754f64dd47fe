#pragma once

#include <cstdint>
#include <random>
#include <vector>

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

// A scripted sequence, for tests; it starts over when it runs out.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::vector<double> values = {0.0}) : values_(std::move(values)) {}
    void reseed(double) override { ++reseeds_; }
    double next() override;
    void setValues(std::vector<double> values) { values_ = std::move(values); position_ = 0; }
    int reseeds() const { return reseeds_; }

private:
    std::vector<double> values_;
    std::size_t position_ = 0;
    int reseeds_ = 0;
};

// The value that makes floor(r * n) + 1 equal to k, for scripting dice and picks.
inline double pickValue(int k, int n) { return (k - 0.5) / n; }

}  // namespace lexibox
