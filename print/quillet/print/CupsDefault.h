#pragma once

#include <string>

namespace quillet::print {

// The name of the system's default printer as CUPS gives it (UTF-8), "" when there is none. Plain
// C++ over CUPS, so that the default-printer helper asks exactly as the print run does without
// loading Qt.
std::string cupsDefaultPrinter();

} // namespace quillet::print
