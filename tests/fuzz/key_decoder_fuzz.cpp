// Feeds the key decoder arbitrary bytes in arbitrary pieces, each arriving a
// chosen while after the one before (around the chord window and far from
// it), and checks what must hold whatever the bytes:
//   - what comes out does not depend on when the keys are taken, only on
//     when the bytes arrived;
//   - when all bytes arrive at once, it does not depend on how they were split;
//   - no more than one sequence's worth is ever held, and nothing once settled;
//   - no byte takes a key that arrives well after it along: a final x comes out;
//   - every key is one the PC has, and there are never more than the bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "terminal/key_decoder.h"

using namespace lexibox;
using namespace std::chrono_literals;

namespace {

constexpr Nanos kWindow = KeyDecoder::kChordWindow;
constexpr Nanos kGaps[] = {0ns, 1ns, 10ms, kWindow - 1ns, kWindow, kWindow + 1ns, 100ms, 1s};
constexpr std::size_t kMostHeld = 2 * KeyDecoder::kLongestSequence;

struct Piece {
    std::string bytes;
    Nanos arrival;
    bool takeBefore;
    Nanos takeAt;  // between the piece before and this one
};

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The terminal's own keys of a description, some of them longer than the
// common sequences they begin like.
std::vector<KeySequence> ownKeys() {
    return {{"\x1b\t", {15, true}},          {"\x1b[[A", {scan::F1, true}},  {"\x1bOw", {scan::Home, true}},
            {"\x1b[1;5D", {scan::Left, true}}, {"\x1b#1", {scan::F1, true}},   {"\x1b#12", {scan::F12, true}},
            {"\x1b[7^", {scan::Home, true}},   {"\x7f", {scan::Delete, true}}};
}

// Feeds the pieces, taking where they say when `takeBetween`, and settles at the end.
std::vector<DecodedInput> run(const std::vector<Piece>& pieces, const std::vector<KeySequence>& own, bool takeBetween,
                              bool sentinel) {
    KeyDecoder decoder(own);
    std::vector<DecodedInput> out;
    Nanos last{0};
    for (const Piece& piece : pieces) {
        if (takeBetween && piece.takeBefore) decoder.take(piece.takeAt, out);
        decoder.feed(piece.bytes, piece.arrival);
        check(decoder.heldBytes() <= kMostHeld);
        std::optional<Nanos> settles = decoder.settlesAt();
        if (settles && !piece.bytes.empty()) check(*settles >= piece.arrival + KeyDecoder::kChordWindow);
        last = piece.arrival;
    }
    decoder.take(last + kWindow, out);
    check(decoder.heldBytes() == 0 && !decoder.settlesAt());
    if (sentinel) {
        decoder.feed("x", last + 1s);
        decoder.take(last + 1s, out);
        check(!out.empty() && out.back() == DecodedInput{DecodedInput::Kind::Key, PcKey{'x', false}});
        check(decoder.heldBytes() == 0);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<KeySequence> own = input.ConsumeBool() ? ownKeys() : std::vector<KeySequence>{};
    std::vector<Piece> pieces;
    std::size_t total = 0;
    Nanos time = 1s;
    while (input.remaining_bytes() > 0 && pieces.size() < 512) {
        const auto control = input.ConsumeIntegral<std::uint8_t>();
        const Nanos gap = kGaps[control & 7];
        const Nanos takeAt = time + gap * ((control >> 4) & 15) / 15;
        time += gap;
        std::string bytes = input.ConsumeRandomLengthString(96);
        total += bytes.size();
        pieces.push_back(Piece{std::move(bytes), time, (control & 8) != 0, takeAt});
    }

    // When the keys are taken changes nothing.
    const std::vector<DecodedInput> taken = run(pieces, own, true, true);
    const std::vector<DecodedInput> takenOnce = run(pieces, own, false, true);
    check(taken == takenOnce);
    check(taken.size() <= total + 1);
    for (const DecodedInput& decoded : taken) {
        if (decoded.kind != DecodedInput::Kind::Key) continue;
        check(decoded.key.extended ? decoded.key.code >= 0 && decoded.key.code <= 255
                                   : decoded.key.code >= 1 && decoded.key.code <= 255);
    }

    // All at once, in these pieces or in one: the same keys.
    std::vector<Piece> together = pieces;
    std::string whole;
    for (Piece& piece : together) {
        piece.arrival = 1s;
        piece.takeAt = 1s;
        whole += piece.bytes;
    }
    const std::vector<DecodedInput> split = run(together, own, true, true);
    const std::vector<DecodedInput> inOne = run({Piece{whole, 1s, false, 1s}}, own, false, true);
    check(split == inOne);
    return 0;
}
