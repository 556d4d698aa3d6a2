// The whole process of reading a printed statement's PDF back with the command line, start-up, the
// page reader child and exit included: the CPU seconds (user + system, the child's too) a page and
// the wall seconds of each run, as the system accounts the finished process, and their medians.
// The PDF is the example declaration printed by this build. Given a second program (an earlier
// build, say), the two read it in turn, one run of each at a time, so that both see the same
// machine, and both must read the same sections.
//   QT_QPA_PLATFORM=offscreen build/bench/scan/bench_read_process [--runs N] [BASELINE_CLI]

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

namespace {

struct Run {
    double cpu = 0;
    double wall = 0;
    std::string said; // what the program wrote: the sections it read
};

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of `words`, what it writes kept in the file `said`; false when it cannot start or ends
// with another status than `wantStatus`.
bool runOnce(std::vector<std::string> words, const std::string& said, Run& run, int wantStatus = 0)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    // The process's own time holds that of the children it waited for: the page reader.
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.said = contents(said);
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, const std::vector<Run>& runs, int pages)
{
    std::vector<double> cpu;
    std::vector<double> wall;
    for (const Run& run : runs) {
        cpu.push_back(run.cpu / pages);
        wall.push_back(run.wall);
    }
    std::printf("%-10s runs %zu  cpu a page median %.4f s (min %.4f, max %.4f)  wall median %.3f s a file\n",
        name, runs.size(), median(cpu), *std::min_element(cpu.begin(), cpu.end()),
        *std::max_element(cpu.begin(), cpu.end()), median(wall));
}

// The lines that name the sections read, with the file each went to left out.
std::string sectionsRead(const std::string& said)
{
    std::string sections;
    for (size_t at = 0; at < said.size();) {
        const size_t end = std::min(said.find('\n', at), said.size());
        const std::string line = said.substr(at, end - at);
        if (const size_t arrow = line.find(" -> "); arrow != std::string::npos)
            sections += line.substr(0, arrow) + "\n";
        at = end + 1;
    }
    return sections;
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
    char directory[] = "/tmp/quillet-read-XXXXXX";
    if (!mkdtemp(directory))
        return 1;
    const std::string folder = directory;
    const std::string pdf = folder + "/statement.pdf";
    const std::string said = folder + "/said.txt";
    const std::string output = folder + "/read/";
    Run printing;
    if (!runOnce({ programs[0], "print", QUILLET_EXAMPLES_DIR "/sample.qlt", "-o", pdf }, said, printing)) {
        std::fprintf(stderr, "%s did not print the example\n", programs[0].c_str());
        return 1;
    }
    // The pages of the PDF: each page is an object of type /Page (the page tree's nodes are /Pages).
    const std::string printed = contents(pdf);
    int pages = 0;
    for (size_t at = printed.find("/Type /Page"); at != std::string::npos;
         at = printed.find("/Type /Page", at + 1))
        pages += printed.compare(at, 12, "/Type /Pages") != 0;
    pages = std::max(pages, 1);

    std::vector<std::vector<Run>> results(programs.size());
    std::vector<std::string> read(programs.size());
    // One run of each unmeasured first: the files and fonts in the system's caches.
    for (size_t p = 0; p < size_t(runs + 1) * programs.size(); ++p) {
        const size_t which = p % programs.size();
        Run run;
        if (!runOnce(
                { programs[which], "read", "--key", QUILLET_OFFICE_KEY, "-o", output, pdf }, said, run)) {
            std::fprintf(stderr, "%s did not read the printed example\n", programs[which].c_str());
            return 1;
        }
        std::system(("rm -rf '" + output + "'").c_str());
        if (p < programs.size())
            read[which] = sectionsRead(run.said);
        else if (read[which] != sectionsRead(run.said)) {
            std::fprintf(stderr, "%s read differently from one run to the next\n", programs[which].c_str());
            return 1;
        }
        if (p >= programs.size())
            results[which].push_back(run);
    }
    std::remove(pdf.c_str());
    std::remove(said.c_str());
    rmdir(directory);
    std::printf("%d pages; read:\n%s", pages, read[0].c_str());
    report("this build", results[0], pages);
    if (results.size() > 1) {
        report("baseline", results[1], pages);
        if (read[1] != read[0])
            std::printf("the baseline read otherwise:\n%s", read[1].c_str());
        std::vector<double> ratios;
        for (size_t i = 0; i < results[0].size() && i < results[1].size(); ++i)
            ratios.push_back(results[0][i].cpu / results[1][i].cpu);
        std::printf("cpu ratio this build / baseline, median of pairs: %.3f\n", median(ratios));
    }
    return 0;
}
