// The terminal's bytes as they come in: stamped with the time they were read,
// so that keys typed apart stay apart however late the game reads them, and
// the end of the terminal is seen as the end.

#include "terminal/input_reader.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace lexibox {
namespace {

using namespace std::chrono_literals;

class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    void TearDown() override {
        if (master >= 0) close(master);
        close(slave);
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // The line discipline hands the bytes on a moment after.
        std::this_thread::sleep_for(10ms);
    }
    std::vector<DecodedInput> takeAt(Nanos now) {
        std::vector<DecodedInput> decoded;
        reader.take(now, decoded);
        return decoded;
    }

    int master = -1, slave = -1;
    InputReader reader{-1, KeyDecoder()};
};

const DecodedInput kEscape{DecodedInput::Kind::Key, PcKey{27, false}};
const DecodedInput kN{DecodedInput::Kind::Key, PcKey{'n', false}};

TEST_F(PseudoTerminal, KeysReadApartStayApartHoweverLateTheyAreTaken) {
    reader = InputReader(slave, KeyDecoder());
    type("\x1b");
    ASSERT_TRUE(reader.readArrived(Nanos{0}));
    type("n");
    ASSERT_TRUE(reader.readArrived(150ms));
    // Taken long after both came: still Esc, then N, not one Alt chord.
    EXPECT_EQ(takeAt(10s), (std::vector<DecodedInput>{kEscape, kN}));
}

TEST_F(PseudoTerminal, KeysReadTogetherAreOneChord) {
    reader = InputReader(slave, KeyDecoder());
    type("\x1bn");
    ASSERT_TRUE(reader.readArrived(Nanos{0}));
    const std::vector<DecodedInput> decoded = takeAt(10s);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_TRUE(decoded[0].key.extended);
}

TEST_F(PseudoTerminal, ALongPasteIsReadToItsEnd) {
    reader = InputReader(slave, KeyDecoder());
    const std::string paste(3000, 'x');
    type(paste);
    ASSERT_TRUE(reader.readArrived(Nanos{0}));
    EXPECT_EQ(takeAt(Nanos{0}).size(), paste.size());
}

TEST_F(PseudoTerminal, TheTerminalClosingEndsTheInput) {
    reader = InputReader(slave, KeyDecoder());
    EXPECT_TRUE(reader.readArrived(Nanos{0}));
    close(master);
    master = -1;
    EXPECT_FALSE(reader.readArrived(Nanos{0}));
}

}  // namespace
}  // namespace lexibox
