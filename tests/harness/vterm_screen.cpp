#include "harness/vterm_screen.h"

#include <vterm.h>

#include <array>

#include "console/cp437.h"
#include "console/utf8.h"

namespace lexibox::support {

namespace {

int colourOf(const VTermColor& colour, bool isForeground) {
    if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
    return pcColourOfIndex(colour.indexed.idx);
}

int onBell(void* user) {
    ++static_cast<TerminalEvents*>(user)->bells;
    return 1;
}

int onProperty(VTermProp property, VTermValue* value, void* user) {
    auto* events = static_cast<TerminalEvents*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) events->cursorVisible = value->boolean != 0;
    if (property == VTERM_PROP_CURSORSHAPE) events->cursorShape = value->number;
    if (property == VTERM_PROP_CURSORBLINK) events->cursorBlink = value->boolean != 0;
    return 1;
}

}  // namespace

int pcColourOfIndex(int paletteIndex) {
    static constexpr std::array<int, 16> kPalette256 = {16, 19, 34, 37, 124, 127, 130, 248,
                                                        240, 63, 83, 87, 203, 207, 227, 231};
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    if (paletteIndex < 16) return kAnsi[paletteIndex & 7] + (paletteIndex & 8);
    for (int pc = 0; pc < 16; ++pc) {
        if (kPalette256[pc] == paletteIndex) return pc;
    }
    return -2;
}

int ScreenCell::solidColour() const {
    if (character == U' ') return background;
    if (character == U'\u2588' && !blink && !bold) return foreground;
    return -1;
}

ScreenCell ScreenCell::look() const {
    int solid = solidColour();
    if (solid == -1) return *this;
    ScreenCell blank;
    blank.background = solid;
    return blank;
}

VtermScreen::VtermScreen(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), screen_(nullptr), rows_(rows), columns_(columns) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks value{};
        value.bell = onBell;
        value.settermprop = onProperty;
        return value;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, &events_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vterm_); }

void VtermScreen::feed(std::string_view bytes) {
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

ScreenCell VtermScreen::cell(int row, int column) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
    ScreenCell result;
    result.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
    auto code = unicodeToCp437(result.character);
    result.code = code ? *code : -1;
    result.foreground = colourOf(raw.fg, true);
    result.background = colourOf(raw.bg, false);
    result.bold = raw.attrs.bold != 0;
    result.blink = raw.attrs.blink != 0;
    result.reverse = raw.attrs.reverse != 0;
    return result;
}

void VtermScreen::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
}

void VtermScreen::answerWith(void (*reply)(const char*, std::size_t, void*), void* user) {
    vterm_output_set_callback(vterm_, reply, user);
}

std::string VtermScreen::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) appendUtf8(text, cell(row, column).character);
    return text;
}

CursorView VtermScreen::cursor() const {
    VTermState* state = vterm_obtain_state(vterm_);
    VTermPos position{};
    vterm_state_get_cursorpos(state, &position);
    CursorView view;
    view.row = position.row + 1;
    view.column = position.col + 1;
    view.visible = events_.cursorVisible;
    view.shape = events_.cursorShape;
    view.blink = events_.cursorBlink;
    return view;
}

}  // namespace lexibox::support
