#pragma once
// The reading rules shared by every record of a server reply. A value is absent when its key
// is missing or holds JSON null. A record that meets a value of the wrong kind fails as a
// whole, and a list with a failing record fails as a whole. Nothing here throws.
#include "models/record_fields.h"
#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <concepts>
#include <initializer_list>
#include <optional>

namespace Records {

// Keys tried in order; the first whose value is present is used.
using Keys = std::initializer_list<const char*>;

// The value under the first key of `keys` that is present, or nullptr.
const Json* firstPresent(const Json& object, Keys keys);

// The text form of a value: a text as it is, an integer as its digits (never an exponent),
// a real in its shortest form with ".0" when whole (9.0 -> "9.0"), "true"/"false",
// lists and objects as compact JSON ("" when nested too deep to write), "null" for null.
QString textForm(const Json& value);

// A real number: optional sign, then digits with an optional fraction and exponent, or the
// words Infinity or NaN; white space around is allowed. Out-of-range values give
// infinity or zero, as the magnitude says.
std::optional<double> readReal(QStringView text);

// A whole number: optional sign and decimal digits, white space around; must fit in 64 bits.
std::optional<qint64> readInteger(QStringView text);

// The values a flag counts as true.
enum TrueValue {
    JsonTrue = 1,  // the JSON boolean true
    NumberOne = 2, // the number 1
    TextOne = 4,   // the text "1"
};

// Reads the fields of one record by the rules above; the first value of a wrong kind marks
// the record failed and later reads carry on with their defaults.
class FieldReader {
public:
    // A value that is not a JSON object fails the record at once.
    explicit FieldReader(const Json& object);
    // The reader keeps a reference: it must not outlive its object.
    explicit FieldReader(Json&&) = delete;

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    // The value when present, else nullptr.
    const Json* find(Keys keys) const;

    // Text with a default; a present value that is not text fails the record.
    QString text(Keys keys, const QString& fallback = {});
    // Optional text; a present value that is not text fails the record.
    std::optional<QString> optionalText(Keys keys);
    // The same two, as the one shared copy of the text (for texts that repeat from row to row).
    QString sharedText(Keys keys, const QString& fallback = {});
    OptionalText optionalSharedText(Keys keys);
    // A time stamp's text with the default "", or optional; the same rules as text.
    StampText stampText(Keys keys);
    OptionalStamp optionalStampText(Keys keys);
    // The present value's text form, or nothing; never fails.
    std::optional<QString> presentTextForm(Keys keys) const;

    // A real from the value's text form: absent or unreadable give `fallback`.
    double real(Keys keys, double fallback) const;
    // A real from the value's text form: absent gives `whenAbsent`, unreadable gives nothing.
    std::optional<double> optionalReal(Keys keys, std::optional<double> whenAbsent) const;

    // A whole number from the value's text form (the real 9.0 does not read):
    // absent or unreadable give `fallback`.
    qint64 integer(Keys keys, qint64 fallback) const;
    // The same, absent or unreadable giving nothing.
    std::optional<qint64> optionalInteger(Keys keys) const;
    // A JSON integer as it is, otherwise the whole number of its text form; else 0.
    qint64 count(Keys keys) const;

    // True only for the listed values (`TrueValue` bits); absent is false.
    bool flag(Keys keys, int trueValues) const;
    // A JSON boolean; absent gives false, any other kind fails the record.
    bool boolean(Keys keys);

    // A JSON list of texts; another kind gives an empty list, a list element that is
    // not text fails the record.
    QStringList textList(Keys keys);

private:
    const Json* object_;
    bool ok_;
};

// Every item of a JSON list read by `Record::fromJson`; nothing when the value is not a list
// or any item fails.
template <typename Record>
std::optional<QList<Record>> parseList(const Json& list)
{
    if (!list.is_array())
        return std::nullopt;
    QList<Record> records;
    records.reserve(qsizetype(list.size()));
    for (const Json& item : list) {
        auto record = Record::fromJson(item);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// The written forms of a list of records, in order.
template <typename Record>
Json toJsonList(const QList<Record>& records)
{
    Json list = Json::array();
    for (const Record& record : records)
        list.push_back(record.toJson());
    return list;
}

// True when every amount given is nothing or a finite number: "NaN" and "Infinity" read as
// reals, but they are no figure to show.
bool finiteAmounts(std::initializer_list<std::optional<double>> amounts);

// A record with amounts to show says whether they are all finite.
template <typename Record>
concept WithAmounts = requires(const Record& record) {
    { record.hasFiniteAmounts() } -> std::same_as<bool>;
};

// Whether a value read from a reply (a record, a list of records, anything else) holds only
// finite amounts; a value without amounts always does.
template <typename Value>
bool amountsFinite(const Value& value)
{
    if constexpr (WithAmounts<Value>) {
        return value.hasFiniteAmounts();
    } else if constexpr (requires { typename Value::value_type; } ) {
        if constexpr (WithAmounts<typename Value::value_type>)
            return std::all_of(value.begin(), value.end(),
                               [](const auto& record) { return record.hasFiniteAmounts(); });
        else
            return true;
    } else {
        return true;
    }
}

// False when the value holds a real JSON cannot write (infinity, NaN): such a value has no
// JSON form, and the JSON writer would silently turn it into null.
bool hasJsonForm(const Json& value);

// Writing helpers: texts as they are, nothing as null.
Json jsonText(const QString& text);
Json jsonText(const std::optional<QString>& text);
Json jsonText(const OptionalText& text);
Json jsonText(const StampText& text);
Json jsonText(const OptionalStamp& text);
Json jsonReal(std::optional<double> value);
Json jsonReal(const OptionalReal& value);
Json jsonInteger(std::optional<qint64> value);

// QML sees nothing as null.
template <typename T>
QVariant variantOf(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

inline QVariant variantOf(const OptionalText& value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}
inline QVariant variantOf(const OptionalReal& value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}
inline QVariant variantOf(const OptionalStamp& value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

} // namespace Records

// The QML reader of an optional field `name`: a property declared
// Q_PROPERTY(QVariant name READ nameVariant) gets null for nothing.
#define TOVIX_OPTIONAL_READER(name) \
    QVariant name##Variant() const { return Records::variantOf(name); }
