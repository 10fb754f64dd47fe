// Figures for the real terminal, measured on the terminal probe running in a
// pseudo-terminal: the processor time the key poll costs while nobody types,
// and the bytes a full-screen change and a ten-cell change send.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/emulated_terminal.h"
#include "process_usage.h"

namespace {

using namespace lexibox::support;
using lexibox::bench::processorSeconds;
using namespace std::chrono_literals;

std::size_t bytesFor(EmulatedTerminal& terminal, const char* key) {
    terminal.settle();
    terminal.resetByteCount();
    terminal.send(key);
    terminal.settle();
    return terminal.bytesReceived();
}

}  // namespace

int main() {
    TerminalOptions options;
    options.arguments = {LEXIBOX_TERMINAL_PROBE, "bench"};
    EmulatedTerminal terminal(options);
    if (!terminal.waitForText("READY")) {
        std::fprintf(stderr, "terminal_bench: the probe did not start\n");
        return 1;
    }
    terminal.settle();

    constexpr auto kIdle = 10s;
    double before = processorSeconds(terminal.pid());
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kIdle) terminal.pump(100ms);
    double used = processorSeconds(terminal.pid()) - before;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("idle key poll: %.3f s of processor time in %.1f s (%.2f%% of one core)\n", used, wall,
                100.0 * used / wall);

    constexpr int kRepeats = 5;
    std::size_t full = 0, small = 0;
    for (int i = 0; i < kRepeats; ++i) full += bytesFor(terminal, "f");
    for (int i = 0; i < kRepeats; ++i) small += bytesFor(terminal, "t");
    std::printf("full-screen change (2000 cells, new text and colours): %zu bytes\n", full / kRepeats);
    std::printf("ten-cell change: %zu bytes\n", small / kRepeats);
    std::size_t nothing = bytesFor(terminal, "z");
    std::printf("a key that changes only the key report line: %zu bytes\n", nothing);

    terminal.send("q");
    terminal.waitForExit();
    return 0;
}
