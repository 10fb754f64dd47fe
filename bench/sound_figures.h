#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lexibox::bench {

// The game with sound effects on, playing into a PulseAudio server the
// benchmark starts for itself (a null sink in a temporary folder).
struct SoundFigures {
    std::string problem;  // empty when the figures were taken
    double idlePercent = 0;
    double idleSeconds = 0;
    long peakKiB = 0;
    std::vector<double> latencies;  // R at the menu to the first sample at the sink's monitor, in ms
};

SoundFigures measureSound(const std::string& program, const std::filesystem::path& puzzleFolder);

// Prints the figures as rows of the benchmark's table; `quietPercent` is the
// idle figure of the game without a device, which the one with a device is
// measured against.
void printSoundFigures(const SoundFigures& figures, double quietPercent);

}  // namespace lexibox::bench
