/*
 * Parses typed amounts strictly and formats whole ones: read scans the text by hand against a
 * decimal grammar, then converts with std::from_chars; whole rounds and prints without a fraction.
 */
#include "utils/amount_text.h"

#include <cmath>
#include <charconv>
#include <string>

namespace AmountText {

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

std::optional<double> read(QStringView text)
{
    // Checked by hand first: QString::toDouble would take "inf", "nan" and locale forms.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype intDigits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++intDigits;
    }
    qsizetype fracDigits = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++fracDigits;
        }
    }
    // A sign or point alone, as in "-" or ".", has no digits and is refused; ".5" and "5." pass.
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // from_chars ignores the process locale (strtod would read "1,5" under some) and takes no "+".
    std::string ascii = text.toString().toStdString();
    // "+1.5e3" becomes "1.5e3" here and reads as 1500.
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // "1e999" passes the scan but from_chars reports it out of range, so it is refused.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString whole(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double rounded = std::round(value); // halves away from zero
    // The zero test turns -0.0 into 0.0, so -0.4 prints "0" rather than "-0".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

} // namespace AmountText
