#pragma once

#include "quillet/Declaration.h"

#include <QString>

#include <optional>

namespace quillet {

// The share of participation as printed: "25%" for a percentage, or, for shares written as
// nominal "*" count, the percentage of the capital they make, "%, ", the count, " акц. по ",
// the nominal and "р." (nominal 10, count 100, capital 4000 give "25,%, 100 акц. по 10р.").
struct ShareResult {
    QString text;
    QString error; // the value that is not a number, when the shares cannot be computed
};
ShareResult shareText(const QString& capital, const QString& share);

// The first row of the participation table whose share cannot be computed, so that printing
// can refuse before it draws anything.
struct UncomputableShare {
    int row = 0; // 1-based, as the row is numbered on paper
    QString value; // the value that is not a number
};
std::optional<UncomputableShare> findUncomputableShare(const Declaration& declaration);

// The declared value of all securities: capital x share of every participation (or nominal x
// count for shares) and the total value of every other security; what does not convert counts
// as 0. Fixed point with two decimals and a decimal comma.
QString section4Total(const Declaration& declaration);

} // namespace quillet
