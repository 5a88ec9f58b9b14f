/*
 * Builds the country table for a phone field from libphonenumber's supported regions. Each row
 * holds the region's calling code, its English name from ICU, and the shortest and longest full
 * national lengths the library accepts, and rows are sorted by name. all() reads the table once
 * and keeps it. The PhoneInput helpers keep only ASCII digits and judge the length against a
 * country's range, without counting a leading trunk zero.
 */
#include "utils/phone_countries.h"

#include <QCollator>
#include <QLocale>

#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>
#include <string>

namespace {
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// Longer than any national number the numbering plans allow.
constexpr int longestProbe = 17;

QString englishName(const std::string &region)
{
    icu::UnicodeString name;
    icu::Locale("", region.c_str()).getDisplayCountry(icu::Locale::getEnglish(), name);
    // ICU's buffer is UTF-16, the same unit as QChar, so it is copied as is. A region ICU cannot
    // name keeps its code as the name.
    const QString text(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    return text.isEmpty() ? QString::fromStdString(region) : text;
}

// The library keeps possible lengths per number type; ask it which lengths it takes as a
// full number (not a local-only one) of that type.
std::vector<int> possibleLengths(const PhoneNumberUtil &util, int callingCode,
                                 PhoneNumberUtil::PhoneNumberType type)
{
    std::vector<int> lengths;
    quint64 national = 0;
    for (int length = 1; length <= longestProbe; ++length) {
        // Probes with national numbers made of fives (5, 55, 555 and so on up to 17 digits) and
        // keeps each length the library calls possible.
        national = national * 10 + 5;
        PhoneNumber number;
        number.set_country_code(callingCode);
        number.set_national_number(national);
        if (util.IsPossibleNumberForTypeWithReason(number, type) == PhoneNumberUtil::IS_POSSIBLE)
            lengths.push_back(length);
    }
    return lengths;
}

QList<PhoneCountry> readTable()
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    std::set<std::string> regions;
    util.GetSupportedRegions(&regions);

    QList<PhoneCountry> table;
    for (const std::string &region : regions) {
        const int callingCode = util.GetCountryCodeForRegion(region);
        if (callingCode <= 0)
            continue;
        // The field asks for a mobile number; regions without mobile data fall back to any.
        std::vector<int> lengths = possibleLengths(util, callingCode, PhoneNumberUtil::MOBILE);
        if (lengths.empty())
            lengths = possibleLengths(util, callingCode, PhoneNumberUtil::UNKNOWN);
        if (lengths.empty())
            continue;
        // minLength and maxLength are the first and last possible lengths, since the lengths were
        // gathered in increasing order.
        table.push_back({QString::fromStdString(region), englishName(region),
                         QString::number(callingCode), lengths.front(), lengths.back()});
    }
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A case-insensitive English collator keeps the order independent of the system locale. Equal
    // names keep the region-code order of the set.
    std::stable_sort(table.begin(), table.end(), [&](const PhoneCountry &a, const PhoneCountry &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return table;
}
} // namespace

QString PhoneCountry::flag() const
{
    return PhoneCountries::flagOf(code);
}

QString PhoneCountries::flagOf(const QString &code)
{
    if (code.size() != 2)
        return {};
    char32_t symbols[2];
    for (int i = 0; i < 2; ++i) {
        const char16_t c = code.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return {};
        // Each letter maps to a regional indicator symbol starting with A at U+1F1E6. For example,
        // LK gives U+1F1F1 U+1F1F0.
        symbols[i] = U'\U0001F1E6' + (c - u'A');
    }
    return QString::fromUcs4(symbols, 2);
}

const QList<PhoneCountry> &PhoneCountries::all()
{
    static const QList<PhoneCountry> table = readTable();
    return table;
}

std::optional<PhoneCountry> PhoneCountries::find(const QString &code)
{
    for (const PhoneCountry &country : all()) {
        if (country.code.compare(code, Qt::CaseInsensitive) == 0)
            return country;
    }
    return std::nullopt;
}

const PhoneCountry &PhoneCountries::defaultCountry()
{
    static const PhoneCountry sriLanka = [] {
        if (auto found = find(QStringLiteral("LK")))
            return *found;
        // Only when the library has no data at all.
        return PhoneCountry{QStringLiteral("LK"), QStringLiteral("Sri Lanka"), QStringLiteral("94"), 9, 9};
    }();
    return sriLanka;
}

namespace PhoneInput {
QString withoutTrunkZero(const QString &typed)
{
    return typed.startsWith(QLatin1Char('0')) ? typed.mid(1) : typed;
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

bool fits(const PhoneCountry &country, const QString &typed)
{
    // The trunk zero is not counted, so with maxLength 9 a zero followed by nine digits still
    // fits.
    return withoutTrunkZero(typed).size() <= country.maxLength;
}

QString accept(const PhoneCountry &country, const QString &previous, const QString &edited)
{
    const QString digits = digitsOf(edited);
    // Other characters are stripped, not refused. An edit that would make the number too long is
    // dropped by returning the previous text.
    return fits(country, digits) ? digits : previous;
}

bool isInvalid(const PhoneCountry &country, const QString &typed)
{
    // Nothing typed, or not a number at all, is not judged.
    if (typed.isEmpty() || digitsOf(typed).size() != typed.size())
        return false;
    // For a country with lengths 9 to 9, six digits are invalid, while empty text or text with a
    // space is not judged at all.
    const qsizetype length = withoutTrunkZero(typed).size();
    return length < country.minLength || length > country.maxLength;
}
} // namespace PhoneInput
