// The page reader: decodes a scanned file (an image, a multi-page TIFF, a PDF file) and finds
// its symbols, on behalf of the window and quillet-cli, which run it as a child process with a
// memory limit and a time budget per page. Whatever a crafted file does to the decoders (loops
// for ever, takes all memory, crashes, leaks) happens here and ends with this process.
//   quillet-pages FILE FIRST-PAGE MAX-PIXELS DPI MAX-PAGES MAX-BYTES RETRY MAX-RETRIES MEMORY
// Writes its records to standard output; not meant to be run by hand.
#include "quillet/scan/ScannedFiles.h"

#include <QGuiApplication>

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A reader killed or ended (Ctrl+C on quillet-cli, the window closed) takes this process with
    // it, even while a decoder loops.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
#ifdef __GLIBC__
    // A page rendered at 300 dpi is larger than anything the allocator would keep: each page
    // would be fresh memory that the kernel clears first (a sixth of the work of reading a
    // PDF file). Kept on the heap, the memory of one page serves the next.
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    // Rasterising a PDF page needs a GUI application object; nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int status = quillet::scan::servePageReader(app.arguments().mid(1), STDOUT_FILENO);
    // What the decoders keep at the end is given back with the process; leaving at once also
    // keeps a leak inside a decoding library from being reported as ours.
    ::_exit(status);
}
