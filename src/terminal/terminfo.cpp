#include "terminal/terminfo.h"

#include <cstring>

// term.h defines macros with everyday names (lines, columns, bell), so it
// comes after every other header.
#include <curses.h>
#include <term.h>

namespace lexibox {

namespace {

char* rawString(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

}  // namespace

TerminfoLoad loadTerminfo(const char* type, int descriptor) {
    int error = 0;
    if (setupterm(type, descriptor, &error) != OK) return TerminfoLoad::Unknown;
    bool placesCursor = rawString("cup") != nullptr;
    bool paper = terminfoFlag("hc") || terminfoFlag("gn");
    if (!placesCursor || paper) {
        unloadTerminfo();
        return TerminfoLoad::CannotPlaceCursor;
    }
    return TerminfoLoad::Loaded;
}

void unloadTerminfo() {
    if (cur_term != nullptr) del_curterm(cur_term);
    cur_term = nullptr;
}

std::string terminfoString(const char* name) {
    const char* value = rawString(name);
    if (value == nullptr) return {};
    std::string text;
    for (const char* at = value; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            if (const char* close = std::strchr(at, '>')) {
                at = close;
                continue;
            }
        }
        text += *at;
    }
    return text;
}

bool terminfoFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

int terminfoNumber(const char* name) {
    int value = tigetnum(const_cast<char*>(name));
    return value >= 0 ? value : -1;
}

std::string withParameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), first, second);
    return text == nullptr ? std::string() : std::string(text);
}

TerminalDescription TerminalDescription::loaded() {
    TerminalDescription terminal;
    std::string setaf = terminfoString("setaf");
    std::string setab = terminfoString("setab");
    if (!setaf.empty() && !setab.empty()) {
        terminal.colours = std::max(terminfoNumber("colors"), 0);
        terminal.colourPairs = std::max(terminfoNumber("pairs"), 0);
        for (int colour = 0; colour < 256 && colour < terminal.colours; ++colour) {
            terminal.foreground[static_cast<std::size_t>(colour)] = withParameters(setaf, colour);
            terminal.background[static_cast<std::size_t>(colour)] = withParameters(setab, colour);
        }
    }
    terminal.backgroundErase = terminfoFlag("bce");
    terminal.autoMargins = terminfoFlag("am");
    terminal.wrapGlitch = terminfoFlag("xenl");
    terminal.reset = terminfoString("sgr0");
    terminal.clear = terminfoString("clear");
    terminal.cursorAddress = terminfoString("cup");
    terminal.column = terminfoString("hpa");
    terminal.row = terminfoString("vpa");
    terminal.right = terminfoString("cuf");
    terminal.rightOne = terminfoString("cuf1");
    terminal.left = terminfoString("cub");
    terminal.leftOne = terminfoString("cub1");
    terminal.down = terminfoString("cud");
    terminal.downOne = terminfoString("cud1");
    terminal.up = terminfoString("cuu");
    terminal.upOne = terminfoString("cuu1");
    terminal.carriageReturn = terminfoString("cr");
    terminal.eraseLine = terminfoString("el");
    terminal.eraseCharacters = terminfoString("ech");
    terminal.bold = terminfoString("bold");
    terminal.blink = terminfoString("blink");
    terminal.reverse = terminfoString("rev");
    terminal.lineDrawingOn = terminfoString("smacs");
    terminal.lineDrawingOff = terminfoString("rmacs");
    terminal.lineDrawingEnable = terminfoString("enacs");
    terminal.lineDrawingLetters = terminfoString("acsc");
    terminal.lineDrawingOffInUtf8 = terminfoNumber("U8") > 0;
    terminal.cursorHidden = terminfoString("civis");
    terminal.cursorNormal = terminfoString("cnorm");
    terminal.cursorVisible = terminfoString("cvvis");
    terminal.cursorStyle = terminfoString("Ss");
    terminal.enterScreen = terminfoString("smcup");
    terminal.leaveScreen = terminfoString("rmcup");
    terminal.keypadOn = terminfoString("smkx");
    terminal.keypadOff = terminfoString("rmkx");
    terminal.marginsOff = terminfoString("rmam");
    terminal.marginsOn = terminfoString("smam");
    terminal.normalColours = terminfoString("op");
    terminal.audibleBell = terminfoString("bel");
    if (terminal.audibleBell.empty()) terminal.audibleBell = terminfoString("flash");
    return terminal;
}

}  // namespace lexibox
