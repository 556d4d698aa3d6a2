#pragma once

namespace quillet {

// Whether the user reads Russian, for the texts a program prints on a terminal (its help, its
// complaints about a command line). Decided as the C library decides the language of messages,
// from the variables alone, so that no generated locale is needed: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; "ru", "ru_RU", "ru_RU.UTF-8", "ru_UA@..." are
// Russian, "C" and every other language are not.
bool userLocaleIsRussian();

} // namespace quillet
