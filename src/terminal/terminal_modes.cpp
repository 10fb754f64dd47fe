#include "terminal/terminal_modes.h"

#include <cerrno>

namespace lexibox {

bool TerminalModes::keep() { return tcgetattr(descriptor_, &kept_) == 0; }

termios TerminalModes::rawFrom(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

bool TerminalModes::enterRaw() const {
    const termios raw = rawFrom(kept_);
    while (tcsetattr(descriptor_, TCSADRAIN, &raw) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void TerminalModes::bringBack() const {
    while (tcsetattr(descriptor_, TCSADRAIN, &kept_) != 0 && errno == EINTR) {
    }
}

std::string TerminalModes::takeBytes(const TerminalDescription& terminal) {
    return terminal.enterScreen + terminal.keypadOn + terminal.lineDrawingEnable;
}

std::string TerminalModes::giveBytes(const TerminalDescription& terminal) {
    return terminal.keypadOff + terminal.leaveScreen;
}

}  // namespace lexibox
