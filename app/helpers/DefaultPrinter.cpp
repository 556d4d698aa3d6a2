// quillet-default-printer: tells the window the system's default printer, on one line of standard
// output (an empty line when there is none). The window runs it as a child process at start-up,
// so that asking CUPS, which can wait on a printer on the network, neither holds the window up
// nor loads CUPS and its libraries into it.

#include "quillet/print/CupsDefault.h"

#include <cstdio>

int main()
{
    const int written = std::printf("%s\n", quillet::print::cupsDefaultPrinter().c_str());
    return written > 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
