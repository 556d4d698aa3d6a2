#pragma once

#include "quillet/Declaration.h"

#include <QStringList>

#include <array>
#include <optional>

namespace quillet {

// An amount as it is printed: blanks between thousands, two decimals ("1234567,5" gives
// "1 234 567,50", "0012" gives "12,00", "15230.4" gives "15 230.40"); an empty amount gives the
// noneText instead.
QString formatMoney(const QString& amount, bool aboutSelf);

// Reads an amount as typed, with the decimal comma ("12,5"); nullopt when it is not a number.
std::optional<double> parseDecimalComma(const QString& text);
// The shortest decimal form with a decimal comma: 1500, 0,3, 12,25.
QString formatDecimalComma(double value);

// The six fixed amounts and the amounts of the other-income rows that have a kind (the rows that
// are printed); an empty or unreadable amount counts as 0.
double totalIncome(const IncomeSection& income);

// The six kinds of income of the form, in its order: "Доход по основному месту работы", ...
const std::array<QString, IncomeSection::kFixedCount>& incomeKinds();

// The amounts of the section that totalIncome cannot count, each as its field and its text
// ("Доход по основному месту работы: «nan»"), in the section's order. Only a file made by hand
// holds one ("nan", "1e308", four hundred digits): the window takes digits and a comma alone. A
// total with such an amount in it is not the statement's, so whoever shows one says so.
QStringList amountsNotNumbers(const IncomeSection& income);

// The reporting year in two digits: the year before the year of the fill date "dd.mm.yyyy"
// (15.03.2010 gives "09").
QString reportingYearText(const QString& fillDate);

} // namespace quillet
