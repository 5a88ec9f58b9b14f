#include "utils/number_formatter.h"

QString NumberFormatter::formatForService(const QString &input, int length,
                                          const QStringList &prefixes)
{
    // ASCII digits only: other scripts' digits are not part of a dialable number.
    QString digits;
    digits.reserve(input.size());
    for (const QChar c : input) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    if (digits.isEmpty())
        return digits;

    // The country code of Sri Lanka, only when a full international number follows.
    if (digits.startsWith(QLatin1String("94")) && digits.size() >= 11)
        digits.remove(0, 2);

    const bool wantsLeadingZero = length == 10 && !prefixes.isEmpty();
    if (length <= 9) {
        if (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
    } else if (wantsLeadingZero && !digits.startsWith(QLatin1Char('0'))) {
        digits.prepend(QLatin1Char('0'));
    }

    const int keep = qMax(length, 0);
    if (digits.size() <= keep)
        return digits;

    QString kept = digits.right(keep);
    if (wantsLeadingZero && !kept.startsWith(QLatin1Char('0')))
        kept[0] = QLatin1Char('0');
    return kept;
}
