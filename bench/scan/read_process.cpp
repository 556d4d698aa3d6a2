// The whole process of reading a printed statement's PDF back with the command line, start-up, the
// page reader child and exit included: the CPU seconds (user + system, the child's too) a page and
// the wall seconds of each run, as the system accounts the finished process, and their medians.
// The PDF is the example declaration printed by this build. Given a second program (an earlier
// build, say), the two read it in turn, one run of each at a time, so that both see the same
// machine, and both must read the same sections.
//   QT_QPA_PLATFORM=offscreen build/bench/scan/bench_read_process [--runs N] [BASELINE_CLI]

#include "ProcessRuns.h"

#include <filesystem>

using namespace quillet::bench;

namespace {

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
    int runs = 0;
    std::vector<std::string> programs;
    if (!readArguments(argc, argv, QUILLET_CLI, runs, programs))
        return 2;
    char directory[] = "/tmp/quillet-read-XXXXXX";
    if (!mkdtemp(directory))
        return 1;
    const std::string folder = directory;
    const std::string pdf = folder + "/statement.pdf";
    const std::string said = folder + "/said.txt";
    const std::string output = folder + "/read/";
    ProcessRun printing;
    if (!runProcess(
            { programs[0], "print", QUILLET_EXAMPLES_DIR "/sample.qlt", "-o", pdf }, said, printing)) {
        std::fprintf(stderr, "%s did not print the example\n", programs[0].c_str());
        return 1;
    }
    // The pages of the PDF: each page is an object of type /Page (the page tree's nodes are /Pages).
    const std::string printed = fileContents(pdf);
    int pages = 0;
    for (size_t at = printed.find("/Type /Page"); at != std::string::npos;
         at = printed.find("/Type /Page", at + 1))
        pages += printed.compare(at, 12, "/Type /Pages") != 0;
    pages = std::max(pages, 1);

    std::vector<std::vector<ProcessRun>> results(programs.size());
    std::vector<std::string> read(programs.size());
    // One run of each unmeasured first: the files and fonts in the system's caches.
    for (size_t p = 0; p < size_t(runs + 1) * programs.size(); ++p) {
        const size_t which = p % programs.size();
        ProcessRun run;
        if (!runProcess(
                { programs[which], "read", "--key", QUILLET_OFFICE_KEY, "-o", output, pdf }, said, run)) {
            std::fprintf(stderr, "%s did not read the printed example\n", programs[which].c_str());
            return 1;
        }
        std::filesystem::remove_all(output);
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
    reportRuns(results, pages, "cpu a page");
    if (results.size() > 1 && read[1] != read[0])
        std::printf("the baseline read otherwise:\n%s", read[1].c_str());
    return 0;
}
