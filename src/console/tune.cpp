#include "console/tune.h"

#include "console/ascii.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lexibox {

namespace {

constexpr int kLowestTempo = 32, kHighestTempo = 255;
constexpr int kShortestNote = 64;
constexpr int kHighestOctave = 6;
constexpr int kHighestNoteNumber = 84;
constexpr int kNoteNumberOfC4 = 49;
constexpr double kFrequencyOfC4 = 1046.502261;  // equal temperament, A at 440 Hz

constexpr double kNormal = 7.0 / 8.0, kLegato = 1.0, kStaccato = 3.0 / 4.0;

// Semitones above C of the note names A to G.
constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};

class TuneReader {
public:
    TuneReader(std::string_view tune, TuneState& state) : tune_(tune), state_(state) {}

    std::vector<TuneNote> read() {
        while (at_ < tune_.size()) command(asciiUpper(tune_[at_++]));
        return notes_;
    }

private:
    void skipBlanks() {
        while (at_ < tune_.size() && tune_[at_] == ' ') ++at_;
    }

    char peek() {
        skipBlanks();
        return at_ < tune_.size() ? asciiUpper(tune_[at_]) : '\0';
    }

    // A number is read whole even when far too large, so that none of its
    // digits is taken for something else; it is then out of every range.
    std::optional<int> number() {
        skipBlanks();
        if (at_ >= tune_.size() || !std::isdigit(static_cast<unsigned char>(tune_[at_]))) return std::nullopt;
        long value = 0;
        while (at_ < tune_.size() && std::isdigit(static_cast<unsigned char>(tune_[at_]))) {
            value = std::min(value * 10 + (tune_[at_] - '0'), 1000000L);
            ++at_;
        }
        return static_cast<int>(value);
    }

    static bool within(std::optional<int> value, int lowest, int highest) {
        return value && *value >= lowest && *value <= highest;
    }

    int lengthOrDefault(std::optional<int> length) const {
        return within(length, 1, kShortestNote) ? *length : state_.noteLength;
    }

    // Each dot adds half of what the one before it added, as in written music.
    double dots() {
        double factor = 1, added = 0.5;
        while (peek() == '.') {
            ++at_;
            factor += added;
            added /= 2;
        }
        return factor;
    }

    void sound(double frequency, int length) {
        double seconds = (4.0 / length) * (60.0 / state_.tempo) * dots();
        notes_.push_back(TuneNote{frequency, seconds, frequency > 0 ? seconds * state_.articulation : 0});
    }

    void note(char name) {
        int semitone = kSemitones[name - 'A'];
        char accidental = peek();
        if (accidental == '#' || accidental == '+') {
            ++semitone;
            ++at_;
        } else if (accidental == '-') {
            --semitone;
            ++at_;
        }
        int length = lengthOrDefault(number());
        sound(noteFrequency(state_.octave * 12 + semitone + 1), length);
    }

    void articulation() {
        switch (peek()) {
            case 'N': state_.articulation = kNormal; break;
            case 'L': state_.articulation = kLegato; break;
            case 'S': state_.articulation = kStaccato; break;
            case 'F':
            case 'B': break;  // the game always plays in the foreground
            default: return;
        }
        ++at_;
    }

    void command(char c) {
        switch (c) {
            case 'T':
                if (auto tempo = number(); within(tempo, kLowestTempo, kHighestTempo)) state_.tempo = *tempo;
                break;
            case 'L':
                if (auto length = number(); within(length, 1, kShortestNote)) state_.noteLength = *length;
                break;
            case 'O':
                if (auto octave = number(); within(octave, 0, kHighestOctave)) state_.octave = *octave;
                break;
            case '<': state_.octave = std::max(state_.octave - 1, 0); break;
            case '>': state_.octave = std::min(state_.octave + 1, kHighestOctave); break;
            case 'N':
                if (auto noteNumber = number(); within(noteNumber, 0, kHighestNoteNumber))
                    sound(*noteNumber == 0 ? 0 : noteFrequency(*noteNumber), state_.noteLength);
                break;
            case 'P':
            case 'R': sound(0, lengthOrDefault(number())); break;
            case 'M': articulation(); break;
            default:
                if (c >= 'A' && c <= 'G') note(c);
                break;
        }
    }

    std::string_view tune_;
    TuneState& state_;
    std::size_t at_ = 0;
    std::vector<TuneNote> notes_;
};

}  // namespace

double noteFrequency(int noteNumber) {
    return std::round(kFrequencyOfC4 * std::pow(2.0, (noteNumber - kNoteNumberOfC4) / 12.0));
}

std::vector<TuneNote> readTune(std::string_view tune, TuneState& state) { return TuneReader(tune, state).read(); }

}  // namespace lexibox
