#pragma once

#include <string_view>
#include <vector>

namespace lexibox {

// What a tune leaves behind for the next one: tempo in quarter notes a minute,
// the default note length (4 is a quarter note), the octave and the part of
// each note that sounds.
struct TuneState {
    int tempo = 120;
    int noteLength = 4;
    int octave = 4;
    double articulation = 7.0 / 8.0;
};

// One note or pause of a tune; a pause has frequency 0 and no sounding part.
struct TuneNote {
    double frequency = 0;
    double seconds = 0;
    double soundingSeconds = 0;
    bool operator==(const TuneNote&) const = default;
};

// Reads a tune in the classic PC music notation, updating `state` as its
// commands go. Whatever cannot be read is skipped.
std::vector<TuneNote> readTune(std::string_view tune, TuneState& state);

// The pitch of note number 1-84 (1 is C of octave 0, 49 is C of octave 4 at
// 1047 Hz), in whole hertz as the speaker's timer would play it.
double noteFrequency(int noteNumber);

}  // namespace lexibox
