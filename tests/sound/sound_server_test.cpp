// The game's sound through a real PulseAudio server that each test starts for
// itself: a null sink in a folder of the test's own, whose monitor is
// recorded and judged on sample positions. The server is also frozen, killed
// and started again under the game, which must never wait on it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "sound/pulse_audio.h"
#include "program/running_game.h"
#include "console/steady_clock.h"
#include "harness/tone_analysis.h"

namespace lexibox::support {
namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr int kRate = PulseAudio::kRate;

// Starts a program with exactly `environment`, its output into `output` and
// its errors into `errors` (the output's file unless given).
pid_t spawn(const std::vector<std::string>& arguments, const Environment& environment, const fs::path& output,
            const fs::path& errors = {}) {
    std::vector<std::string> variables;
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, STDIN_FILENO);
        int error = errors.empty() ? out : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
        setpgid(0, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

void endProcess(pid_t& pid, int signal = SIGKILL) {
    if (pid <= 0) return;
    kill(pid, SIGCONT);
    kill(pid, signal);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

// Where the server puts its socket and where clients are told to look.
enum class Placement {
    Named,          // the socket in the folder, PULSE_SERVER names it
    RuntimePath,    // the socket in the folder, PULSE_RUNTIME_PATH names the folder
    UserRuntimeFolder,  // XDG_RUNTIME_DIR/pulse/native, where PipeWire's pulse server puts it too
    HomeFallback,   // no runtime folder named at all: libpulse's own place under HOME
};

class SoundServer {
public:
    explicit SoundServer(Placement placement = Placement::Named) : placement_(placement) {
        folder_ = makeTemporaryFolder();
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
        start();
    }
    ~SoundServer() {
        endProcess(pid_);
        std::error_code ignored;
        // libpulse's fallback runtime folder lives in the temporary folder, named by a link under HOME.
        for (auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
            if (entry.is_symlink(ignored)) fs::remove_all(fs::read_symlink(entry.path(), ignored), ignored);
        }
        fs::remove_all(folder_, ignored);
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    void start() {
        // A killed server leaves its socket behind.
        std::error_code ignored;
        if (fs::path stale = socket(); !stale.empty()) fs::remove(stale, ignored);
        std::vector<std::string> arguments = {
            "pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
            "--log-target=stderr", "--log-level=info",
            "-L", "module-null-sink sink_name=capture rate=48000 channels=1 format=s16le",
        };
        std::string protocol = "module-native-protocol-unix auth-anonymous=1";
        if (placement_ == Placement::Named || placement_ == Placement::RuntimePath)
            protocol += " socket=" + (folder_ / "native").string();
        arguments.insert(arguments.end(), {"-L", protocol});
        pid_ = spawn(arguments, serverEnvironment(), folder_ / "server.log");
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (socket().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
        }
        ASSERT_FALSE(socket().empty()) << "the sound server did not start:\n" << log();
    }
    void freeze() { kill(pid_, SIGSTOP); }
    void thaw() { kill(pid_, SIGCONT); }
    void kill9() { endProcess(pid_); }

    // The socket once the server listens, found where it was placed.
    fs::path socket() const {
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(folder_, fs::directory_options::follow_directory_symlink,
                                                        ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->path().filename() == "native" && it->is_socket(ignored)) return it->path();
        }
        return {};
    }
    std::string address() const { return "unix:" + socket().string(); }

    // What a client needs to find this server the way the placement says,
    // with everything else that could point elsewhere taken away.
    Environment clientEnvironment() const {
        Environment environment = {{"HOME", folder_.string()}, {"PULSE_SERVER", ""}, {"PULSE_RUNTIME_PATH", ""},
                                   {"XDG_RUNTIME_DIR", ""}, {"PULSE_CLIENTCONFIG", ""}, {"DISPLAY", ""},
                                   {"XDG_CONFIG_HOME", (folder_ / ".config").string()}};
        auto set = [&](const std::string& name, const std::string& value) {
            for (auto& [key, old] : environment)
                if (key == name) old = value;
        };
        switch (placement_) {
        case Placement::Named: set("PULSE_SERVER", address()); break;
        case Placement::RuntimePath: set("PULSE_RUNTIME_PATH", folder_.string()); break;
        case Placement::UserRuntimeFolder: set("XDG_RUNTIME_DIR", folder_.string()); break;
        case Placement::HomeFallback: break;
        }
        return environment;
    }

    std::string log() const {
        std::ifstream in(folder_ / "server.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const fs::path& folder() const { return folder_; }

private:
    Environment serverEnvironment() const {
        Environment environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", folder_.string()},
                                   {"XDG_CONFIG_HOME", (folder_ / ".config").string()}};
        if (placement_ == Placement::UserRuntimeFolder) environment.push_back({"XDG_RUNTIME_DIR", folder_.string()});
        if (placement_ != Placement::HomeFallback && placement_ != Placement::UserRuntimeFolder)
            environment.push_back({"PULSE_RUNTIME_PATH", (folder_ / "server").string()});
        return environment;
    }

    Placement placement_;
    fs::path folder_;
    pid_t pid_ = -1;
};

// The null sink's monitor, recorded to a file from now until stop(). A
// stream of zeros keeps the sink running meanwhile, so the silences between
// the game's runs are recorded at their length too (an idle sink sends its
// monitor nothing); adding zeros changes no sample of the game's.
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server) : file_(server.folder() / "monitor.raw") {
        const Environment environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", server.folder().string()}};
        silence_ = spawn({"pacat", "--playback", "--server=" + server.address(), "--device=capture", "--raw",
                          "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=10", "/dev/zero"},
                         environment, server.folder() / "silence.log");
        pid_ = spawn({"parec", "--server=" + server.address(), "--device=capture.monitor", "--raw",
                      "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=10"},
                     environment, file_, server.folder() / "parec.log");
        // The monitor sends silence from the start, so bytes mean it is recording.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        auto recorded = [&] {
            std::error_code error;
            auto size = fs::file_size(file_, error);
            return !error && size > 0;
        };
        while (!recorded() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    }
    ~MonitorRecording() {
        endProcess(pid_);
        endProcess(silence_);
    }

    Samples stop() {
        // Whatever the game played last has reached the monitor by now.
        std::this_thread::sleep_for(300ms);
        endProcess(pid_, SIGINT);
        endProcess(silence_);
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Samples samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

private:
    fs::path file_;
    pid_t pid_ = -1;
    pid_t silence_ = -1;
};

// Busy processes on every core for as long as it lives.
class BusyMachine {
public:
    BusyMachine() {
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) children_.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (pid_t& pid : children_) endProcess(pid);
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<pid_t> children_;
};

Environment gameEnvironment(const SoundServer& server) {
    Environment environment = server.clientEnvironment();
    environment.push_back({"SDL_AUDIODRIVER", ""});
    return environment;
}

const LogOn kSoundOn{.rounds = "1", .sound = "y", .name1 = "Ann", .name2 = "Bob"};

// Types keys that start a run of tones once the last run has surely ended,
// so that each run is heard on its own: a key typed while a tone sounds
// would rightly start its tones straight after it.
void sendAfterSilence(RunningGame& game, std::string_view keys) {
    std::this_thread::sleep_for(700ms);
    game.terminal.send(keys);
}

std::vector<Tone> rollTones(bool doubles) {
    // Eight clicks of half a tick, then for doubles the two tones that pass the turn.
    std::vector<Tone> tones(8, Tone{150, tickSeconds(0.5)});
    if (doubles) tones.insert(tones.end(), {{250, tickSeconds(5)}, {150, tickSeconds(8)}});
    return tones;
}

// Rolls until a roll without doubles, noting each roll's run of tones.
int roll(RunningGame& game, std::vector<std::vector<Tone>>& runs) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        int player = game.waitForAnyMenu();
        if (player == 0) return 0;
        sendAfterSilence(game, "R");
        if (!game.waitFor([&](const EmulatedTerminal&) { return game.letterPromptUp() || game.popupUp(); })) return 0;
        bool doubles = game.popupUp();
        runs.push_back(rollTones(doubles));
        if (!doubles) return player;
        game.terminal.send(" ");
        if (!game.waitForMenu(3 - player)) return 0;
    }
    return 0;
}

// A one-round game on the CAT puzzle with every kind of sound: rolls, a found
// letter, a miss, a wrong guess and the right one with the reveal and the
// tune. Returns the runs of tones the game should have played.
std::vector<std::vector<Tone>> playScriptedGame(RunningGame& game) {
    std::vector<std::vector<Tone>> runs;
    EXPECT_TRUE(game.answerTitle("n"));
    EXPECT_TRUE(game.logOn(kSoundOn));
    int player = roll(game, runs);
    EXPECT_NE(player, 0);
    sendAfterSilence(game, "C");
    runs.push_back({{650, tickSeconds(3)}});
    EXPECT_TRUE(game.waitForMenu(player));
    // Doubles may pass the turn on the way; whoever then misses passes it again.
    player = roll(game, runs);
    EXPECT_NE(player, 0);
    sendAfterSilence(game, "Z");
    runs.push_back({{350, tickSeconds(1)}, {250, tickSeconds(2)}});
    EXPECT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.popupUp(); }));
    game.terminal.send(" ");

    const int other = 3 - player;
    EXPECT_TRUE(game.waitForMenu(other));
    sendAfterSilence(game, "G");
    runs.push_back({{1245, tickSeconds(1)}});
    EXPECT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.guessFieldUp(); }));
    sendAfterSilence(game, "DOG\r");
    runs.push_back({{150, tickSeconds(4)}, {100, tickSeconds(7)}});
    EXPECT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.popupUp(); }));
    game.terminal.send(" ");

    EXPECT_TRUE(game.waitForMenu(player));
    sendAfterSilence(game, "G");
    runs.push_back({{1245, tickSeconds(1)}});
    EXPECT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.guessFieldUp(); }));
    sendAfterSilence(game, "CAT\r");
    // The reveal: per character i two figures of two tones of 450 + i for a
    // tick and two of 350 - i for half a tick; the tune follows the reveal's
    // closing pause, each later note after its rest (an eighth of its length).
    const double half = 120.0 / 255, quarter = 60.0 / 255;
    std::vector<Tone> reveal;
    for (int i = 1; i <= 3; ++i) {
        for (int figure = 0; figure < 2; ++figure) {
            reveal.insert(reveal.end(), {{450.0 + i, tickSeconds(1)}, {450.0 + i, tickSeconds(1)},
                                         {350.0 - i, tickSeconds(0.5)}, {350.0 - i, tickSeconds(0.5)}});
        }
    }
    runs.push_back(reveal);
    runs.push_back({{1047, half * 7 / 8}});
    runs.push_back({{1047, quarter * 7 / 8}});
    runs.push_back({{1047, quarter * 7 / 8}});
    runs.push_back({{1319, half * 7 / 8}});
    EXPECT_TRUE(game.waitForText("Press Any Key", 30s));
    game.terminal.send(" ");
    EXPECT_TRUE(game.exitedCleanly());
    return runs;
}

class WholeGameSound : public ::testing::TestWithParam<bool> {};

TEST_P(WholeGameSound, EveryToneIsHeardAtItsPitchAndLengthWithoutAGapOrACutStart) {
    SoundServer server;
    MonitorRecording recording(server);
    std::optional<BusyMachine> load;
    if (GetParam()) load.emplace();
    std::vector<std::vector<Tone>> runs;
    {
        RunningGame game(std::string(kCatPuzzle), 25, 80, gameEnvironment(server));
        runs = playScriptedGame(game);
    }
    load.reset();
    Samples samples = recording.stop();
    expectRuns(samples, runs, kRate);
    if (HasFailure()) ADD_FAILURE() << "server log:\n" << server.log();
}

INSTANTIATE_TEST_SUITE_P(Machine, WholeGameSound, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Loaded" : "Idle"; });

// Names a letter the answer lacks after a roll and dismisses its pop-up, which
// hands the turn to the other player.
bool missAndDismiss(RunningGame& game) {
    sendAfterSilence(game, "Z");
    if (!game.waitFor([&](const EmulatedTerminal&) { return game.popupUp(); })) return false;
    game.terminal.send(" ");
    return true;
}

TEST(FrozenServer, AtTheStartTheTitleComesAtOnceAndTheGamePlaysOnInSilence) {
    SoundServer server;
    server.freeze();
    RunningGame game(std::string(kCatPuzzle), 25, 80, gameEnvironment(server));
    EXPECT_TRUE(game.waitForText(" LEXIBOX  v1.0 ", 1s));
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.logOn(kSoundOn));
    ASSERT_TRUE(game.waitForMenu(1));
    // The first tone waits a moment for the server, then the roll goes on.
    game.terminal.send("R");
    EXPECT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.letterPromptUp() || game.popupUp(); }, 2s));
    server.thaw();
}

TEST(FrozenServer, AtTheMenuEscEndsTheGameAtOnceAndGivesTheTerminalBack) {
    SoundServer server;
    RunningGame game(std::string(kCatPuzzle), 25, 80, gameEnvironment(server));
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.logOn(kSoundOn));
    std::vector<std::vector<Tone>> runs;
    int player = roll(game, runs);
    ASSERT_NE(player, 0);
    ASSERT_TRUE(missAndDismiss(game));
    ASSERT_TRUE(game.waitForMenu(3 - player));
    server.freeze();
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly(1s));
    EXPECT_TRUE(game.modesAsBefore()) << describeModes(game.terminal.currentModes());
    server.thaw();
}

TEST(LostServer, SoundComesBackWhenTheServerIsStartedAgain) {
    SoundServer server;
    RunningGame game(std::string(kCatPuzzle), 25, 80, gameEnvironment(server));
    ASSERT_TRUE(game.answerTitle("n"));
    ASSERT_TRUE(game.logOn(kSoundOn));
    std::vector<std::vector<Tone>> runs;
    int player = roll(game, runs);
    ASSERT_NE(player, 0);
    server.kill9();
    // With the server gone the game plays on in silence.
    ASSERT_TRUE(missAndDismiss(game));
    server.start();
    MonitorRecording recording(server);
    runs.clear();
    ASSERT_NE(roll(game, runs), 0);
    sendAfterSilence(game, "Q");
    runs.push_back({{350, tickSeconds(1)}, {250, tickSeconds(2)}});
    ASSERT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.popupUp(); }));
    Samples samples = recording.stop();
    expectRuns(samples, runs, kRate);
    game.terminal.send(" ");
    ASSERT_TRUE(game.waitForAnyMenu());
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

// Whether the process has a library of that name mapped.
bool hasLoaded(pid_t pid, std::string_view library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// Whether the game is among the server's clients.
bool gameIsClient(const SoundServer& server) {
    std::string command = "env -i HOME=" + server.folder().string() + " pactl --server=" + server.address() +
                          " list clients 2>&1";
    std::string listing;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) listing.append(buffer, got);
        pclose(pipe);
    }
    return listing.find("\"LEXIBOX\"") != std::string::npos;
}

struct Opening {
    const char* name;
    const char* sound;       // the answer to "Sound Effects on"
    const char* sdlDriver;   // SDL_AUDIODRIVER, or nullptr for none
    bool roll;               // whether a roll (and its tones) comes before the look
    std::vector<std::string> loaded;
    std::vector<std::string> notLoaded;
    bool client;             // whether the game is connected to the server
};

void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.name; }

// Nothing of the sound is loaded or opened before the first tone, and with
// sound effects off not even then; SDL only when a driver is named for it
// (it brings libpulse along, but asks no server for anything).
class SoundLibraries : public ::testing::TestWithParam<Opening> {};

TEST_P(SoundLibraries, AreLoadedByTheFirstToneAndOnlyThen) {
    const Opening& opening = GetParam();
    SoundServer server;
    Environment environment = gameEnvironment(server);
    if (opening.sdlDriver != nullptr) {
        environment.push_back({"SDL_AUDIODRIVER", opening.sdlDriver});
        environment.push_back({"SDL_DISKAUDIOFILE", (server.folder() / "disk.raw").string()});
    }
    RunningGame game(std::string(kCatPuzzle), 25, 80, environment);
    LogOn answers = kSoundOn;
    answers.sound = opening.sound;
    ASSERT_TRUE(game.startRound(answers));
    if (opening.roll) {
        game.terminal.send("R");
        ASSERT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.letterPromptUp() || game.popupUp(); }));
    }
    const pid_t pid = game.terminal.programPid();
    for (const std::string& library : opening.loaded) EXPECT_TRUE(hasLoaded(pid, library)) << library;
    for (const std::string& library : opening.notLoaded) EXPECT_FALSE(hasLoaded(pid, library)) << library;
    EXPECT_EQ(gameIsClient(server), opening.client);
    if (opening.roll) {
        // A miss, or the doubles' pop-up, leads back to a menu, where Esc ends the game.
        if (game.letterPromptUp()) {
            game.terminal.send("Z");
            ASSERT_TRUE(game.waitFor([&](const EmulatedTerminal&) { return game.popupUp(); }));
        }
        game.terminal.send(" ");
        ASSERT_TRUE(game.waitForAnyMenu());
    }
    game.terminal.send(keys::Escape);
    EXPECT_TRUE(game.exitedCleanly());
}

INSTANTIATE_TEST_SUITE_P(
    Games, SoundLibraries,
    ::testing::Values(
        Opening{"SoundOffAfterARoll", "n", nullptr, true, {}, {"libpulse", "libSDL2"}, false},
        Opening{"SoundOnBeforeTheFirstTone", "y", nullptr, false, {}, {"libpulse", "libSDL2"}, false},
        Opening{"SoundOnAfterARoll", "y", nullptr, true, {"libpulse"}, {"libSDL2"}, true},
        Opening{"SdlDriverNamedAfterARoll", "y", "disk", true, {"libSDL2"}, {}, false},
        Opening{"SdlDriverNamedSoundOff", "n", "disk", true, {}, {"libSDL2", "libpulse"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// libpulse's own search for a server, followed wherever it leads.
class ServerPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ServerPlacement, IsFoundWhereLibpulseLooks) {
    SoundServer server(GetParam());
    MonitorRecording recording(server);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : server.clientEnvironment()) {
        const char* old = std::getenv(name.c_str());
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    {
        SteadyClock clock;
        PulseAudio audio(clock);
        Nanos start = clock.now();
        audio.play(ToneSegment{650, start, start + ticksToDuration(3)});
        EXPECT_TRUE(audio.streaming());
        clock.sleepUntil(start + ticksToDuration(3) + 100ms);
    }
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    Samples samples = recording.stop();
    expectRuns(samples, {{{650, tickSeconds(3)}}}, kRate);
    if (HasFailure()) ADD_FAILURE() << "server log:\n" << server.log();
}

INSTANTIATE_TEST_SUITE_P(Places, ServerPlacement,
                         ::testing::Values(Placement::Named, Placement::RuntimePath, Placement::UserRuntimeFolder,
                                           Placement::HomeFallback),
                         [](const auto& info) {
                             switch (info.param) {
                             case Placement::Named: return "NamedInPulseServer";
                             case Placement::RuntimePath: return "InPulseRuntimePath";
                             case Placement::UserRuntimeFolder: return "InTheUserRuntimeFolder";
                             case Placement::HomeFallback: return "WithNoRuntimeFolderNamed";
                             }
                             return "";
                         });

}  // namespace
}  // namespace lexibox::support
