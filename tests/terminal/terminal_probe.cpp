// Puts the real terminal through its paces for the end-to-end tests and the
// benchmark: draws what the first argument names, then reports every key that
// pollKey returns on row 20 until q or Ctrl-C.
//
//   glyphs   every code 0-255 on rows 1-8, two columns apart
//   colours  an X in every foreground 0-31 (columns 1, 3, ... 63) on every
//            background 0-7 (rows 1-8)
//   blocks   the same with a full block (code 219) on rows 1-8 and the small
//            square (code 254) on rows 13-20
//   pages    page 0 and page 1 differ; s shows page 1, c copies page 1 onto 0
//            and shows page 0
//   cursor   the line-entry cursor at row 5, column 10; i switches its shape
//   bench    f changes every cell, t changes ten
//   second   a second Terminal tried while the first has the terminal; the
//            outcome on row 14
//   keys     nothing but the key report (the default)
// The printable keys are also collected, in order, on row 21.
// In every mode b rings the bell and e writes a line on standard error; S
// crashes with a write where nothing is mapped, O overflows the stack and H
// writes one byte past a block from the heap.

#include <cstdio>
#include <exception>
#include <string>

#include "console/console.h"
#include "console/null_devices.h"
#include "console/program_end.h"
#include "console/steady_clock.h"
#include "terminal/terminal.h"

namespace {

using namespace lexibox;

// Not through the null pointer itself, which the undefined behaviour
// sanitizer would catch before the fault.
void writeWhereNothingIsMapped() {
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(16);
    *nowhere = 1;
}

void writePastTheHeap() {
    constexpr int kLength = 16;
    volatile int past = kLength;
    volatile char* block = new char[kLength];
    block[past] = 1;
    delete[] block;
}

// Recurses until the stack runs out.
int overflowStack(int depth) {
    volatile char room[1024];
    room[depth % 1024] = static_cast<char>(depth);
    return depth > 1'000'000'000 ? 0 : overflowStack(depth + 1) + room[(depth * 7) % 1024];
}

void drawGlyphs(TextScreen& screen) {
    for (int code = 0; code < 256; ++code) {
        screen.moveTo(1 + code / 32, 1 + (code % 32) * 2);
        screen.write(std::string(1, static_cast<char>(code)));
    }
}

void drawColours(TextScreen& screen, const std::string& text, int firstRow) {
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 32; ++foreground) {
            screen.setColour(foreground, background);
            screen.moveTo(firstRow + background, 1 + foreground * 2);
            screen.write(text);
        }
    }
    screen.setColour(7, 0);
}

void drawPages(TextScreen& screen) {
    screen.setPages(1, 0);
    screen.setColour(14, 1);
    screen.clearScreen();
    screen.moveTo(3, 5);
    screen.write("PAGE ONE");
    screen.setPages(0, 0);
    screen.setColour(7, 0);
    screen.moveTo(2, 5);
    screen.write("PAGE ZERO");
}

// A screenful that differs from the last one in every cell.
void fillScreen(TextScreen& screen, int round) {
    for (int row = 1; row <= kRows; ++row) {
        // Rows never repeat an earlier row, so curses cannot scroll its way there.
        screen.setColour((round * 5 + row) % 16, (round * 3 + row / 2) % 8);
        screen.moveTo(row, 1);
        std::string text;
        for (int column = 1; column <= (row == kRows ? 79 : 80); ++column) {
            text += static_cast<char>('A' + (round * 7 + row * 3 + column) % 26);
        }
        screen.write(text);
    }
}

void report(TextScreen& screen, int count, const std::string& key) {
    std::string text = "KEY " + std::to_string(count) + ":";
    for (char character : key) text += " " + std::to_string(static_cast<unsigned char>(character));
    text.resize(40, ' ');
    screen.moveTo(20, 1);
    screen.write(text);
}

int probe(const std::string& mode) {
    Terminal terminal;
    SteadyClock clock;
    SilentAudio audio;
    Console console(terminal, terminal, audio, clock);
    TextScreen& screen = console.screen;

    if (mode == "glyphs") drawGlyphs(screen);
    if (mode == "colours") drawColours(screen, "X", 1);
    if (mode == "blocks") {
        drawColours(screen, "\xDB", 1);
        drawColours(screen, "\xFE", 13);
    }
    if (mode == "pages") drawPages(screen);
    if (mode == "second") {
        std::string outcome = "SECOND TAKEN";
        try {
            Terminal another;
        } catch (const TerminalUnavailable& refused) {
            outcome = std::string("SECOND REFUSED: ") + refused.what();
        }
        screen.moveTo(14, 1);
        screen.write(outcome);
    }
    bool insert = false;
    if (mode == "cursor") {
        screen.moveTo(5, 10);
        screen.setCursorVisible(true, insert);
    }
    int round = 0;
    if (mode == "bench") fillScreen(screen, round);
    if (mode != "cursor") {
        screen.moveTo(12, 1);
        screen.write("READY");
    }

    std::string typed;
    for (int count = 1;; ) {
        std::string key = console.keys.pollKey();
        if (key.empty()) continue;
        if (key == "q") return 0;
        if (mode == "cursor") {
            if (key == "i") insert = !insert;
            screen.setCursorVisible(true, insert);
            screen.moveTo(5, insert ? 20 : 10);
            continue;
        }
        if (key == "b") console.speaker.beep();
        if (key == "S") writeWhereNothingIsMapped();
        if (key == "O") overflowStack(0);
        if (key == "H") writePastTheHeap();
        if (key == "e") {
            std::fputs("terminal_probe: a line on standard error\n", stderr);
            std::fflush(stderr);
        }
        if (mode == "pages" && key == "s") screen.setPages(0, 1);
        if (mode == "pages" && key == "c") {
            screen.copyPage(1, 0);
            screen.setPages(0, 0);
        }
        if (mode == "bench" && key == "f") {
            fillScreen(screen, ++round);
            continue;
        }
        if (mode == "bench" && key == "t") {
            screen.setColour(15, 4);
            screen.moveTo(10, 30);
            screen.write(std::string(10, static_cast<char>('0' + round++ % 10)));
            continue;
        }
        report(screen, count++, key);
        if (key.size() == 1 && key[0] >= 32 && key[0] < 127) {
            typed += key;
            screen.moveTo(21, 1);
            screen.write(typed.substr(typed.size() > 60 ? typed.size() - 60 : 0));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return probe(argc > 1 ? argv[1] : "keys");
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "terminal_probe: %s\n", error.what());
        return 1;
    }
}
