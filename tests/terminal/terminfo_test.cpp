// What is read from terminfo: the description gives the writer what the
// type really has.

#include "terminal/terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace lexibox {
namespace {

// The description of a type, loaded for one test.
class Loaded {
public:
    explicit Loaded(const char* type) {
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        result = loadTerminfo(type, quiet);
        close(quiet);
    }
    ~Loaded() { unloadTerminfo(); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    TerminfoLoad result;
};

TEST(TerminalDescription, HoldsWhatEachTypeHas) {
    struct Case {
        const char* type;
        int colours;
        bool backgroundErase;
        bool lineDrawingOffInUtf8;
        bool cursorStyle;
    };
    const Case cases[] = {{"xterm-256color", 256, true, false, true}, {"tmux-256color", 256, false, true, true},
                          {"xterm", 8, true, false, true},            {"linux", 8, true, true, false},
                          {"vt220", 0, false, false, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        Loaded loaded(test.type);
        ASSERT_EQ(loaded.result, TerminfoLoad::Loaded);
        const TerminalDescription terminal = TerminalDescription::loaded();
        EXPECT_EQ(terminal.colours, test.colours);
        EXPECT_EQ(terminal.backgroundErase, test.backgroundErase);
        EXPECT_EQ(terminal.lineDrawingOffInUtf8, test.lineDrawingOffInUtf8);
        EXPECT_EQ(!terminal.cursorStyle.empty(), test.cursorStyle);
        EXPECT_FALSE(terminal.cursorAddress.empty());
        // Padding is for printing terminals: none of it is ever sent.
        for (const std::string* capability : {&terminal.reset, &terminal.cursorAddress, &terminal.clear}) {
            EXPECT_EQ(capability->find("$<"), std::string::npos) << *capability;
        }
    }
}

TEST(TerminalDescription, TypesThatCannotPlaceTheCursorAreRefused) {
    EXPECT_EQ(Loaded("dumb").result, TerminfoLoad::CannotPlaceCursor);
    EXPECT_EQ(Loaded("no-such-terminal").result, TerminfoLoad::Unknown);
}

}  // namespace
}  // namespace lexibox
