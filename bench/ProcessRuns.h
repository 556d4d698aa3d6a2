#pragma once

// Whole processes timed as the system accounts them: a program is run to its end, and its CPU
// seconds (user + system, those of the children it waited for included) and wall seconds are
// taken. The process benches run this build's program and, when given, an earlier build's in
// turn, one run of each at a time, so that both see the same machine.

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillet::bench {

struct ProcessRun {
    double cpu = 0;
    double wall = 0;
    std::string said; // what the program wrote on its standard output and error, when kept
};

inline std::string fileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of `words` (the program first). What it writes goes to the file `said` and is kept in
// the run, or is thrown away when `said` is empty. False when it cannot start or ends with
// another status than `wantStatus`.
inline bool runProcess(
    std::vector<std::string> words, const std::string& said, ProcessRun& run, int wantStatus = 0)
{
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (said.empty())
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != wantStatus)
        return false;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.said = said.empty() ? std::string() : fileContents(said);
    return true;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The runs asked for and the programs: this build's `ownProgram`, then the baseline if given.
// False (with the usage said) on more than one baseline.
inline bool readArguments(
    int argc, char** argv, const std::string& ownProgram, int& runs, std::vector<std::string>& programs)
{
    runs = 15;
    programs = { ownProgram };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.push_back(arg);
    }
    if (programs.size() > 2) {
        std::fprintf(stderr, "usage: %s [--runs N] [BASELINE_CLI]\n", argv[0]);
        return false;
    }
    return true;
}

// Each build's medians (CPU divided by `units`, e.g. pages), and the median of this build's CPU
// over the baseline's, run by run.
inline void reportRuns(
    const std::vector<std::vector<ProcessRun>>& results, double units, const char* cpuLabel)
{
    const char* names[] = { "this build", "baseline" };
    for (size_t b = 0; b < results.size() && b < 2; ++b) {
        std::vector<double> cpu;
        std::vector<double> wall;
        for (const ProcessRun& run : results[b]) {
            cpu.push_back(run.cpu / units);
            wall.push_back(run.wall);
        }
        std::printf("%-10s runs %zu  %s median %.4f s (min %.4f, max %.4f)  wall median %.3f s\n", names[b],
            results[b].size(), cpuLabel, median(cpu), *std::min_element(cpu.begin(), cpu.end()),
            *std::max_element(cpu.begin(), cpu.end()), median(wall));
    }
    if (results.size() > 1) {
        std::vector<double> ratios;
        for (size_t i = 0; i < results[0].size() && i < results[1].size(); ++i)
            ratios.push_back(results[0][i].cpu / results[1][i].cpu);
        std::printf("cpu ratio this build / baseline, median of pairs: %.3f\n", median(ratios));
    }
}

} // namespace quillet::bench
