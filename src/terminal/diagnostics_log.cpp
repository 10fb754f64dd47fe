#include "terminal/diagnostics_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include "console/terminal_safe.h"
#include "terminal/terminfo.h"

namespace lexibox {

namespace {

constexpr std::uintmax_t kLogLimit = 1024 * 1024;

std::filesystem::path fromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    return value;
}

// The folders are the player's own: only they may read what landed there.
// A folder that cannot even be looked at ends the climb; the open then fails.
void makeFolders(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || std::filesystem::exists(folder, error) || error) return;
    makeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

}  // namespace

std::filesystem::path diagnosticsLogPath() {
    if (auto named = fromVariable("LEXIBOX_LOG"); !named.empty()) return named;
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    if (auto state = fromVariable("XDG_STATE_HOME"); state.is_absolute()) return state / "lexibox" / "lexibox.log";
    if (auto home = fromVariable("HOME"); home.is_absolute()) return home / ".local" / "state" / "lexibox" / "lexibox.log";
    return {};
}

int openDiagnosticsLog() {
    const std::filesystem::path path = diagnosticsLogPath();
    if (path.empty()) return -1;
    // Only the default place is made; a file the player names must have its folder.
    if (fromVariable("LEXIBOX_LOG").empty()) makeFolders(path.parent_path());

    // Never waiting: a named pipe that nobody reads would hold the game at
    // its start, and one whose reader stalls would hold it later; what does
    // not fit is dropped instead.
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLogLimit && std::filesystem::is_regular_file(path, error)) flags |= O_TRUNC;
    const int descriptor = ::open(path.c_str(), flags, 0600);
    if (descriptor < 0) {
        if (errno == ENXIO) {
            const std::string said = "lexibox: nothing reads the diagnostics log " + terminalSafe(path.string()) +
                                     ", so standard error goes nowhere while the game runs\n";
            [[maybe_unused]] auto written = ::write(STDERR_FILENO, said.data(), said.size());
        }
        return -1;
    }

    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    const std::string mark = "lexibox: started " + std::string(when) + ", process " + std::to_string(::getpid()) + "\n";
    [[maybe_unused]] auto written = ::write(descriptor, mark.data(), mark.size());
    return descriptor;
}

}  // namespace lexibox
