/*
 * Tests a field's text against the declaration's rules and words the two-word message. Date checks
 * read the masked text with readMaskedDate and take today's date as a parameter. Numbers are read
 * with parseDecimalComma, so a point is a decimal separator only where the securities total turns
 * it into one.
 */
#include "quillet/FieldRules.h"

#include "quillet/Amounts.h"
#include "quillet/Calendar.h"
#include "quillet/Declaration.h"

namespace quillet {

bool hasTwoWords(const QString& text, bool commaSeparates)
{
    if (text.isEmpty())
        return true;
    const QString separators = commaSeparates ? QStringLiteral(" -/\\,") : QStringLiteral(" -/\\");
    // One separator anywhere is enough, even at an end: "Audi-" and " Audi" pass, "Audi" fails.
    for (QChar c : text)
        if (separators.contains(c))
            return true;
    return false;
}

QString twoWordsMessage(const QString& fieldName, bool commaSeparates)
{
    return (commaSeparates ? QStringLiteral("В поле \"%1\" обязательно должно быть два слова, разделённые "
                                            "пробелом, косой чертой, дефисом или запятой.")
                           : QStringLiteral("В поле \"%1\" обязательно должно быть два слова, разделённые "
                                            "пробелом, косой чертой или дефисом."))
        .arg(fieldName);
}

BirthDateCheck checkBirthDate(const QString& maskedText, const QDate& today)
{
    if (maskedText == kBlankDate || maskedText == kUnderscoreDate)
        return BirthDateCheck::Blank;
    const DayMonthYear date = readMaskedDate(maskedText);
    if (!date.isValid())
        return BirthDateCheck::Invalid;
    // The comparison is strict, so a date equal to yearsBefore(today, 100) is still Valid.
    if (date.toDate() < yearsBefore(today, 100))
        return BirthDateCheck::TooOld;
    return BirthDateCheck::Valid;
}

bool isAcceptableOpeningDate(const QString& cellText)
{
    if (cellText == kUnderscoreDate || cellText == kBlankDate)
        return true;
    const DayMonthYear date = readMaskedDate(cellText);
    // Strictly after: 01.01.1900 itself is refused, 02.01.1900 passes.
    return date.isValid() && date.toDate() > QDate(1900, 1, 1);
}

bool isOpeningDateInRange(const QString& cellText, const QDate& today)
{
    const DayMonthYear date = readMaskedDate(cellText);
    if (!date.isValid())
        return false;
    const QDate d = date.toDate();
    // Both bounds are exclusive, so a date equal to today is refused.
    return d > QDate(1950, 1, 1) && d < today;
}

bool isUnfinishedMaskedText(const QString& text)
{
    static const QString masks[]
        = { QStringLiteral("000-00-000-0-00000000000"), QStringLiteral("00.00.0000") };
    for (const QString& mask : masks) {
        if (text.size() != mask.size())
            continue;
        bool shaped = true;
        bool blank = false;
        // A '0' in the mask is a digit place and only records whether it holds a blank; any other
        // mask character must appear as is, and the first mismatch ends the scan. "12.03.    "
        // keeps both points and has blanks, so it is unfinished; "12.03.2024" has no blank and
        // "12/03/    " breaks the shape.
        for (qsizetype i = 0; i < mask.size() && shaped; ++i) {
            const QChar m = mask.at(i);
            const QChar c = text.at(i);
            if (m == u'0')
                blank = blank || c == u' ';
            else
                shaped = c == m;
        }
        if (shaped && blank)
            return true;
    }
    return false;
}

bool isValidSharePercent(const QString& text)
{
    const std::optional<double> value = parseDecimalComma(text);
    return value && *value > 0 && *value <= 100;
}

QString securitiesTotal(const QString& nominal, const QString& count)
{
    // The numeric columns keep a point as typed; standing alone it is the decimal comma, as the
    // printed total reads it, so that 2.5 securities of 4 are not worth 0.
    auto read = [](QString text) {
        // Only the first point is turned, and only when there is no comma: "2.5" reads as 2,5, and
        // times 4 gives 10.
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0 && !text.contains(u','))
            text[point] = u',';
        return parseDecimalComma(text).value_or(0);
    };
    return formatDecimalComma(read(nominal) * read(count));
}

} // namespace quillet
