/*
 * Implements the shared reading rules. Each record's fromJson builds a FieldReader over one server
 * object, and every read goes through find, which takes the first key holding a non-null value.
 * Text and list readers mark the reader failed on a value of the wrong kind, while numeric and
 * flag readers fall back quietly, so callers check ok() once after all reads. Numbers are read
 * from a value's text form by readReal and readInteger, which check their own grammar before
 * std::from_chars converts; walk gives textForm and hasJsonForm a stack-based traversal.
 */
#include "models/parse_rules.h"

#include "utils/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Records {

namespace {

bool isDigit(QChar c)
{
    // Only ASCII 0-9, so each accepted digit can be pushed into the ASCII buffer as one byte for
    // std::from_chars.
    return c >= u'0' && c <= u'9';
}

bool isPresent(const Json* value)
{
    return value && !value->is_null();
}

QString fromJsonText(const Json& value)
{
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// Walks a value without recursion (server input may nest arbitrarily deep); stops and gives
// false as soon as `visit` does.
template <typename Visit>
bool walk(const Json& root, int depthLimit, Visit visit)
{
    // Each entry pairs a node with its depth, the root being depth 0; the pointers stay valid
    // because the tree is const and unchanged during the walk.
    std::vector<std::pair<const Json*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        const auto [value, depth] = stack.back();
        stack.pop_back();
        // The depth is tested after visiting, so with the limit 64 a node at depth 65 stops the
        // walk with false.
        if (!visit(*value) || depth > depthLimit)
            return false;
        if (value->is_structured()) {
            for (const Json& item : *value)
                stack.emplace_back(&item, depth + 1);
        }
    }
    return true;
}

// The JSON writer recurses, so only values of a sane depth are written out.
constexpr int writableDepth = 64;

} // namespace

const Json* firstPresent(const Json& object, Keys keys)
{
    // A non-object has no keys, so every lookup on it is absent.
    if (!object.is_object())
        return nullptr;
    for (const char* key : keys) {
        const auto it = object.find(key);
        // A key holding null is skipped: with keys {"a","b"} and {"a":null,"b":2}, the 2 is
        // returned.
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

QString textForm(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return fromJsonText(value);
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return NumberText::shortest(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::object:
    case Json::value_t::array:
        // The visitor accepts everything, so this fails only on depth beyond writableDepth, which
        // keeps the recursive dump from going too deep.
        if (!walk(value, writableDepth, [](const Json&) { return true; }))
            return {};
        // Compact dump with no indent; invalid UTF-8 inside is replaced rather than making dump
        // throw.
        return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    default:
        return {};
    }
}

std::optional<double> readReal(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == u'+' || text.at(0) == u'-') {
        negative = text.at(0) == u'-';
        i = 1;
    }
    // Only the exact words "Infinity" and "NaN" are accepted; a sign before NaN is ignored, so
    // "-NaN" gives NaN.
    const QStringView body = text.mid(i);
    if (body == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (body == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();

    // Check the grammar and collect the ASCII for the conversion.
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    if (negative)
        ascii.push_back('-');
    qsizetype intDigits = 0, fracDigits = 0, firstNonZero = -1, digitsSeen = 0;
    const qsizetype n = text.size();
    while (i < n && isDigit(text.at(i))) {
        if (firstNonZero < 0 && text.at(i) != u'0')
            firstNonZero = digitsSeen;
        ascii.push_back(char(text.at(i).unicode()));
        ++intDigits;
        ++digitsSeen;
        ++i;
    }
    if (i < n && text.at(i) == u'.') {
        ascii.push_back('.');
        ++i;
        while (i < n && isDigit(text.at(i))) {
            if (firstNonZero < 0 && text.at(i) != u'0')
                firstNonZero = digitsSeen;
            ascii.push_back(char(text.at(i).unicode()));
            ++fracDigits;
            ++digitsSeen;
            ++i;
        }
    }
    // At least one digit is required on either side of the point, so "." and "-" alone fail while
    // "5." and ".5" are kept.
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ascii.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
            negativeExponent = text.at(i) == u'-';
            ascii.push_back(char(text.at(i).unicode()));
            ++i;
        }
        qsizetype expDigits = 0;
        while (i < n && isDigit(text.at(i))) {
            // Accumulation stops near a billion so long exponents cannot overflow; the digits are
            // still copied, and such an exponent is far past any double's range.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text.at(i).unicode() - u'0');
            ascii.push_back(char(text.at(i).unicode()));
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Any trailing character, as in "12abc" or "1e5x", rejects the whole text.
    if (i != n)
        return std::nullopt;

    double value = 0;
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero, as the magnitude of the leading digit says.
        const long long leading = (intDigits - 1 - firstNonZero) + exponent;
        const double magnitude = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<qint64> readInteger(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    qsizetype i = 0;
    if (text.at(0) == u'+' || text.at(0) == u'-') {
        if (text.at(0) == u'-')
            ascii.push_back('-');
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        if (!isDigit(text.at(i)))
            return std::nullopt;
        ascii.push_back(char(text.at(i).unicode()));
    }
    qint64 value = 0;
    const char* end = ascii.data() + ascii.size();
    // from_chars rejects a leading '+', which is why only '-' was copied; a value past 64 bits,
    // such as "9223372036854775808", fails as out of range.
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// A non-object starts failed, and every read then finds nothing and gives its default, since
// firstPresent returns nullptr for it.
FieldReader::FieldReader(const Json& object)
    : object_(&object), ok_(object.is_object())
{
}

const Json* FieldReader::find(Keys keys) const
{
    // With fields_ unset, lookup goes straight to the object; otherwise each key is looked up
    // through fields_ with the same skip-null rule as firstPresent.
    if (!fields_)
        return firstPresent(*object_, keys);
    for (const char* key : keys) {
        const Json* value = fields_->find(key);
        if (value && !value->is_null())
            return value;
    }
    return nullptr;
}

namespace {
// The rule every text field shares: absent gives the default, a value of another kind fails
// the record, and a text is read by the field's own form.
template <class T, class Read>
T readText(FieldReader& reader, Keys keys, T absent, Read read)
{
    const Json* value = reader.find(keys);
    if (!value)
        return absent;
    // A present value of another kind marks the reader failed yet still returns the default, so
    // the remaining reads carry on.
    if (!value->is_string()) {
        reader.fail();
        return absent;
    }
    return read(*value);
}

const std::string& utf8(const Json& value)
{
    // Only called after readText's is_string check; get_ref throws on any other kind.
    return value.get_ref<const std::string&>();
}
} // namespace

QString FieldReader::text(Keys keys, const QString& fallback)
{
    return readText(*this, keys, fallback, [](const Json& value) { return fromJsonText(value); });
}

std::optional<QString> FieldReader::optionalText(Keys keys)
{
    // The type is named because std::nullopt alone would deduce T as nullopt_t.
    return readText<std::optional<QString>>(*this, keys, std::nullopt,
                                            [](const Json& value) { return fromJsonText(value); });
}

QString FieldReader::sharedText(Keys keys, const QString& fallback)
{
    return readText(*this, keys, fallback, [](const Json& value) { return Records::sharedText(utf8(value)); });
}

OptionalText FieldReader::optionalSharedText(Keys keys)
{
    return readText<OptionalText>(*this, keys, std::nullopt,
                                  [](const Json& value) { return Records::sharedText(utf8(value)); });
}

StampText FieldReader::stampText(Keys keys)
{
    return readText<StampText>(*this, keys, {}, [](const Json& value) { return StampText::fromUtf8(utf8(value)); });
}

OptionalStamp FieldReader::optionalStampText(Keys keys)
{
    return readText<OptionalStamp>(*this, keys, std::nullopt, [](const Json& value) {
        return OptionalStamp(StampText::fromUtf8(utf8(value)));
    });
}

std::optional<QString> FieldReader::presentTextForm(Keys keys) const
{
    const Json* value = find(keys);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

namespace {
// A finite real's shortest text reads back as the same real: no text made for it.
std::optional<double> realFromValue(const Json& value)
{
    // A finite JSON real is taken directly; other values, including integers and texts like " 3.5
    // ", are parsed from their text form, so " 3.5 " gives 3.5.
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (std::isfinite(real))
            return real;
    }
    return readReal(textForm(value));
}
} // namespace

double FieldReader::real(Keys keys, double fallback) const
{
    const Json* value = find(keys);
    if (!value)
        return fallback;
    // Unreadable values such as true or "abc" give the fallback just as absence does.
    return realFromValue(*value).value_or(fallback);
}

std::optional<double> FieldReader::optionalReal(Keys keys, std::optional<double> whenAbsent) const
{
    const Json* value = find(keys);
    if (!value)
        return whenAbsent;
    // Present but unreadable gives nothing, whatever whenAbsent says.
    return realFromValue(*value);
}

qint64 FieldReader::integer(Keys keys, qint64 fallback) const
{
    return optionalInteger(keys).value_or(fallback);
}

std::optional<qint64> FieldReader::optionalInteger(Keys keys) const
{
    const Json* value = find(keys);
    if (!value)
        return std::nullopt;
    // Parsing the text form means the real 9.0 becomes "9.0" and fails, while the text "9" reads
    // as 9.
    return readInteger(textForm(*value));
}

qint64 FieldReader::count(Keys keys) const
{
    const Json* value = find(keys);
    if (!value)
        return 0;
    // is_number_integer is also true for unsigned values, so these are excluded here and go
    // through their digits; one above the signed range then gives 0.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    return readInteger(textForm(*value)).value_or(0);
}

bool FieldReader::flag(Keys keys, int trueValues) const
{
    const Json* value = find(keys);
    if (!isPresent(value))
        return false;
    if ((trueValues & JsonTrue) && value->is_boolean())
        return value->get<bool>();
    if (trueValues & NumberOne) {
        // Each numeric kind is compared on its own: integers equal to 1 or the real 1.0 are true,
        // while 2 or 0.5 are false.
        if (value->is_number_unsigned())
            return value->get<quint64>() == 1;
        if (value->is_number_integer())
            return value->get<qint64>() == 1;
        if (value->is_number_float())
            return value->get<double>() == 1.0;
    }
    if ((trueValues & TextOne) && value->is_string())
        return value->get_ref<const std::string&>() == "1";
    return false;
}

bool FieldReader::boolean(Keys keys)
{
    const Json* value = find(keys);
    if (!value)
        return false;
    if (!value->is_boolean()) {
        fail();
        return false;
    }
    return value->get<bool>();
}

QStringList FieldReader::textList(Keys keys)
{
    const Json* value = find(keys);
    if (!value || !value->is_array())
        return {};
    QStringList texts;
    texts.reserve(qsizetype(value->size()));
    for (const Json& item : *value) {
        if (!item.is_string()) {
            fail();
            // One non-text item fails the record and discards the items already read.
            return {};
        }
        texts.append(fromJsonText(item));
    }
    return texts;
}

bool hasJsonForm(const Json& value)
{
    // No depth limit applies here, so walk's depth test never triggers and only a NaN or infinite
    // real gives false.
    return walk(value, std::numeric_limits<int>::max(), [](const Json& item) {
        return !item.is_number_float() || std::isfinite(item.get<double>());
    });
}

Json jsonText(const QString& text)
{
    return text.toStdString();
}

Json jsonText(const std::optional<QString>& text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json jsonText(const OptionalText& text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json jsonText(const StampText& text)
{
    return text.text().toStdString();
}

Json jsonText(const OptionalStamp& text)
{
    return text ? Json(text.value().toStdString()) : Json(nullptr);
}

Json jsonReal(const OptionalReal& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json jsonReal(std::optional<double> value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json jsonInteger(std::optional<qint64> value)
{
    return value ? Json(*value) : Json(nullptr);
}

bool finiteAmounts(std::initializer_list<std::optional<double>> amounts)
{
    return std::all_of(amounts.begin(), amounts.end(),
                       [](const std::optional<double>& amount) { return !amount || std::isfinite(*amount); });
}

} // namespace Records
