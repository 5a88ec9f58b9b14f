#pragma once
#include <QList>
#include <QString>

#include <optional>

// One country of the phone field: names in English, the calling code and how many digits its
// mobile numbers have after the calling code (the national number, without the trunk "0").
struct PhoneCountry {
    QString code;     // ISO 3166 region, "LK"
    QString name;     // "Sri Lanka"
    QString dialCode; // digits without "+", "94"
    int minLength = 0;
    int maxLength = 0;

    // The region's flag as a pair of regional-indicator symbols.
    QString flag() const;
};

// The country table, read once from libphonenumber's metadata: every region it supports,
// sorted by English name.
class PhoneCountries {
public:
    static const QList<PhoneCountry> &all();
    static std::optional<PhoneCountry> find(const QString &code);
    // Sri Lanka, where the field starts.
    static const PhoneCountry &defaultCountry();
    static QString flagOf(const QString &code);
};

// The national-number input of the phone field. A number written the local way carries the
// trunk prefix "0" ("0771234567"), which is not part of the number after the calling code,
// so the length limit and the check apply to the number with one leading "0" removed.
namespace PhoneInput {
// Removes exactly one leading "0".
QString withoutTrunkZero(const QString &typed);
// The digits of a typed or pasted text (the field takes digits only).
QString digitsOf(const QString &text);
// Whether the field takes this text: no longer than the country's longest number.
bool fits(const PhoneCountry &country, const QString &typed);
// What the field keeps after an edit: the new text's digits when they fit, else the old text.
QString accept(const PhoneCountry &country, const QString &previous, const QString &edited);
// "Invalid Mobile Number" is shown: the input is digits and its length (without one leading
// "0") is outside the range.
bool isInvalid(const PhoneCountry &country, const QString &typed);
} // namespace PhoneInput
