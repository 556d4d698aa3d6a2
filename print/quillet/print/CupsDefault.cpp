/*
 * Looks up the CUPS default destination's name and copies it out before freeing the destination
 * list.
 */
#include "quillet/print/CupsDefault.h"

#include <cups/cups.h>

namespace quillet::print {

std::string cupsDefaultPrinter()
{
    std::string name;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    // A null name asks CUPS for the default; none leaves the name empty.
    if (const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests))
        name = dest->name;
    cupsFreeDests(count, dests);
    return name;
}

} // namespace quillet::print
