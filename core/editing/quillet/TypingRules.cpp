/*
 * Filters and reshapes what is typed, pasted or scanned into the form's fields before it is kept.
 * Name fields map Latin keys, fold ё and raise the first letter, and a pasted piece is taken whole
 * or refused with a message. Amount fields keep digits and one decimal comma, and other fields
 * lose what the record text or code page 1251 cannot carry. No function holds state, so they may
 * be called in any order.
 */
#include "quillet/TypingRules.h"

#include "quillet/Amounts.h"
#include "quillet/Calendar.h"
#include "quillet/Cp1251.h"
#include "quillet/Declaration.h"

#include <QStringList>

#include <algorithm>

namespace quillet {

namespace {

// The rows are read by index: the character at position i of one row is on the same key as the
// character at position i of the other, so both rows must keep the same length and order.
const QString kLatinKeys = QStringLiteral("qwertyuiop[]asdfghjkl;'zxcvbnm,.");
const QString kCyrillicKeys = QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбю");

constexpr char16_t kCyrillicCapitalA = 0x0410; // А, code 0xC0 in code page 1251
constexpr char16_t kCyrillicSmallA = 0x0430; // а, 0xE0
constexpr char16_t kCyrillicSmallYa = 0x044F; // я, 0xFF

bool isCyrillicLower(QChar c)
{
    return c.unicode() >= kCyrillicSmallA && c.unicode() <= kCyrillicSmallYa;
}

bool isCyrillicLetter(QChar c)
{
    return c.unicode() >= kCyrillicCapitalA && c.unicode() <= kCyrillicSmallYa;
}

// А..Я and а..я lie 0x20 apart (а is 0x0430, А is 0x0410), so this holds only for a character that
// isCyrillicLower accepted.
QChar toCyrillicUpper(QChar c)
{
    return QChar(char16_t(c.unicode() - 0x20));
}

// Names are written without ё: the letter is taken as е, as on the printed forms.
QChar withoutYo(QChar c)
{
    if (c == u'ё')
        return u'е';
    if (c == u'Ё')
        return u'Е';
    return c;
}

QString keepOnly(const QString& text, QStringView allowedNonDigits)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || allowedNonDigits.contains(c))
            result.append(c);
    return result;
}

} // namespace

QChar mapLatinKey(QChar typed)
{
    QChar key = typed;
    // Upper-case Latin is lowered by the same 0x20 step so that Q finds q in the row; the Cyrillic
    // letter returned is always the lower-case one.
    if (key >= u'A' && key <= u'Z')
        key = QChar(char16_t(key.unicode() + 0x20));
    const qsizetype pos = kLatinKeys.indexOf(key);
    return pos >= 0 ? kCyrillicKeys.at(pos) : typed;
}

QString mapToLatinKeys(const QString& typed)
{
    QString latin = typed;
    for (QChar& c : latin) {
        // The '.' is handled before the row lookup because it is not in the Cyrillic row.
        if (c == u'.') {
            c = u'/';
            continue;
        }
        const bool upper = c.isUpper();
        const qsizetype pos = kCyrillicKeys.indexOf(upper ? c.toLower() : c);
        // Cyrillic letters on punctuation keys stay as they are: х (on '[') and ю (on '.') are
        // kept, while й becomes q.
        if (pos < 0 || !kLatinKeys.at(pos).isLetter())
            continue;
        c = upper ? kLatinKeys.at(pos).toUpper() : kLatinKeys.at(pos);
    }
    return latin;
}

std::optional<QChar> filterNameKey(const QString& fieldText, QChar typed)
{
    QChar key = withoutYo(mapLatinKey(typed));
    if (!isCyrillicLetter(key) && key != u'-' && key != kBackspace)
        return std::nullopt;
    // A letter is raised in an empty field or after a hyphen that follows some text. A field
    // holding only '-' leaves the letter as typed, and а typed into "Петрова-" gives А.
    if (isCyrillicLower(key) && (fieldText.isEmpty() || (fieldText.size() > 1 && fieldText.endsWith(u'-'))))
        key = toCyrillicUpper(key);
    return key;
}

Insertion nameFieldInsertion(const QString& pasted, const QString& fieldName)
{
    const QString piece = pasted.trimmed();
    QString text;
    text.reserve(piece.size());
    QString foreign; // each refused character once, in the order they come
    bool blank = false;
    for (QChar c : piece) {
        const QChar letter = withoutYo(c);
        if (isCyrillicLetter(letter) || letter == u'-')
            text.append(letter);
        else if (c.isSpace())
            blank = true;
        else if (!foreign.contains(c))
            foreign.append(c);
    }
    // Foreign characters are reported before blanks, so a piece with both is refused for its
    // characters. Either refusal returns empty text.
    if (!foreign.isEmpty()) {
        QStringList shown;
        for (QChar c : foreign)
            shown.append(u'«' + QString(c) + u'»');
        return { QString(),
            QStringLiteral("В поле «%1» пишутся только русские буквы и дефис, а во вставляемом "
                           "тексте «%2» есть %3. Текст не вставлен.")
                .arg(fieldName, piece, shown.join(QStringLiteral(", "))) };
    }
    if (blank)
        return { QString(),
            QStringLiteral("В поле «%1» пишется одно слово, без пробелов, а вставляемый текст "
                           "«%2» состоит из нескольких слов. Текст не вставлен.")
                .arg(fieldName, piece) };
    return { text, QString() };
}

QString nameExitText(const QString& text)
{
    if (text.isEmpty() || !isCyrillicLower(text.front()))
        return text;
    QString result = text;
    result[0] = toCyrillicUpper(text.front());
    return result;
}

QString firstUpperCase(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString filterAmount(const QString& text, AmountKind kind)
{
    // Only ASCII digits, ',' and '.' survive here, so blanks used as thousands marks ("1 500 000")
    // vanish and never count as separators.
    const QString kept = keepOnly(text, u",.");
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (kept.at(i) == u',' || kept.at(i) == u'.')
            separators.append(i);
    if (separators.isEmpty())
        return kept;

    // Which separator is the decimal comma: the only one, unless it marks the thousands of a
    // rouble amount ("2.500"); none in "1.500.000" or "1 500,000,000" (every separator followed
    // by three digits, all alike: thousands); the last in "1.500,50" or "1,500.50" (thousands
    // marked with the other sign); otherwise the first, so that a second comma typed into "12,5"
    // is dropped instead of moving the first one.
    const qsizetype last = separators.size() - 1;
    auto digitsAfter = [&](qsizetype k) {
        const qsizetype end = k < last ? separators[k + 1] : kept.size();
        return end - separators[k] - 1;
    };
    auto sign = [&](qsizetype k) { return kept.at(separators[k]); };
    bool groupedBeforeLast = true;
    bool sameBeforeLast = true;
    // Separators before the last count as thousands only if each is followed by exactly three
    // digits and all share the first one's sign.
    for (qsizetype k = 0; k < last; ++k) {
        groupedBeforeLast = groupedBeforeLast && digitsAfter(k) == 3;
        sameBeforeLast = sameBeforeLast && sign(k) == sign(0);
    }
    qsizetype decimal = 0;
    // For "2.500" roubles there is one separator with three digits after it, and the whole part
    // "2" is not zero, so decimal is -1 and the result is 2500. "0,500" keeps its comma.
    if (last == 0 && kind == AmountKind::Roubles && digitsAfter(0) == 3) {
        // "2.500" roubles are two thousand five hundred; "0,500" is half a rouble.
        const auto whole = QStringView(kept).left(separators[0]);
        if (std::any_of(whole.begin(), whole.end(), [](QChar c) { return c != u'0'; }))
            decimal = -1;
    } else if (last > 0 && groupedBeforeLast && sameBeforeLast) {
        if (sign(last) == sign(0) && digitsAfter(last) == 3)
            decimal = -1;
        else if (sign(last) != sign(0))
            decimal = last;
    }

    QString result;
    result.reserve(kept.size());
    qsizetype k = 0;
    // k walks the separators in step with i. The one kept is written as ',', so a point typed for
    // the comma becomes a comma.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (k <= last && i == separators[k]) {
            if (k == decimal)
                result.append(u',');
            ++k;
        } else {
            result.append(kept.at(i));
        }
    }
    return result;
}

QString digitsOnly(const QString& text)
{
    return keepOnly(text, u"");
}

QString filterTableNumber(const QString& text)
{
    return keepOnly(text, u",.");
}

bool isRecordSafe(QChar c)
{
    return c != u'[' && c != u']';
}

bool isRegionSafe(QChar c)
{
    return isRecordSafe(c) && c != u',';
}

QString stripUnsafeFieldText(const QString& text, bool isRegion)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // Each character is tested alone, so both halves of a character beyond the first plane
        // fail fitsCp1251 and the whole character is dropped.
        if (!(isRegion ? isRegionSafe(c) : isRecordSafe(c)))
            continue;
        if (!fitsCp1251(QString(c)))
            continue;
        result.append(c);
    }
    return result;
}

} // namespace quillet
