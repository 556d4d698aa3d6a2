// The whole process of printing the example declaration to a PDF from the command line, start-up
// and exit included: the CPU seconds (user + system) and wall seconds of each run, as the system
// accounts the finished child, and their medians. Given a second program (an earlier build, say),
// the two are run in turn, one run of each at a time, so that both see the same machine.
//   QT_QPA_PLATFORM=offscreen build/bench/print/bench_print_process [--runs N] [BASELINE_CLI]

#include "ProcessRuns.h"

using namespace quillet::bench;

int main(int argc, char** argv)
{
    int runs = 0;
    std::vector<std::string> programs;
    if (!readArguments(argc, argv, QUILLET_CLI, runs, programs))
        return 2;
    char directory[] = "/tmp/quillet-print-XXXXXX";
    if (!mkdtemp(directory))
        return 1;
    const std::string output = std::string(directory) + "/statement.pdf";
    std::vector<std::vector<ProcessRun>> results(programs.size());
    // One run of each unmeasured first: the files and fonts in the system's caches.
    for (size_t p = 0; p < size_t(runs + 1) * programs.size(); ++p) {
        const size_t which = p % programs.size();
        ProcessRun run;
        if (!runProcess(
                { programs[which], "print", QUILLET_EXAMPLES_DIR "/sample.qlt", "-o", output }, {}, run)) {
            std::fprintf(stderr, "%s did not print the example\n", programs[which].c_str());
            return 1;
        }
        if (p >= programs.size())
            results[which].push_back(run);
    }
    std::remove(output.c_str());
    rmdir(directory);
    reportRuns(results, 1, "cpu");
    return 0;
}
