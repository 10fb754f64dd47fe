#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "console/pc_keys.h"
#include "terminal/terminfo.h"

namespace lexibox {

namespace {

constexpr char kEsc = '\x1b';
constexpr int kBreakCode = key::kBreak;
constexpr char32_t kSuspendCode = 26;  // Ctrl-Z
constexpr int kShiftTab = 15;
constexpr int kKeypadFive = 76;
// The widest look at the bytes one step needs: Esc before a whole sequence.
constexpr std::size_t kLongestLook = 2 * KeyDecoder::kLongestSequence;

DecodedInput keyOf(int code) { return {DecodedInput::Kind::Key, PcKey{code, false}}; }
DecodedInput extendedKey(int scanCode) { return {DecodedInput::Kind::Key, PcKey{scanCode, true}}; }
DecodedInput unknownKey() { return extendedKey(scan::Unknown); }
DecodedInput functionKey(int number) {
    return extendedKey(number <= 10 ? scan::F1 + number - 1 : number == 11 ? scan::F11 : scan::F12);
}

// What the bytes at the front mean: a key, nothing at all (a report no one
// typed), or not yet known because the rest of a sequence may still come.
struct Step {
    bool hold = false;
    std::size_t length = 0;
    std::optional<DecodedInput> input;
    bool dropRest = false;  // the sequence was too long; its remaining bytes go too
};

Step hold() { return Step{true, 0, std::nullopt, false}; }
Step done(std::size_t length, std::optional<DecodedInput> input) { return Step{false, length, input, false}; }

// A typed character: a PC key, Ctrl-Z's suspend, or nothing (NUL).
std::optional<DecodedInput> decodeCharacter(char32_t character) {
    if (character == 0) return std::nullopt;
    if (character == 8 || character == 127) return keyOf(key::kBackspace);
    if (character == '\n') return keyOf(key::kEnter);
    if (character == kSuspendCode) return DecodedInput{DecodedInput::Kind::Suspend, {}};
    if (character < 128) return keyOf(static_cast<int>(character));
    // Only the code page's own letters and signs are characters here; the
    // pictures of the control codes (a typed heart) would be taken as Ctrl-C
    // and the like.
    auto pc = unicodeToCp437(character);
    if (!pc || *pc < 128) return unknownKey();
    return keyOf(*pc);
}

// The rows of a US keyboard's main block, with the scan code of their first key.
struct AltRow {
    std::string_view plain;
    std::string_view shifted;
    int firstScanCode;
};
constexpr AltRow kAltRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 120},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

// Alt held with a key: the PC's scan code of that key, the same with Shift
// held or not. Alt with a cursor or function key is that key, as terminals
// that send the modifier in the sequence have it; a chord the PC has no code
// for (Alt+Space, Alt+Ctrl+A, Alt with a character off the keyboard) is the
// unknown key.
DecodedInput altChordOf(const std::optional<DecodedInput>& pressed) {
    if (!pressed || pressed->kind != DecodedInput::Kind::Key) return unknownKey();
    if (pressed->key.extended) return *pressed;
    switch (pressed->key.code) {
        case key::kBackspace: return extendedKey(14);
        case '\t': return extendedKey(165);
        case key::kEnter: return extendedKey(28);
        case key::kEscape: return extendedKey(1);
        default: break;
    }
    const int code = pressed->key.code;
    if (code <= 32 || code >= 127) return unknownKey();
    for (const AltRow& row : kAltRows) {
        for (std::string_view keys : {row.plain, row.shifted}) {
            std::size_t at = keys.find(static_cast<char>(code));
            if (at != std::string_view::npos) return extendedKey(row.firstScanCode + static_cast<int>(at));
        }
    }
    return unknownKey();
}

bool continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// One character that does not start with Esc: ASCII, or UTF-8 through the
// code page. Each byte that cannot start or continue a character is the
// unknown key on its own, so the bytes after it still count.
Step decodePlain(std::string_view bytes, bool more) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return done(1, decodeCharacter(lead));
    std::size_t length = 0;
    char32_t character = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
    } else {
        return done(1, unknownKey());
    }
    for (std::size_t at = 1; at < length; ++at) {
        if (at >= bytes.size()) return more ? hold() : done(1, unknownKey());
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // The second byte also rules out overlong forms, surrogates and
        // characters past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (at == 1) {
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (!continuation(byte, low, high)) return done(1, unknownKey());
        character = (character << 6) | (byte & 0x3F);
    }
    return done(length, decodeCharacter(character));
}

// The PC key of a VT220-style ESC [ n ~ (also rxvt's ESC [ n $, ^ and @ for
// the key with Shift, Ctrl or both).
DecodedInput tildeKey(int number) {
    switch (number) {
        case 1: case 7: return extendedKey(scan::Home);  // 1 also Find, 7 rxvt's Home
        case 2: return extendedKey(scan::Insert);
        case 3: return extendedKey(scan::Delete);
        case 4: case 8: return extendedKey(scan::End);  // 4 also Select, 8 rxvt's End
        case 5: return extendedKey(scan::PageUp);
        case 6: return extendedKey(scan::PageDown);
        case 11: case 12: case 13: case 14: case 15: return functionKey(number - 10);
        case 17: case 18: case 19: case 20: case 21: return functionKey(number - 11);
        case 23: case 24: return functionKey(number - 12);
        // rxvt's F3 to F10 with Shift (VT220's F13 to F20).
        case 25: case 26: return functionKey(number - 22);
        case 28: case 29: return functionKey(number - 23);
        case 31: case 32: case 33: case 34: return functionKey(number - 24);
        default: return unknownKey();
    }
}

// The PC key of a CSI sequence that ends in `final`, with the numbers before
// it; nothing for the reports a terminal sends of its own accord.
std::optional<DecodedInput> csiKey(char final, const std::array<int, 2>& numbers, int count) {
    switch (final) {
        case '~': case '$': case '^': case '@':
            if (count == 0) return unknownKey();
            if (final == '~' && (numbers[0] == 200 || numbers[0] == 201)) return std::nullopt;  // paste markers
            return tildeKey(numbers[0]);
        case 'A': case 'a': return extendedKey(scan::Up);  // a: rxvt's Shift+Up
        case 'B': case 'b': return extendedKey(scan::Down);
        case 'C': case 'c': return extendedKey(scan::Right);
        case 'D': case 'd': return extendedKey(scan::Left);
        case 'H': return extendedKey(scan::Home);
        case 'F': return extendedKey(scan::End);
        case 'E': case 'G': return extendedKey(kKeypadFive);
        case 'P': case 'Q': case 'S': return functionKey(final - 'P' + 1);
        case 'R':
            // F3 with a modifier is 1;mR; any other row;column is the cursor's place.
            if (count >= 2 && numbers[0] != 1) return std::nullopt;
            return functionKey(3);
        case 'Z': return extendedKey(kShiftTab);
        case 'I': case 'O':
            if (count == 0) return std::nullopt;  // focus in and out
            return unknownKey();
        default: return unknownKey();
    }
}

// The PC key of ESC O and `final`: the cursor and function keys, and the
// keypad in application mode, whose keys are the PC keypad's without Num
// Lock, as terminfo's ka1 (Home) to kc3 (Page Down) have it.
DecodedInput ss3Key(char final) {
    switch (final) {
        case 'A': case 'a': case 'x': return extendedKey(scan::Up);  // a: rxvt's Ctrl+Up
        case 'B': case 'b': case 'r': return extendedKey(scan::Down);
        case 'C': case 'c': case 'v': return extendedKey(scan::Right);
        case 'D': case 'd': case 't': return extendedKey(scan::Left);
        case 'H': case 'w': return extendedKey(scan::Home);
        case 'F': case 'q': return extendedKey(scan::End);
        case 'y': return extendedKey(scan::PageUp);
        case 's': return extendedKey(scan::PageDown);
        case 'p': return extendedKey(scan::Insert);
        case 'n': return extendedKey(scan::Delete);
        case 'E': case 'u': return extendedKey(kKeypadFive);
        case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1);
        case 'M': return keyOf(key::kEnter);
        case 'I': return keyOf('\t');
        case 'j': return keyOf('*');
        case 'k': return keyOf('+');
        case 'l': return keyOf(',');
        case 'm': return keyOf('-');
        case 'o': return keyOf('/');
        case 'X': return keyOf('=');
        default: return unknownKey();
    }
}

bool parameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool intermediateByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool finalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// ESC [ and what follows. A byte that cannot be part of a sequence ends it
// where it stands: right after ESC [ the two are Alt+[, later the sequence so
// far is the unknown key, and the byte counts as what it is.
Step decodeCsi(std::string_view bytes, bool more) {
    const Step altBracket = done(2, altChordOf(keyOf('[')));
    if (bytes.size() == 2) return more ? hold() : altBracket;
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (bytes[2] == '[') {
        if (bytes.size() == 3) return more ? hold() : done(3, unknownKey());
        const auto letter = static_cast<unsigned char>(bytes[3]);
        if (letter >= 'A' && letter <= 'E') return done(4, functionKey(letter - 'A' + 1));
        return letter >= 0x20 && letter < 0x7F ? done(4, unknownKey()) : done(3, unknownKey());
    }
    std::array<int, 2> numbers{0, 0};
    int count = 0;
    bool digits = false;
    bool report = false;  // a private marker or an intermediate: a report, not a key
    bool intermediates = false;
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (at + 1 > KeyDecoder::kLongestSequence) {
            Step step = done(at, report ? std::nullopt : std::optional(unknownKey()));
            step.dropRest = true;
            return step;
        }
        if (parameterByte(byte) && !intermediates) {
            if (byte >= '0' && byte <= '9') {
                if (count < 2) {
                    int& number = numbers[static_cast<std::size_t>(count)];
                    number = std::min(number * 10 + (byte - '0'), 9999);
                }
                digits = true;
            } else if (byte == ';' || byte == ':') {
                count = std::min(count + 1, 2);
                digits = false;
            } else {
                report = true;  // < = > ?
            }
            continue;
        }
        // rxvt ends a key with Shift held in $, which is otherwise an intermediate.
        const bool rxvtShift = byte == '$' && !report && !intermediates;
        if (intermediateByte(byte) && !rxvtShift) {
            intermediates = true;
            report = true;
            continue;
        }
        if (finalByte(byte) || rxvtShift) {
            if (digits && count < 2) ++count;
            // X10 mouse reports carry three bytes of their own after ESC [ M.
            if (byte == 'M' && at == 2) {
                if (bytes.size() < 6) return more ? hold() : done(bytes.size(), std::nullopt);
                return done(6, std::nullopt);
            }
            if (report) return done(at + 1, std::nullopt);
            return done(at + 1, csiKey(static_cast<char>(byte), numbers, count));
        }
        return at == 2 ? altBracket : done(at, unknownKey());
    }
    return more ? hold() : (bytes.size() == 2 ? altBracket : done(bytes.size(), unknownKey()));
}

// ESC O and what follows: SS3, with the modifier digits some terminals put
// before the final letter.
Step decodeSs3(std::string_view bytes, bool more) {
    const Step altO = done(2, altChordOf(keyOf('O')));
    if (bytes.size() == 2) return more ? hold() : altO;
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (at + 1 > KeyDecoder::kLongestSequence) {
            Step step = done(at, unknownKey());
            step.dropRest = true;
            return step;
        }
        if (byte >= '0' && byte <= ';') continue;
        if (finalByte(byte)) return done(at + 1, ss3Key(static_cast<char>(byte)));
        return at == 2 ? altO : done(at, unknownKey());
    }
    return more ? hold() : done(bytes.size(), unknownKey());
}

// The terminal's own sequence at the front, the longest that matches; held
// while a longer one may still come.
std::optional<Step> decodeOwn(const std::vector<KeySequence>& own, std::string_view bytes, bool more) {
    const KeySequence* longest = nullptr;
    bool longerMayCome = false;
    for (const KeySequence& sequence : own) {
        if (bytes.starts_with(sequence.bytes)) {
            if (longest == nullptr || sequence.bytes.size() > longest->bytes.size()) longest = &sequence;
        } else if (more && std::string_view(sequence.bytes).starts_with(bytes)) {
            longerMayCome = true;
        }
    }
    if (longerMayCome) return hold();
    if (longest == nullptr) return std::nullopt;
    return done(longest->bytes.size(), DecodedInput{DecodedInput::Kind::Key, longest->key});
}

bool ownStartsWith(const std::vector<KeySequence>& own, std::string_view prefix) {
    return std::any_of(own.begin(), own.end(),
                       [&](const KeySequence& sequence) { return sequence.bytes.starts_with(prefix); });
}

// Esc and what arrived together with it. `nested` is the second Esc of Esc
// Esc, which is Alt with the sequence it begins and begins no further chord.
Step decodeEscape(const std::vector<KeySequence>& own, std::string_view bytes, bool more, bool nested) {
    const Step esc = done(1, keyOf(key::kEscape));
    if (bytes.size() == 1) return more ? hold() : esc;
    if (std::optional<Step> step = decodeOwn(own, bytes, more)) return *step;
    const char next = bytes[1];
    if (next == '[') return decodeCsi(bytes, more);
    if (next == 'O') return decodeSs3(bytes, more);
    if (next == kEsc) {
        if (nested) return esc;
        if (bytes.size() == 2) return more ? hold() : done(2, altChordOf(keyOf(key::kEscape)));
        const std::string_view after = bytes.substr(1);
        if (after[1] != '[' && after[1] != 'O' && !ownStartsWith(own, after.substr(0, 2))) {
            return done(2, altChordOf(keyOf(key::kEscape)));
        }
        Step inner = decodeEscape(own, after, more, true);
        if (inner.hold) return inner;
        // Esc before a report: the Esc key, and then the report.
        if (!inner.input) return esc;
        inner.input = altChordOf(inner.input);
        ++inner.length;
        return inner;
    }
    Step pressed = decodePlain(bytes.substr(1), more);
    if (pressed.hold) return pressed;
    // Ctrl-C and Ctrl-Z keep their meaning whatever came before them.
    if (pressed.input && (pressed.input->kind == DecodedInput::Kind::Suspend ||
                          (pressed.input->key == PcKey{kBreakCode, false}))) {
        return esc;
    }
    return done(1 + pressed.length, altChordOf(pressed.input));
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> terminalKeys) {
    // Only sequences that begin with Esc: a single byte is always what it is,
    // and a terminal's key that began with a character or Ctrl-C would hold
    // that key back behind it.
    for (KeySequence& sequence : terminalKeys) {
        if (sequence.bytes.size() < 2 || sequence.bytes.size() > kLongestSequence || sequence.bytes[0] != kEsc) continue;
        const bool known = std::any_of(own_.begin(), own_.end(),
                                       [&](const KeySequence& kept) { return kept.bytes == sequence.bytes; });
        if (!known) own_.push_back(std::move(sequence));
    }
    bytes_.reserve(kLongestLook);
    arrivals_.reserve(kLongestLook);
}

void KeyDecoder::feed(std::string_view bytes, Nanos arrival) {
    if (bytes.empty()) return;
    arrival = std::max(arrival, lastArrival_);
    lastArrival_ = arrival;
    bytes_.append(bytes);
    arrivals_.insert(arrivals_.end(), bytes.size(), arrival);
    decode(false);
}

void KeyDecoder::take(Nanos now, std::vector<DecodedInput>& out) {
    if (std::optional<Nanos> settles = settlesAt(); settles && now >= *settles) decode(true);
    out.insert(out.end(), ready_.begin(), ready_.end());
    ready_.clear();
}

std::optional<Nanos> KeyDecoder::settlesAt() const {
    if (bytes_.empty()) return std::nullopt;
    return arrivals_.back() + kChordWindow;
}

// Decodes from the front until what is left may still grow into a longer
// sequence (never, once settled).
void KeyDecoder::decode(bool settled) {
    std::size_t at = 0;
    while (at < bytes_.size()) {
        if (skipping_) {
            const auto byte = static_cast<unsigned char>(bytes_[at]);
            if (arrivals_[at] - lastConsumed_ < kChordWindow && (parameterByte(byte) || intermediateByte(byte))) {
                lastConsumed_ = arrivals_[at++];
                continue;
            }
            skipping_ = false;
            if (arrivals_[at] - lastConsumed_ < kChordWindow && finalByte(byte)) {
                lastConsumed_ = arrivals_[at++];
                continue;
            }
        }
        // The bytes that arrived together with this one, as far as one step looks.
        std::size_t end = at + 1;
        while (end < bytes_.size() && end - at < kLongestLook && arrivals_[end] - arrivals_[end - 1] < kChordWindow) {
            ++end;
        }
        const bool more = !settled && end == bytes_.size();
        const std::string_view front(bytes_.data() + at, end - at);
        const Step step = front[0] == kEsc ? decodeEscape(own_, front, more, false) : decodePlain(front, more);
        if (step.hold) break;
        if (step.input) ready_.push_back(*step.input);
        skipping_ = step.dropRest;
        at += step.length;
        lastConsumed_ = arrivals_[at - 1];
    }
    bytes_.erase(0, at);
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<KeySequence> terminfoKeySequences() {
    struct Named {
        const char* name;
        PcKey key;
    };
    static constexpr Named kKeys[] = {
        {"kcuu1", {scan::Up, true}},       {"kcud1", {scan::Down, true}},    {"kcub1", {scan::Left, true}},
        {"kcuf1", {scan::Right, true}},    {"khome", {scan::Home, true}},    {"kend", {scan::End, true}},
        {"kich1", {scan::Insert, true}},   {"kdch1", {scan::Delete, true}},  {"kpp", {scan::PageUp, true}},
        {"knp", {scan::PageDown, true}},   {"kf1", {scan::F1, true}},        {"kf2", {scan::F1 + 1, true}},
        {"kf3", {scan::F1 + 2, true}},     {"kf4", {scan::F1 + 3, true}},    {"kf5", {scan::F1 + 4, true}},
        {"kf6", {scan::F1 + 5, true}},     {"kf7", {scan::F1 + 6, true}},    {"kf8", {scan::F1 + 7, true}},
        {"kf9", {scan::F1 + 8, true}},     {"kf10", {scan::F10, true}},      {"kf11", {scan::F11, true}},
        {"kf12", {scan::F12, true}},       {"kcbt", {kShiftTab, true}},      {"kbs", {key::kBackspace, false}},
        {"kent", {key::kEnter, false}},    {"ka1", {scan::Home, true}},      {"ka3", {scan::PageUp, true}},
        {"kb2", {kKeypadFive, true}},      {"kc1", {scan::End, true}},       {"kc3", {scan::PageDown, true}},
        {"kfnd", {scan::Home, true}},      {"kslt", {scan::End, true}},
    };
    // The cursor and editing keys with Shift (the plain name) and with the
    // other modifiers (the name and 3 to 8).
    static constexpr Named kModified[] = {
        {"kUP", {scan::Up, true}},     {"kDN", {scan::Down, true}},      {"kLFT", {scan::Left, true}},
        {"kRIT", {scan::Right, true}}, {"kHOM", {scan::Home, true}},     {"kEND", {scan::End, true}},
        {"kIC", {scan::Insert, true}}, {"kDC", {scan::Delete, true}},    {"kPRV", {scan::PageUp, true}},
        {"kNXT", {scan::PageDown, true}},
    };
    std::vector<KeySequence> sequences;
    auto add = [&](const std::string& name, PcKey key) {
        std::string bytes = terminfoString(name.c_str());
        if (!bytes.empty()) sequences.push_back(KeySequence{std::move(bytes), key});
    };
    for (const Named& named : kKeys) add(named.name, named.key);
    for (const Named& named : kModified) {
        add(named.name, named.key);
        for (char modifier = '3'; modifier <= '8'; ++modifier) add(std::string(named.name) + modifier, named.key);
    }
    return sequences;
}

}  // namespace lexibox
