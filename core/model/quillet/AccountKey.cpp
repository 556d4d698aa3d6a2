/*
 * Computes the control digit of a 20-digit account number from a bank code and checks it against
 * the account's ninth digit.
 */
#include "quillet/AccountKey.h"

namespace quillet {

namespace {

int digitAt(const QString& text, qsizetype pos)
{
    if (pos >= text.size())
        return 0;
    const QChar c = text.at(pos);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

} // namespace

int accountControlKey(const QString& bik, const QString& account)
{
    static constexpr int weights[3] = { 7, 1, 3 };

    QString prefix = bik.mid(6, 3);
    if (prefix == QStringLiteral("000"))
        prefix = QStringLiteral("0") + bik.mid(4, 2);

    int sum = 0;
    for (qsizetype i = 0; i < 3; ++i)
        sum += weights[i] * digitAt(prefix, i);
    for (qsizetype i = 0; i < 20; ++i) {
        const int digit = (i == 8) ? 0 : digitAt(account, i); // the key's own place counts as 0
        // Each account product is cut to its last digit before adding, while the prefix products
        // are added whole; digit 9 with weight 7 adds 3.
        sum += (digit * weights[i % 3]) % 10;
    }
    // The last digit of the sum, times 3, modulo 10: a sum of 47 gives 7 × 3 = 21, so the key is
    // 1.
    return ((sum % 10) * 3) % 10;
}

bool isAccountKeyValid(const QString& bik, const QString& account)
{
    return accountControlKey(bik, account) == digitAt(account, 8);
}

} // namespace quillet
