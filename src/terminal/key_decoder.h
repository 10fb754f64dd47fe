#pragma once

#include <cstddef>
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
// kbs, kent, ka1, ka3, kb2, kc1, kc3, kfnd and kslt, and the modified cursor
// and editing keys' names such as kLFT and the extended kLFT5, which ncurses
// reads unless use_extended_names(FALSE) came before setupterm): call only
// while a description is loaded (loadTerminfo). A key under Shift, Ctrl or
// Alt is the key itself.
std::vector<KeySequence> terminfoKeySequences();

// Turns the bytes a terminal sends into PC keys: UTF-8 characters through the
// code page (a character off the code page is the unknown key), the
// terminal's own key sequences, the common xterm, VT220, rxvt and Linux
// console sequences (CSI and SS3, with modifiers, ~ forms, the Linux console's
// ESC [ [ A function keys), and Esc. An Esc and the key after it are one Alt
// chord only when they arrived together (within kChordWindow of each other);
// keys that arrived apart stay apart however late they are read. Pure: no
// terminal, no clock of its own; every time is passed in.
//
// The bytes of one sequence arrive together: each less than kChordWindow
// behind the one before it. A byte that comes later starts afresh, and what
// was held before it counts as the keys it is: a lone Esc is Esc, Esc [ is
// Alt+[, an unfinished sequence the unknown key. Reports that are no key (a
// focus change, a bracketed paste's markers, a mouse or cursor report) give
// nothing. Of the terminal's own sequences only those that begin with Esc
// count: a single byte is always the character it is, whatever the
// description says, so Backspace stays Backspace as both DEL and BS.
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
    // held Esc or sequence start once `now` is kChordWindow past the arrival of
    // its last byte. A take promises that nothing which arrived before `now`
    // is still to be fed.
    void take(Nanos now, std::vector<DecodedInput>& out);
    // When what is held will settle, if anything is held.
    std::optional<Nanos> settlesAt() const;
    // How many bytes are held for the rest of their sequence: never more than
    // one sequence's worth, and none once settled.
    std::size_t heldBytes() const { return bytes_.size(); }

    // The longest sequence read as one key; a longer one is the unknown key,
    // and the rest of it is dropped.
    static constexpr std::size_t kLongestSequence = 32;

private:
    void decode(bool settled);

    std::vector<KeySequence> own_;  // the terminal's own sequences that begin with Esc
    std::string bytes_;          // held, not yet a whole key
    std::vector<Nanos> arrivals_;  // one for each held byte
    std::vector<DecodedInput> ready_;
    Nanos lastArrival_{0};
    Nanos lastConsumed_{0};  // arrival of the last byte decoded
    bool skipping_ = false;  // inside a sequence too long to read, dropping the rest of it
};

}  // namespace lexibox
