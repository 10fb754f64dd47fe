#include "process_usage.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace lexibox::bench {

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

// Processor time of every thread of a process so far, in seconds: the
// scheduler's own nanosecond count where the kernel keeps one, otherwise the
// clock-tick count of the process's stat line.
double processorSeconds(pid_t pid) {
    const fs::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    double total = 0;
    bool found = false;
    for (const auto& task : fs::directory_iterator(process / "task", error)) {
        std::istringstream fields(readText(task.path() / "schedstat"));
        long long onProcessor = 0;
        if (fields >> onProcessor) {
            total += static_cast<double>(onProcessor) / 1e9;
            found = true;
        }
    }
    if (found) return total;
    std::string text = readText(process / "stat");
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long user = 0, system = 0;
    // After the name: the state is field 3, utime field 14, stime field 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoll(field);
        if (number == 15) system = std::stoll(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident size of a running process, in KiB (VmHWM), or 0.
long peakResidentKiB(pid_t pid) {
    std::istringstream lines(readText("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

long long voluntarySwitches(pid_t pid) {
    const fs::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    long long total = 0;
    for (const auto& task : fs::directory_iterator(process / "task", error)) {
        std::istringstream lines(readText(task.path() / "status"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::strtoll(line.c_str() + 24, nullptr, 10);
        }
    }
    return total;
}

}  // namespace lexibox::bench
