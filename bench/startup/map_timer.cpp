// Times a program from exec to its first window mapped on the X display, and optionally reads
// its memory a set time after the start:
//
//   bench_map_timer [--hold SECONDS] PROGRAM [ARG ...]
//
// prints "mapped_ms N" once the first window is mapped and, with --hold, "rss_kb N" and
// "pss_kb N" read from /proc at SECONDS after the start; then ends the program. Plain Xlib and
// POSIX, so that it runs the program under test and its yardstick exactly alike.

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

double now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The first number on the line of `file` that starts with `key`, or -1.
long procField(const std::string& file, const char* key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    }
    return -1;
}

bool childEnded(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
}

} // namespace

int main(int argc, char* argv[])
{
    double hold = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--hold") == 0) {
        hold = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--hold SECONDS] PROGRAM [ARG ...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int connection = ConnectionNumber(display);
    fcntl(connection, F_SETFD, FD_CLOEXEC);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }

    // A window manager maps its frame, without one the program's window is mapped itself: either
    // way the first window mapped under the root is the program's.
    double mapped = -1;
    while (mapped < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && mapped < 0)
                mapped = now();
        }
        if (mapped >= 0)
            break;
        if (childEnded(child)) {
            std::fprintf(stderr, "%s ended before showing a window\n", argv[first]);
            return 1;
        }
        if (now() - start > 60) {
            std::fprintf(stderr, "%s showed no window in 60 s\n", argv[first]);
            kill(child, SIGKILL);
            return 1;
        }
        pollfd fd { connection, POLLIN, 0 };
        poll(&fd, 1, 10);
    }
    std::printf("mapped_ms %.2f\n", (mapped - start) * 1000);
    std::fflush(stdout);

    if (hold > 0) {
        // The program goes on (and may be driven from outside) until the moment of the reading.
        while (now() - start < hold) {
            XSync(display, True);
            usleep(20000);
        }
        const std::string proc = "/proc/" + std::to_string(child);
        std::printf("rss_kb %ld\npss_kb %ld\n", procField(proc + "/status", "VmRSS:"),
            procField(proc + "/smaps_rollup", "Pss:"));
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return 0;
}
