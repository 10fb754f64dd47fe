#pragma once

#include <optional>
#include <vector>

#include "console/clock.h"
#include "terminal/key_decoder.h"

namespace lexibox {

// The terminal's keys as they come in. Each read stamps its bytes with the
// time they were read and hands them to the key decoder, and the session
// reads at every rest, sleep and screen update, so a key taken late by the
// game still counts as having come when it came: an Esc typed ahead stays
// apart from the key typed after it.
class InputReader {
public:
    InputReader(int descriptor, KeyDecoder decoder);

    // Reads everything that has arrived, without waiting. False once the
    // terminal gives no more: hung up, closed, or at the end of its input.
    bool readArrived(Nanos now);
    // The keys decoded by `now`.
    void take(Nanos now, std::vector<DecodedInput>& out) { decoder_.take(now, out); }
    // When bytes held for a sequence or a chord will settle, if any are held.
    std::optional<Nanos> settlesAt() const { return decoder_.settlesAt(); }

private:
    int descriptor_;
    KeyDecoder decoder_;
};

}  // namespace lexibox
