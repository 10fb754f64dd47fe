#pragma once

#include <cmath>
#include <cstdint>

namespace lexibox {

inline constexpr std::int16_t kSquareAmplitude = 6000;

// A square wave whose phase, counted in half periods, runs on from one call to
// the next: a tone that follows another without a gap picks up the wave where
// the last one left it, so the hand-over leaves no short pulse behind, and a
// run of equal tones is one unbroken wave. A tone after silence starts from a
// phase of 0, at the top of its wave.
class SquareWave {
public:
    void restart() { phase_ = 0; }

    void fill(std::int16_t* samples, std::int64_t count, double frequency, int rate) {
        const double step = 2.0 * frequency / rate;
        for (std::int64_t i = 0; i < count; ++i) {
            // Counted from the start of the call rather than summed sample by
            // sample, so rounding never builds up over a long tone.
            auto halfPeriod = static_cast<std::int64_t>(std::floor(phase_ + static_cast<double>(i) * step));
            samples[i] = halfPeriod % 2 == 0 ? kSquareAmplitude : static_cast<std::int16_t>(-kSquareAmplitude);
        }
        phase_ = std::fmod(phase_ + static_cast<double>(count) * step, 2.0);
    }

private:
    double phase_ = 0;
};

}  // namespace lexibox
