#include "terminal/input_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace lexibox {

InputReader::InputReader(int descriptor, KeyDecoder decoder) : descriptor_(descriptor), decoder_(std::move(decoder)) {}

bool InputReader::readArrived(Nanos now) {
    // However long a paste, it is read to its end now; the reads stop only
    // when nothing more is waiting.
    for (;;) {
        pollfd input{descriptor_, POLLIN, 0};
        int ready = ::poll(&input, 1, 0);
        if (ready < 0) return errno == EINTR || errno == EAGAIN;
        if (ready == 0) return true;
        if (!(input.revents & POLLIN)) return !(input.revents & (POLLHUP | POLLERR | POLLNVAL));
        char bytes[4096];
        ssize_t count = ::read(descriptor_, bytes, sizeof bytes);
        if (count < 0) return errno == EINTR || errno == EAGAIN;
        // Readable, yet nothing to read: the end of the terminal's input.
        if (count == 0) return false;
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), now);
    }
}

}  // namespace lexibox
