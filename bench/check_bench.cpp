// Figures for `lexibox --check`: the built program run on files an author
// might write and on files no author should, timed from start to exit, with
// its peak memory. It asserts nothing and is not a test.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double milliseconds = 0;
    long peakKiB = 0;
    int status = -1;
};

Run checkOnce(const std::string& program, const fs::path& file) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execl(program.c_str(), program.c_str(), "--check", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    rusage usage{};
    wait4(pid, &run.status, 0, &usage);
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    return run;
}

struct Sample {
    const char* name;
    std::function<void(const fs::path&)> write;
};

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string wellFormed(int lines) {
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        std::string answer;
        for (int rest = line; rest > 0; rest /= 26) answer += static_cast<char>('A' + rest % 26);
        text += "Category " + std::to_string(line % 20) + ",A hint of a fair length for the puzzle on line " +
                std::to_string(line) + ",Several Words Of Answer " + answer + "\r\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = LEXIBOX_PROGRAM;
    int repeats = 21;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--program") program = argv[i + 1];
        if (option == "--repeats") repeats = std::max(1, std::atoi(argv[i + 1]));
    }
    std::string pattern = (fs::temp_directory_path() / "lexibox-check-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("check_bench: mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;

    const std::vector<Sample> samples = {
        {"1000 well-formed lines", [](const fs::path& p) { writeText(p, wellFormed(1000)); }},
        {"1000 lines, every one two fields short",
         [](const fs::path& p) {
             std::string text;
             for (int line = 0; line < 1000; ++line) text += "Only one field\r\n";
             writeText(p, text);
         }},
        {"5 million empty lines (10 MB)", [](const fs::path& p) { writeText(p, std::string(10'000'000, '\n')); }},
        {"one line of 100 MB", [](const fs::path& p) { writeText(p, "a,b," + std::string(100'000'000, 'x')); }},
        // A hint of one short word repeated and an answer of the same word but
        // its last: a search that starts afresh at every place does 10^12 steps.
        {"one crafted line of 4 MiB",
         [](const fs::path& p) {
             std::string text = "Quiz,";
             for (int word = 0; word < (3 << 19); ++word) text += "a ";
             text += ",";
             while (text.size() < (std::size_t{4} << 20) - 2) text += "a ";
             writeText(p, text + "b");
         }},
        {"1 GiB of NUL bytes (sparse)",
         [](const fs::path& p) {
             writeText(p, "");
             fs::resize_file(p, std::uintmax_t{1} << 30);
         }},
    };

    std::printf("lexibox --check: %s, median of %d runs\n", program.c_str(), repeats);
    std::printf("%-42s %12s %14s %s\n", "file", "wall time", "peak memory", "exit");
    for (const Sample& sample : samples) {
        const fs::path file = folder / "kestro.one";
        sample.write(file);
        std::vector<Run> runs;
        for (int i = 0; i < repeats; ++i) runs.push_back(checkOnce(program, file));
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.milliseconds < b.milliseconds; });
        const Run& median = runs[runs.size() / 2];
        const long peak = std::max_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
                              return a.peakKiB < b.peakKiB;
                          })->peakKiB;
        std::printf("%-42s %9.2f ms %10.1f MiB %d\n", sample.name, median.milliseconds, peak / 1024.0,
                    WIFEXITED(median.status) ? WEXITSTATUS(median.status) : -1);
        fs::remove(file);
    }
    fs::remove_all(folder);
    return 0;
}
