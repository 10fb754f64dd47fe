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
    // The repeat is used as ECMA-48 has it, and only where the description
    // says the terminal has it in that form.
    terminal.repeats = terminfoString("rep") == "%p1%c\x1b[%p2%{1}%-%db";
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

std::string maskControls(std::string_view text) {
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x20 || lead == 0x7F) {
            shown += '?';
            ++at;
            continue;
        }
        if (lead < 0x80) {
            shown += static_cast<char>(lead);
            ++at;
            continue;
        }
        std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        bool whole = length > 0 && at + length <= text.size();
        char32_t character = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; whole && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[at + k]);
            whole = (next & 0xC0) == 0x80;
            character = (character << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are no characters either.
        if (whole && ((length == 3 && character < 0x800) || (length == 4 && (character < 0x10000 || character > 0x10FFFF)) ||
                      (character >= 0xD800 && character <= 0xDFFF))) {
            whole = false;
        }
        // A C1 control in UTF-8 is as much a control as the raw byte.
        if (!whole || character < 0xA0) {
            shown += '?';
            at += whole ? length : 1;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

}  // namespace lexibox
