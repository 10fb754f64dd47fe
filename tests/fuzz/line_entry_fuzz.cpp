// Types arbitrary keys into the line-entry field, and reads each entry as
// the log-on reads its number of rounds: every byte is a key, and a
// byte 0xFF makes the next byte an extended key's scan code.
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/program_end.h"
#include "screens/number_entry.h"
#include "support/fake_devices.h"

using namespace lexibox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    support::VirtualClock clock;
    support::RecordingDisplay display;
    support::ScriptedKeys keys(clock);
    support::RecordingAudio audio;
    keys.setIdleLimit(std::chrono::seconds(1));
    Console console(display, keys, audio, clock);

    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size)
            keys.extended(data[++i]);
        else if (data[i] != 0)
            keys.key(data[i]);
    }
    keys.type("\r");

    // Start where the log-on's fields start, so refusals walk down the screen.
    console.screen.setColour(14, 0);
    console.screen.moveTo(16, 31);
    try {
        for (int entry = 0; entry < 64; ++entry) {
            std::string line = console.keys.readLine();
            if (line.size() > 255) __builtin_trap();
            DataField field = parseDataField(line);
            (void)field;
            // The log-on reads the rounds from the entered text.
            volatile double rounds = leadingNumber(line);
            (void)rounds;
        }
    } catch (const support::KeysExhausted&) {
    } catch (const ProgramEnd&) {
    }
    if (console.screen.cursorRow() < 1 || console.screen.cursorRow() > kRows) __builtin_trap();
    return 0;
}
