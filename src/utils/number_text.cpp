/*
 * Formats doubles as text, with its own words for NaN and the infinities. shortest and fixed use
 * QString::number, which ignores the system locale. money goes through a single en_US QLocale that
 * is built on first use.
 */
#include "utils/number_text.h"

#include <QLocale>
#include <cmath>

namespace NumberText {

namespace {

const QLocale& enUs()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero is caught before the magnitude test. signbit keeps negative zero apart, since -0.0 == 0
    // is true.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const double magnitude = std::fabs(value);
    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        // Exponent form with the exponent's digits as they are ("1e-7", "1.5e+21").
        QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
        const qsizetype e = text.indexOf(u'e');
        if (e >= 0 && e + 2 < text.size()) {
            qsizetype digits = e + 2;
            // Leading zeros of the exponent are dropped, keeping at least one digit, so 1e-07
            // becomes 1e-7.
            while (digits + 1 < text.size() && text.at(digits) == u'0')
                text.remove(digits, 1);
        }
        return text;
    }
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString fixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(value, 'f', decimals);
}

QString money(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // money shows the infinity sign rather than the words that shortest and fixed use.
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    return enUs().toString(value, 'f', 2);
}

QString rupees(double value)
{
    return QStringLiteral("Rs. ") + money(value);
}

} // namespace NumberText
