#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/pc_colours.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

// The banners are kept here in their box-drawing glyphs so they can be read
// as drawn; glyphOnScreen turns each glyph into its code page 437 code.
constexpr std::string_view kBannerOne[] = {
    " ╥         ╓──────┤  ╙─╖  ╓─╜ ",
    " ║         ║           ╙╖╓╜   ",
    " ║         ╟────┤       ║║    ",
    " ║         ║           ╓╜╙╖   ",
    " ╙──────┤  ╙──────┤  ╓─╜  ╙─╖ ",
};
constexpr std::string_view kBannerTwo[] = {
    "  ───╥───   ╓─────────╖      ╓────────────╖   ╙──╖      ╓──╜  ",
    "     ║      ║         ║      ║            ║      ╙──╖╓──╜     ",
    "     ║      ╟─────────╨──╖   ║            ║         ║║        ",
    "     ║      ║            ║   ║            ║      ╓──╜╙──╖     ",
    "  ───╨───   ╙────────────╜   ╙────────────╜   ╓──╜      ╙──╖  ",
};

struct BannerLine {
    int row;
    int foreground;
};
constexpr int kBannerOneColumn = 25;
constexpr BannerLine kBannerOneLines[] = {{2, colour::kLightMagenta}, {3, colour::kLightMagenta}, {4, colour::kWhite},
                                          {5, colour::kLightMagenta}, {6, colour::kLightMagenta}};
constexpr int kBannerTwoColumn = 10;
constexpr BannerLine kBannerTwoLines[] = {{8, colour::kLightCyan}, {9, colour::kLightCyan}, {10, colour::kLightBlue},
                                          {11, colour::kLightCyan}, {12, colour::kLightCyan}};
constexpr int kBannerBackground = colour::kBlack;

constexpr int kVersionRow = 16, kVersionColumn = 31;
constexpr std::string_view kVersionLine = " LEXIBOX  v1.0 ";

constexpr int kCaptionColumn = 31;
constexpr std::string_view kCaption = "W O R D   P U Z Z L E";
constexpr int kSlideFirstRow = 1, kSlideLastRow = 14;
constexpr int kSlideStepCount = 250;

constexpr int kQuestionRow = 23, kQuestionColumn = 2, kAnswerColumn = 24;
constexpr std::string_view kQuestion = " Instructions (Y/n)?: ";

int glyphOnScreen(char32_t unicode) {
    const std::optional<std::uint8_t> code = unicodeToCp437(unicode);
    assert(code && "a banner glyph without a code");
    return code ? *code : ' ';
}

// Decodes the banner's UTF-8 (blanks and three-byte box glyphs only).
std::string bannerCodes(std::string_view line) {
    std::string codes;
    for (std::size_t i = 0; i < line.size();) {
        auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80) {
            codes += static_cast<char>(glyphOnScreen(byte));
            ++i;
            continue;
        }
        assert((byte & 0xF0) == 0xE0 && i + 2 < line.size());
        char32_t unicode = (static_cast<char32_t>(byte & 0x0F) << 12) |
                           (static_cast<char32_t>(static_cast<unsigned char>(line[i + 1]) & 0x3F) << 6) |
                           static_cast<char32_t>(static_cast<unsigned char>(line[i + 2]) & 0x3F);
        codes += static_cast<char>(glyphOnScreen(unicode));
        i += 3;
    }
    return codes;
}

template <std::size_t N>
void drawBanner(TextScreen& screen, const std::string_view (&lines)[N], const BannerLine (&places)[N], int column) {
    for (std::size_t i = 0; i < N; ++i) {
        screen.setColour(places[i].foreground, kBannerBackground);
        screen.moveTo(places[i].row, column);
        screen.writeLine(bannerCodes(lines[i]));
    }
}

std::string captionLine() {
    std::string line(kColumns, ' ');
    line.replace(kCaptionColumn - 1, kCaption.size(), kCaption);
    return line;
}

}  // namespace

void showTitle(Game& game) {
    TextScreen& screen = game.screen;

    screen.setPages(1, 1);
    screen.clearScreen();
    drawBanner(screen, kBannerOne, kBannerOneLines, kBannerOneColumn);
    drawBanner(screen, kBannerTwo, kBannerTwoLines, kBannerTwoColumn);
    screen.setColour(colour::kLightCyan, colour::kRed);
    screen.moveTo(kVersionRow, kVersionColumn);
    screen.writeLine(kVersionLine);

    // Page 1 keeps the finished title; each step copies it to page 0 and draws
    // the bar there, so the bar moves without ever touching the banners.
    const std::string caption = captionLine();
    for (int row = kSlideFirstRow; row <= kSlideLastRow; ++row) {
        screen.copyPage(1, 0);
        screen.setPages(0, 0);
        screen.setColour(colour::kYellow, colour::kRed);
        screen.moveTo(row, 1);
        screen.writeLine(caption);
        countedPause(game, kSlideStepCount);
        screen.setPages(1, 1);
    }
    screen.setPages(0, 0);

    screen.setColour(colour::kLightRed, colour::kBlack);
    screen.moveTo(kQuestionRow, kQuestionColumn);
    screen.writeLine(kQuestion);
    game.keys.expect({.asks = KeyRequest::Asks::Instructions});
    game.state.helpAnswer = game.keys.waitKey();
    screen.moveTo(kQuestionRow, kAnswerColumn);
    screen.writeLine(upperCase(game.state.helpAnswer));
}

}  // namespace lexibox
