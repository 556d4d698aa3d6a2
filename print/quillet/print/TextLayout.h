#pragma once

#include "quillet/Declaration.h"
#include "quillet/print/PageSurface.h"

#include <QString>

#include <optional>

namespace quillet::print {

// Breaks a text that is wider than `width` in the surface's current font before a blank, into
// at most two lines joined by ";" (the blank is dropped). A text that fits, or that has no blank
// to break at, comes back unchanged.
QString splitToWidth(const PageSurface& surface, const QString& text, int width);

// Part 1 or 2 of a text cut at the last blank or comma among its first 70 characters (the
// second part starts with that blank or comma); a text of 70 characters or fewer is all part 1.
QString splitAt70(const QString& text, int part);

// The number of lines a text takes when broken at most `width` characters wide at a blank, a
// comma or a point (an unbreakable text of 40 characters takes 2 lines at width 35).
int wrappedLineCount(const QString& text, int width);

// n semicolons (none for n < 1).
QString Semicolons(int n);

// "01" .. "12" give "января" .. "декабря"; any other two digits "декабря"; anything else is
// returned unchanged.
QString monthName(const QString& month);

// Rounds to the nearest integer, halves to even.
int roundHalfEven(double value);

} // namespace quillet::print
