#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"    // Nanos
#include "console/devices.h"  // PcKey

namespace lexibox {

// One thing the terminal's bytes mean to the game.
struct DecodedInput {
    enum class Kind { Key, Suspend };  // Suspend: Ctrl-Z. Ctrl-C is an ordinary Key (code 3): the keyboard ends the game on it.
    Kind kind = Kind::Key;
    PcKey key{};
    bool operator==(const DecodedInput&) const = default;
};

// A byte sequence a terminal sends for one key, and the PC key it is.
struct KeySequence {
    std::string bytes;
    PcKey key;
};

// The sequences the loaded terminfo description gives for its keys (kcuu1,
// kcud1, kcub1, kcuf1, khome, kend, kich1, kdch1, kpp, knp, kf1-kf12, kcbt,
// kbs, kent, ka1, ka3, kb2, kc1, kc3, and the modified cursor keys' extended
// names such as kLFT5): call only after setupterm.
std::vector<KeySequence> terminfoKeySequences();

// Turns the bytes a terminal sends into PC keys: UTF-8 characters through the
// code page (a character off the code page is the unknown key), the
// terminal's own key sequences, the common xterm, VT220, rxvt and Linux
// console sequences (CSI and SS3, with modifiers, ~ forms, the Linux console's
// ESC [ [ A function keys), and Esc. An Esc and the key after it are one Alt
// chord only when they arrived together (within kChordWindow of each other);
// keys that arrived apart stay apart however late they are read. Pure: no
// terminal, no clock of its own; every time is passed in.
class KeyDecoder {
public:
    // How close behind an Esc a key must arrive to make an Alt chord with it,
    // and how long an incomplete sequence is held before its bytes count as
    // the keys they are.
    static constexpr Nanos kChordWindow = std::chrono::milliseconds(25);

    explicit KeyDecoder(std::vector<KeySequence> terminalKeys = {});

    // Bytes that came in at `arrival` (times never go backwards).
    void feed(std::string_view bytes, Nanos arrival);
    // Appends everything decoded that is settled at `now`: complete keys, and a
    // held Esc or sequence start once `now` is kChordWindow past its arrival.
    void take(Nanos now, std::vector<DecodedInput>& out);
    // When what is held will settle, if anything is held.
    std::optional<Nanos> settlesAt() const;

private:
    struct Byte {
        unsigned char value;
        Nanos arrival;
    };
    enum class Step { Taken, Wait };
    Step takeOne(Nanos now, std::vector<DecodedInput>& out);
    Step takeEscape(Nanos now, std::vector<DecodedInput>& out);
    Step takeCharacter(std::size_t at, bool mayGrow, bool alt, std::vector<DecodedInput>& out, std::size_t& used);

    std::vector<KeySequence> sequences_;
    std::deque<Byte> held_;
};

}  // namespace lexibox
