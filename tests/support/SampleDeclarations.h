#pragma once

#include "quillet/Declaration.h"
#include "quillet/SystemInfo.h"

namespace quillet::testing {

// The system fields used by tests, so that written texts do not depend on the machine.
SystemInfo testSystem();

// A declaration that uses every kind of row: other incomes (one with an empty amount), objects of
// several real-estate and vehicle kinds, and rows in all five tables (with an emptied cell and a
// date outside the range allowed when typing).
Declaration fullDeclaration();

// The title page of `fullDeclaration`, turned into the given form code 1..12.
void setFormCode(TitlePage& title, int code);

// A declaration about oneself with only the declarant's three names and the fill date
// (30 April 2010): Иванов Иван Иванович.
Declaration namedDeclaration();

} // namespace quillet::testing
