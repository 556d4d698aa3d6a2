// The whole process of printing the example declaration to a PDF from the command line, start-up
// and exit included: the CPU seconds (user + system) and wall seconds of each run, as the system
// accounts the finished child, and their medians. Given a second program (an earlier build, say),
// the two are run in turn, one run of each at a time, so that both see the same machine.
//   QT_QPA_PLATFORM=offscreen build/bench/print/bench_print_process [--runs N] [BASELINE_CLI]

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double cpu = 0;
    double wall = 0;
};

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// One run of `program print EXAMPLE -o OUTPUT`, its output thrown away; nothing on failure.
bool runOnce(const std::string& program, const std::string& output, Run& run)
{
    std::vector<std::string> words { program, "print", QUILLET_EXAMPLES_DIR "/sample.qlt", "-o", output };
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, const std::vector<Run>& runs)
{
    std::vector<double> cpu;
    std::vector<double> wall;
    for (const Run& run : runs) {
        cpu.push_back(run.cpu);
        wall.push_back(run.wall);
    }
    std::printf("%-10s runs %zu  cpu median %.3f s (min %.3f, max %.3f)  wall median %.3f s\n", name,
        runs.size(), median(cpu), *std::min_element(cpu.begin(), cpu.end()),
        *std::max_element(cpu.begin(), cpu.end()), median(wall));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 15;
    std::vector<std::string> programs { QUILLET_CLI };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.push_back(arg);
    }
    if (programs.size() > 2) {
        std::fprintf(stderr, "usage: %s [--runs N] [BASELINE_CLI]\n", argv[0]);
        return 2;
    }
    char directory[] = "/tmp/quillet-print-XXXXXX";
    if (!mkdtemp(directory))
        return 1;
    const std::string output = std::string(directory) + "/statement.pdf";
    std::vector<std::vector<Run>> results(programs.size());
    // One run of each unmeasured first: the files and fonts in the system's caches.
    for (size_t p = 0; p < size_t(runs + 1) * programs.size(); ++p) {
        const size_t which = p % programs.size();
        Run run;
        if (!runOnce(programs[which], output, run)) {
            std::fprintf(stderr, "%s did not print the example\n", programs[which].c_str());
            return 1;
        }
        if (p >= programs.size())
            results[which].push_back(run);
    }
    std::remove(output.c_str());
    rmdir(directory);
    report("this build", results[0]);
    if (results.size() > 1) {
        report("baseline", results[1]);
        std::vector<double> ratios;
        for (size_t i = 0; i < results[0].size() && i < results[1].size(); ++i)
            ratios.push_back(results[0][i].cpu / results[1][i].cpu);
        std::printf("cpu ratio this build / baseline, median of pairs: %.3f\n", median(ratios));
    }
    return 0;
}
