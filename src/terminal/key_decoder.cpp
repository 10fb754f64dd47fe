#include "terminal/key_decoder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "terminal/key_decoding.h"

// term.h defines macros with everyday names, so it comes last.
#include <curses.h>
#include <term.h>

namespace lexibox {

namespace {

constexpr unsigned char kEscape = 27;
constexpr char32_t kBreakCode = 3;     // Ctrl-C
constexpr char32_t kSuspendCode = 26;  // Ctrl-Z

PcKey extendedKey(int scanCode) { return PcKey{scanCode, true}; }

std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// The PC key of a CSI or SS3 sequence's final byte, for the letter forms.
std::optional<PcKey> letterKey(unsigned char final) {
    switch (final) {
        case 'A': case 'a': return extendedKey(scan::Up);
        case 'B': case 'b': return extendedKey(scan::Down);
        case 'C': case 'c': return extendedKey(scan::Right);
        case 'D': case 'd': return extendedKey(scan::Left);
        case 'H': return extendedKey(scan::Home);
        case 'F': return extendedKey(scan::End);
        case 'E': return extendedKey(76);  // keypad 5
        case 'Z': return extendedKey(15);  // Shift-Tab
        default: return std::nullopt;
    }
}

// The PC key of a CSI number ~ sequence (rxvt ends the modified ones in $, ^ or @).
std::optional<PcKey> numberKey(int number) {
    switch (number) {
        case 1: case 7: return extendedKey(scan::Home);
        case 2: return extendedKey(scan::Insert);
        case 3: return extendedKey(scan::Delete);
        case 4: case 8: return extendedKey(scan::End);
        case 5: return extendedKey(scan::PageUp);
        case 6: return extendedKey(scan::PageDown);
        case 11: case 12: case 13: case 14: case 15: return extendedKey(scan::F1 + number - 11);
        case 17: case 18: case 19: case 20: case 21: return extendedKey(scan::F1 + 5 + number - 17);
        case 23: return extendedKey(scan::F11);
        case 24: return extendedKey(scan::F12);
        default: return std::nullopt;
    }
}

enum class Parse { Complete, Incomplete, Invalid };

struct Parsed {
    Parse state = Parse::Invalid;
    std::size_t length = 0;  // bytes after the Esc
    PcKey key{scan::Unknown, true};
};

// A CSI or SS3 sequence in `after`, the bytes behind an Esc.
Parsed parseSequence(const std::string& after) {
    Parsed parsed;
    if (after.empty() || (after[0] != '[' && after[0] != 'O')) return parsed;
    const bool ss3 = after[0] == 'O';
    if (after.size() == 1) return Parsed{Parse::Incomplete};
    if (!ss3 && after[1] == '[') {
        // The Linux console's function keys: ESC [ [ A to E.
        if (after.size() == 2) return Parsed{Parse::Incomplete};
        auto letter = static_cast<unsigned char>(after[2]);
        if (letter >= 'A' && letter <= 'E') return Parsed{Parse::Complete, 3, extendedKey(scan::F1 + letter - 'A')};
        return Parsed{Parse::Complete, 3};
    }
    std::size_t at = 1;
    int first = -1;
    while (at < after.size()) {
        auto byte = static_cast<unsigned char>(after[at]);
        if (byte >= '0' && byte <= '9') {
            if (first < 0) first = 0;
            if (first < 1000) first = first * 10 + (byte - '0');
            ++at;
            continue;
        }
        if (byte == ';') {
            // Only the first number names the key; the rest are modifiers.
            ++at;
            while (at < after.size() && ((after[at] >= '0' && after[at] <= '9') || after[at] == ';')) ++at;
            continue;
        }
        break;
    }
    while (at < after.size() && static_cast<unsigned char>(after[at]) >= 0x20 &&
           static_cast<unsigned char>(after[at]) <= 0x2F) {
        ++at;
    }
    if (at >= after.size()) return Parsed{Parse::Incomplete};
    auto final = static_cast<unsigned char>(after[at]);
    if (final < 0x40 || final > 0x7E) {
        if (final == '$' || final == '^' || final == '@') {
        } else {
            return Parsed{Parse::Invalid};
        }
    }
    Parsed complete{Parse::Complete, at + 1};
    std::optional<PcKey> key;
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        key = numberKey(first);
    } else if (ss3 && final >= 'P' && final <= 'S') {
        key = extendedKey(scan::F1 + final - 'P');
    } else if (ss3 && final == 'M') {
        key = PcKey{key::kEnter, false};
    } else {
        key = letterKey(final);
    }
    if (key) complete.key = *key;
    return complete;
}

// The length of the UTF-8 character that starts with `lead`, or 0 when no
// character starts with it.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::vector<KeySequence> terminfoKeySequences() {
    static const std::pair<const char*, PcKey> kNamed[] = {
        {"kcuu1", extendedKey(scan::Up)},      {"kcud1", extendedKey(scan::Down)},
        {"kcub1", extendedKey(scan::Left)},    {"kcuf1", extendedKey(scan::Right)},
        {"khome", extendedKey(scan::Home)},    {"kend", extendedKey(scan::End)},
        {"kich1", extendedKey(scan::Insert)},  {"kdch1", extendedKey(scan::Delete)},
        {"kpp", extendedKey(scan::PageUp)},    {"knp", extendedKey(scan::PageDown)},
        {"kf1", extendedKey(59)},  {"kf2", extendedKey(60)},  {"kf3", extendedKey(61)},  {"kf4", extendedKey(62)},
        {"kf5", extendedKey(63)},  {"kf6", extendedKey(64)},  {"kf7", extendedKey(65)},  {"kf8", extendedKey(66)},
        {"kf9", extendedKey(67)},  {"kf10", extendedKey(68)}, {"kf11", extendedKey(scan::F11)},
        {"kf12", extendedKey(scan::F12)},      {"kcbt", extendedKey(15)},
        {"kbs", PcKey{key::kBackspace, false}}, {"kent", PcKey{key::kEnter, false}},
        {"ka1", extendedKey(scan::Home)},      {"ka3", extendedKey(scan::PageUp)},
        {"kb2", extendedKey(76)},              {"kc1", extendedKey(scan::End)},
        {"kc3", extendedKey(scan::PageDown)},
    };
    static const std::pair<const char*, int> kModified[] = {
        {"kUP", scan::Up},     {"kDN", scan::Down},   {"kLFT", scan::Left},  {"kRIT", scan::Right},
        {"kHOM", scan::Home},  {"kEND", scan::End},   {"kIC", scan::Insert}, {"kDC", scan::Delete},
        {"kPRV", scan::PageUp}, {"kNXT", scan::PageDown},
    };
    std::vector<KeySequence> sequences;
    for (const auto& [name, key] : kNamed) {
        if (std::string bytes = capability(name); !bytes.empty()) sequences.push_back({bytes, key});
    }
    for (const auto& [name, code] : kModified) {
        for (const char* suffix : {"", "2", "3", "4", "5", "6", "7"}) {
            if (std::string bytes = capability((std::string(name) + suffix).c_str()); !bytes.empty()) {
                sequences.push_back({bytes, extendedKey(code)});
            }
        }
    }
    return sequences;
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> terminalKeys) : sequences_(std::move(terminalKeys)) {
    // Only sequences that start with Esc need matching; single characters
    // such as kbs decode as the characters they are.
    std::erase_if(sequences_, [](const KeySequence& sequence) {
        return sequence.bytes.size() < 2 || static_cast<unsigned char>(sequence.bytes[0]) != kEscape;
    });
}

void KeyDecoder::feed(std::string_view bytes, Nanos arrival) {
    for (char byte : bytes) held_.push_back(Byte{static_cast<unsigned char>(byte), arrival});
}

std::optional<Nanos> KeyDecoder::settlesAt() const {
    if (held_.empty()) return std::nullopt;
    return held_.front().arrival + kChordWindow;
}

void KeyDecoder::take(Nanos now, std::vector<DecodedInput>& out) {
    while (!held_.empty() && takeOne(now, out) == Step::Taken) {
    }
}

KeyDecoder::Step KeyDecoder::takeOne(Nanos now, std::vector<DecodedInput>& out) {
    if (held_.front().value == kEscape) return takeEscape(now, out);
    std::size_t used = 0;
    Step step = takeCharacter(0, now < held_.front().arrival + kChordWindow, false, out, used);
    if (step == Step::Taken) held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(used));
    return step;
}

// A character at `at`: its key (as an Alt chord when `alt`), or a wait while
// it is incomplete and more of it may still come.
KeyDecoder::Step KeyDecoder::takeCharacter(std::size_t at, bool mayGrow, bool alt, std::vector<DecodedInput>& out,
                                           std::size_t& used) {
    const Byte lead = held_[at];
    std::size_t length = utf8Length(lead.value);
    char32_t character = lead.value;
    bool valid = length > 0;
    if (length > 1) {
        character = lead.value & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length && valid; ++k) {
            if (at + k >= held_.size()) {
                if (mayGrow) return Step::Wait;
                valid = false;
                break;
            }
            unsigned char next = held_[at + k].value;
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            character = (character << 6) | (next & 0x3F);
        }
    }
    if (!valid) {
        used = at + 1;
        out.push_back(DecodedInput{DecodedInput::Kind::Key, extendedKey(scan::Unknown)});
        return Step::Taken;
    }
    used = at + length;
    if (alt) {
        out.push_back(DecodedInput{DecodedInput::Kind::Key, decodeAltChord(character)});
        return Step::Taken;
    }
    const DecodedCharacter decoded = decodeCharacter(character);
    if (decoded.meaning == DecodedCharacter::Meaning::Suspend) out.push_back(DecodedInput{DecodedInput::Kind::Suspend, {}});
    if (decoded.meaning == DecodedCharacter::Meaning::Key) out.push_back(DecodedInput{DecodedInput::Kind::Key, decoded.key});
    return Step::Taken;
}

KeyDecoder::Step KeyDecoder::takeEscape(Nanos now, std::vector<DecodedInput>& out) {
    const Nanos escape = held_.front().arrival;
    // The bytes that came with the Esc; nothing more can join them once the
    // window is past, or once a byte has come later than that.
    std::size_t together = 1;
    while (together < held_.size() && held_[together].arrival - escape <= kChordWindow) ++together;
    const bool settled = now >= escape + kChordWindow || together < held_.size();
    std::string bytes;
    for (std::size_t k = 0; k < together; ++k) bytes += static_cast<char>(held_[k].value);

    auto finish = [&](std::size_t length, PcKey key) {
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(length));
        out.push_back(DecodedInput{DecodedInput::Kind::Key, key});
        return Step::Taken;
    };

    // A sequence from the front of `from`: the terminal's own first, then the
    // common forms; the length taken, or nothing (and `wait` when it may
    // still complete).
    auto sequenceAt = [&](std::size_t from, bool& wait) -> std::optional<std::pair<std::size_t, PcKey>> {
        std::string_view rest(bytes.data() + from, bytes.size() - from);
        std::optional<std::pair<std::size_t, PcKey>> best;
        for (const KeySequence& sequence : sequences_) {
            if (rest.size() >= sequence.bytes.size() && rest.substr(0, sequence.bytes.size()) == sequence.bytes) {
                if (!best || best->first < sequence.bytes.size()) best = std::pair{sequence.bytes.size(), sequence.key};
            } else if (rest.size() < sequence.bytes.size() && sequence.bytes.compare(0, rest.size(), rest) == 0) {
                wait = true;
            }
        }
        Parsed parsed = parseSequence(std::string(rest.substr(1)));
        if (parsed.state == Parse::Incomplete) wait = true;
        if (parsed.state == Parse::Complete && (!best || best->first < parsed.length + 1)) {
            best = std::pair{parsed.length + 1, parsed.key};
        }
        return best;
    };

    bool wait = false;
    auto found = sequenceAt(0, wait);
    if (wait && !settled) return Step::Wait;
    if (found) return finish(found->first, found->second);
    if (together == 1) {
        if (!settled) return Step::Wait;
        return finish(1, PcKey{key::kEscape, false});
    }
    if (held_[1].value == kEscape) {
        // Esc before a key's own sequence: Alt with a cursor or function key
        // counts as that key, as when the terminal sends the modifier in the sequence.
        bool more = false;
        if (auto inner = sequenceAt(1, more)) return finish(1 + inner->first, inner->second);
        if (more && !settled) return Step::Wait;
        return finish(2, decodeAltChord(kEscape));
    }
    if (held_[1].value == kBreakCode || held_[1].value == kSuspendCode) {
        // Ctrl-C and Ctrl-Z keep their meaning whatever came before them.
        return finish(1, PcKey{key::kEscape, false});
    }
    std::size_t used = 0;
    // Only the bytes that came with the Esc can complete its chord.
    std::deque<Byte> later(held_.begin() + static_cast<std::ptrdiff_t>(together), held_.end());
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(together), held_.end());
    Step step = takeCharacter(1, !settled, true, out, used);
    held_.insert(held_.end(), later.begin(), later.end());
    if (step == Step::Wait) return Step::Wait;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(used));
    return Step::Taken;
}

}  // namespace lexibox
