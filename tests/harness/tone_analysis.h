#pragma once

// Recorded square waves judged on their sample positions alone: where sound
// starts and stops, each tone's pitch, and where one tone hands over to the
// next. The game's waves carry their phase from one tone to the next, so a
// hand-over is found where the phase lines of the two pitches meet.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace lexibox::support {

using Samples = std::vector<std::int16_t>;

struct Stretch {
    std::int64_t start;
    std::int64_t end;  // one past the last sounding sample
};

struct Tone {
    double frequency;
    double seconds;
};

inline double tickSeconds(double ticks) { return ticks / 18.2; }

// Stretches of sound between silences.
inline std::vector<Stretch> soundingStretches(const Samples& samples) {
    std::vector<Stretch> stretches;
    std::int64_t start = -1;
    const auto size = static_cast<std::int64_t>(samples.size());
    for (std::int64_t i = 0; i <= size; ++i) {
        bool sounding = i < size && samples[static_cast<std::size_t>(i)] != 0;
        if (sounding && start < 0) start = i;
        if (!sounding && start >= 0) {
            stretches.push_back({start, i});
            start = -1;
        }
    }
    return stretches;
}

// Tones of one pitch that follow each other make one unbroken wave.
inline std::vector<Tone> joined(const std::vector<Tone>& tones) {
    std::vector<Tone> result;
    for (const Tone& tone : tones) {
        if (!result.empty() && result.back().frequency == tone.frequency)
            result.back().seconds += tone.seconds;
        else
            result.push_back(tone);
    }
    return result;
}

inline std::string describe(const std::vector<Tone>& tones) {
    std::string text;
    for (const Tone& tone : tones) {
        text += (text.empty() ? "" : ", ") + std::to_string(static_cast<int>(tone.frequency)) + " Hz for " +
                std::to_string(static_cast<int>(std::lround(tone.seconds * 1000))) + " ms";
    }
    return text;
}

namespace detail {

// The count of sign changes against position, fitted as a straight line
// (count = offset + slope * position) over the changes in [from, to).
struct PhaseLine {
    double offset = 0;
    double slope = 0;
    int points = 0;
};

inline PhaseLine fitPhase(const std::vector<std::int64_t>& changes, std::int64_t from, std::int64_t to) {
    double n = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (changes[k] < from || changes[k] >= to) continue;
        double x = static_cast<double>(changes[k] - from), y = static_cast<double>(k);
        n += 1;
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
    }
    PhaseLine line;
    line.points = static_cast<int>(n);
    if (n < 3) return line;
    line.slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    // Back to absolute positions.
    line.offset = (sumY - line.slope * sumX) / n - line.slope * static_cast<double>(from);
    return line;
}

}  // namespace detail

// Checks one stretch against the tones it should hold, back to back: the
// first starts at the top of its wave (a full first half period, so nothing
// of it was cut), each pitch within 1 Hz and each length within 1 ms.
inline void expectTones(const Samples& samples, Stretch stretch, const std::vector<Tone>& expected, int rate) {
    const std::vector<Tone> tones = joined(expected);
    SCOPED_TRACE("the run " + describe(tones));
    std::vector<std::int64_t> changes;
    auto sign = [&](std::int64_t i) { return samples[static_cast<std::size_t>(i)] > 0; };
    for (std::int64_t i = stretch.start + 1; i < stretch.end; ++i) {
        if (sign(i) != sign(i - 1)) changes.push_back(i);
    }
    ASSERT_FALSE(changes.empty());
    const double firstHalfPeriod = rate / (2.0 * tones[0].frequency);
    EXPECT_NEAR(static_cast<double>(changes[0] - stretch.start), firstHalfPeriod, 2.0)
        << "the first half period of the run is not whole: its start was cut";

    // The due hand-overs, then the changes well clear of them to fit each pitch.
    std::vector<std::int64_t> due = {stretch.start};
    double elapsed = 0;
    for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
        elapsed += tones[i].seconds;
        due.push_back(stretch.start + std::llround(elapsed * rate));
    }
    due.push_back(stretch.end);
    const std::int64_t guard = rate / 500;
    std::vector<detail::PhaseLine> lines;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        lines.push_back(detail::fitPhase(changes, due[i] + (i > 0 ? guard : 0),
                                         due[i + 1] - (i + 1 < tones.size() ? guard : 0)));
    }
    std::vector<double> found = {static_cast<double>(stretch.start)};
    for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
        double meet = (lines[i + 1].offset - lines[i].offset) / (lines[i].slope - lines[i + 1].slope);
        found.push_back(meet);
    }
    found.push_back(static_cast<double>(stretch.end));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i) + " of " + std::to_string(tones[i].frequency) + " Hz");
        ASSERT_GE(lines[i].points, 3) << "too few half periods to judge";
        EXPECT_NEAR(lines[i].slope * rate / 2.0, tones[i].frequency, 1.0);
        EXPECT_NEAR(found[i + 1] - found[i], tones[i].seconds * rate, rate / 1000.0);
    }
}

// Checks a whole recording: exactly the runs expected, in order, each without
// a gap.
inline void expectRuns(const Samples& samples, const std::vector<std::vector<Tone>>& runs, int rate) {
    std::vector<Stretch> stretches = soundingStretches(samples);
    std::string heard;
    for (const Stretch& stretch : stretches) {
        heard += " " + std::to_string((stretch.end - stretch.start) * 1000 / rate) + " ms at " +
                 std::to_string(stretch.start * 1000 / rate) + ";";
    }
    ASSERT_EQ(stretches.size(), runs.size()) << "sounding stretches heard (length at start):" << heard;
    for (std::size_t i = 0; i < runs.size(); ++i) expectTones(samples, stretches[i], runs[i], rate);
}

}  // namespace lexibox::support
