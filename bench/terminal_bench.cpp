// Figures for the real terminal, measured on the terminal probe running in a
// pseudo-terminal: the processor time the key poll costs while nobody types,
// and the bytes a full-screen change and a ten-cell change send.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/emulated_terminal.h"

namespace {

using namespace lexibox::testing;
using namespace std::chrono_literals;

// User and system time of a process so far, in seconds.
double processorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    // After the name: state is field 3, utime 14, stime 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoll(field);
        if (number == 15) system = std::stoll(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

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
