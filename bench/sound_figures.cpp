#include "sound_figures.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

#include "harness/emulated_terminal.h"
#include "process_usage.h"

namespace lexibox::bench {

namespace {

using namespace std::chrono_literals;
using namespace lexibox::support;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kIdleWait = 10s;
constexpr double kIdleMarginPercent = 0.1;
constexpr double kLatencyGoalMs = 40.0;
constexpr int kRolls = 12;
constexpr std::string_view kMisses = "ZQXJKVBPYWUMLFGHDRSNOIE";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void expect(bool condition, const char* what) {
    if (!condition) throw Failure(what);
}

// A child process with the environment given and its output to `output`
// (a descriptor, or -1 for a file of its own), ended with the object.
class Child {
public:
    Child(std::vector<std::string> arguments, const fs::path& log, int output = -1) {
        pid_ = fork();
        if (pid_ == 0) {
            int in = open("/dev/null", O_RDONLY);
            int error = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, STDIN_FILENO);
            dup2(output >= 0 ? output : error, STDOUT_FILENO);
            dup2(error, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    pid_t pid_ = -1;
};

bool rowHas(const EmulatedTerminal& terminal, int row, std::string_view text) {
    return terminal.rowText(row).find(text) != std::string::npos;
}
bool menuUp(const EmulatedTerminal& terminal) { return rowHas(terminal, 11, "[R]oll") || rowHas(terminal, 18, "[R]oll"); }
bool popupUp(const EmulatedTerminal& terminal) { return terminal.contains("Press A Key"); }

void answer(EmulatedTerminal& terminal, std::string_view keys, std::string_view next) {
    if (!keys.empty()) terminal.send(keys);
    expect(terminal.waitForText(next, 10s), "the log-on went off course");
    terminal.settle(60ms, 2s);
}

// Reads the monitor's samples as they come and says when one sounds.
class Monitor {
public:
    explicit Monitor(int descriptor) : descriptor_(descriptor) { fcntl(descriptor_, F_SETFL, O_NONBLOCK); }
    // Reads until `quiet` worth of silent samples in a row have arrived, so
    // that whatever sounded before, however late the monitor delivers it,
    // has passed.
    void waitForSilence(std::chrono::milliseconds quiet) {
        const long wanted = static_cast<long>(quiet.count()) * 48;
        long silent = 0;
        auto deadline = Clock::now() + 10s;
        std::int16_t samples[256];
        while (silent < wanted && Clock::now() < deadline) {
            ssize_t got = read(descriptor_, samples, sizeof samples);
            if (got <= 0) {
                std::this_thread::sleep_for(200us);
                continue;
            }
            for (ssize_t i = 0; i < got / 2; ++i) silent = samples[i] == 0 ? silent + 1 : 0;
        }
    }
    // Waits until a sounding sample arrives; false after `timeout`.
    bool waitForSound(std::chrono::milliseconds timeout) {
        auto deadline = Clock::now() + timeout;
        std::int16_t samples[256];
        while (Clock::now() < deadline) {
            ssize_t got = read(descriptor_, samples, sizeof samples);
            if (got > 0) {
                for (ssize_t i = 0; i < got / 2; ++i)
                    if (samples[i] != 0) return true;
            } else {
                std::this_thread::sleep_for(200us);
            }
        }
        return false;
    }

private:
    int descriptor_;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

SoundFigures measureSound(const std::string& program, const fs::path& puzzleFolder) {
    SoundFigures figures;
    std::string pattern = (fs::temp_directory_path() / "lexibox-bench-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        figures.problem = "no temporary folder";
        return figures;
    }
    const fs::path folder = pattern;
    const std::string socket = (folder / "native").string();
    const std::string server = "unix:" + socket;
    try {
        setenv("PULSE_RUNTIME_PATH", (folder / "server").c_str(), 1);
        Child pulse({"pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1", "-L",
                     "module-null-sink sink_name=capture rate=48000 channels=1 format=s16le", "-L",
                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                    folder / "server.log");
        unsetenv("PULSE_RUNTIME_PATH");
        auto deadline = Clock::now() + 10s;
        while (!fs::exists(socket) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
        expect(fs::exists(socket), "the sound server did not start (is pulseaudio installed?)");
        // Zeros keep the sink running, so its monitor sends every moment.
        Child silence({"pacat", "--playback", "--server=" + server, "--device=capture", "--raw", "--format=s16le",
                       "--rate=48000", "--channels=1", "--latency-msec=10", "/dev/zero"},
                      folder / "silence.log");
        int pipeEnds[2];
        expect(pipe(pipeEnds) == 0, "no pipe");
        Child recorder({"parec", "--server=" + server, "--device=capture.monitor", "--raw", "--format=s16le",
                        "--rate=48000", "--channels=1", "--latency-msec=2"},
                       folder / "parec.log", pipeEnds[1]);
        close(pipeEnds[1]);
        Monitor monitor(pipeEnds[0]);

        TerminalOptions options;
        options.arguments = {program};
        options.workingDirectory = puzzleFolder;
        options.environment = {{"PULSE_SERVER", server}, {"SDL_AUDIODRIVER", ""}};
        EmulatedTerminal terminal(options);
        answer(terminal, "", "Instructions (Y/n)?");
        answer(terminal, "n", "How many rounds");
        answer(terminal, "1\r", "Sound Effects on");
        answer(terminal, "y", "Player #1 Name");
        answer(terminal, "Ann\r", "Player #2 Name");
        answer(terminal, "Bob\r", "Press 'Q' to Re-Enter");
        terminal.send(" ");

        std::size_t nextMiss = 0;
        auto rollAndMiss = [&](bool timed) {
            expect(terminal.waitFor(menuUp, 10s), "no command menu");
            terminal.settle(60ms, 2s);
            // Whatever sounded last has played out.
            monitor.waitForSilence(300ms);
            auto sent = Clock::now();
            terminal.send("R");
            bool heard = monitor.waitForSound(2s);
            if (timed && heard)
                figures.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            expect(terminal.waitFor([](const EmulatedTerminal& s) { return s.contains("Guess a Letter:") || popupUp(s); },
                                    10s),
                   "the roll did not end");
            terminal.settle(60ms, 2s);
            if (!popupUp(terminal)) {
                expect(nextMiss < kMisses.size(), "out of missed letters");
                terminal.send(std::string(1, kMisses[nextMiss++]));
                expect(terminal.waitFor(popupUp, 10s), "no pop-up after a miss");
                terminal.settle(60ms, 2s);
            }
            terminal.send(" ");
        };
        // The first roll opens the device; the menu then waits with it open.
        rollAndMiss(false);
        expect(terminal.waitFor(menuUp, 10s), "no command menu");
        terminal.settle(200ms, 3s);
        double before = processorSeconds(terminal.pid());
        auto start = Clock::now();
        while (Clock::now() - start < kIdleWait) terminal.pump(100ms);
        figures.idleSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.idlePercent = 100.0 * (processorSeconds(terminal.pid()) - before) / figures.idleSeconds;
        for (int i = 0; i < kRolls && nextMiss < kMisses.size(); ++i) rollAndMiss(true);
        figures.peakKiB = peakResidentKiB(terminal.pid());
        terminal.signal(SIGTERM);
        terminal.waitForExit(2s);
        close(pipeEnds[0]);
    } catch (const std::exception& failure) {
        figures.problem = failure.what();
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return figures;
}

void printSoundFigures(const SoundFigures& figures, double quietPercent) {
    auto row = [](const std::string& figure, const std::string& measured, const std::string& goal, const char* met) {
        std::printf("%-44s %-30s %-12s %s\n", figure.c_str(), measured.c_str(), goal.c_str(), met);
    };
    char measured[128], goal[64], figure[128];
    if (!figures.problem.empty()) {
        row("sound figures", ("not taken: " + figures.problem).c_str(), "", "");
        return;
    }
    std::snprintf(figure, sizeof figure, "CPU at the menu %.0f s, sound device open", figures.idleSeconds);
    std::snprintf(measured, sizeof measured, "%.3f%% of one core", figures.idlePercent);
    std::snprintf(goal, sizeof goal, "< %.3f%%", quietPercent + kIdleMarginPercent);
    row(figure, measured, goal, figures.idlePercent < quietPercent + kIdleMarginPercent ? "yes" : "NO");
    std::snprintf(measured, sizeof measured, "%.2f MiB", static_cast<double>(figures.peakKiB) / 1024.0);
    row("  peak resident memory, sound on (VmHWM)", measured, "", "");
    double median = percentile(figures.latencies, 0.5);
    std::snprintf(figure, sizeof figure, "key to sound: R at the menu (n=%zu)", figures.latencies.size());
    std::snprintf(measured, sizeof measured, "median %.1f ms, max %.1f ms", median,
                  percentile(figures.latencies, 1.0));
    std::snprintf(goal, sizeof goal, "<= %.0f ms", kLatencyGoalMs);
    row(figure, measured, goal, !figures.latencies.empty() && median <= kLatencyGoalMs ? "yes" : "NO");
}

}  // namespace lexibox::bench
