// quillet-default-printer: tells the window the system's default printer, on one line of standard
// output (an empty line when there is none). The window runs it as a child process at start-up,
// so that asking CUPS, which can wait on a printer on the network, neither holds the window up
// nor loads CUPS and its libraries into it.

#include <cups/cups.h>

#include <cstdio>

int main()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    const int written = std::printf("%s\n", dest != nullptr ? dest->name : "");
    cupsFreeDests(count, dests);
    return written > 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
