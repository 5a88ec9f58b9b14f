/*
 * Backs the compact record fields with two things: a process-wide table that hands out one shared
 * QString per short repeated text, and the packing of time stamp text into the one 64-bit word
 * StampText keeps. pack checks the text's fixed shape and the range of each part, and returns 0 on
 * any mismatch, which callers take to mean the text goes on the heap. unpack rebuilds the exact
 * characters from the bits. Packed words always have bit 0 set, which is how text() tells them
 * from the empty marks and heap addresses.
 */
#include "models/record_fields.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace Records {

namespace {

// Texts longer than this are rarely shared; past this many the table stops growing, so a
// field that turns out unique per row cannot make it a second copy of the list.
constexpr size_t sharedTextLength = 48;
constexpr size_t sharedTextLimit = 4096;

// is_transparent with std::equal_to<> lets find take a std::string_view, so a lookup builds no
// std::string; only an insert does.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Table {
    std::mutex lock;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts;
};

Table &table()
{
    static Table *shared = new Table; // never destroyed: records may outlive static destruction
    return *shared;
}

// ---- packed stamps
// Bit 0 is set; then year - 1970 (7 bits), month (4), day (5), hour (5), minute (6), second (6),
// the separator (1: "T", 0: a blank), the fraction's kind (2: none, 3 or 6 digits), its
// digits (20) and the zone (7: none, "Z", or an offset of quarter hours).
constexpr int firstYear = 1970;

struct Field {
    int shift;
    int width;
};
// The widths add up to 63, filling the word above bit 0. The month, hour, minute and second limits
// in pack match their widths, e.g. seconds up to 63 in 6 bits.
constexpr Field yearBits{1, 7}, monthBits{8, 4}, dayBits{12, 5}, hourBits{17, 5}, minuteBits{22, 6},
    secondBits{28, 6}, separatorBits{34, 1}, fractionKindBits{35, 2}, fractionBits{37, 20}, zoneBits{57, 7};

quint64 put(quint64 value, Field f)
{
    return value << f.shift;
}
int get(quint64 bits, Field f)
{
    return int((bits >> f.shift) & ((quint64(1) << f.width) - 1));
}

int codeAt(QStringView text, size_t i)
{
    return text[qsizetype(i)].unicode();
}
int codeAt(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

bool isDigitAt(const auto &text, size_t i)
{
    const int c = codeAt(text, i);
    return c >= '0' && c <= '9';
}

// Gives -1 as soon as a character is no digit, which pack's range checks then reject.
int digitsAt(const auto &text, size_t at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!isDigitAt(text, at + i))
            return -1;
        value = value * 10 + (codeAt(text, at + i) - '0');
    }
    return value;
}

// The packed bits of a stamp's text, or 0 when it has another shape.
template <typename Text>
quint64 pack(const Text &text)
{
    const size_t n = size_t(text.size());
    // 19 is the bare "yyyy-MM-ddThh:mm:ss"; 32 is that plus ".ffffff" and "+hh:mm", the most
    // unpack's buffer has to hold.
    if (n < 19 || n > 32)
        return 0;
    const auto at = [&](size_t i, char c) { return codeAt(text, i) == c; };
    if (!at(4, '-') || !at(7, '-') || !(at(10, 'T') || at(10, ' ')) || !at(13, ':') || !at(16, ':'))
        return 0;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (year < firstYear || year >= firstYear + 128 || month < 0 || month > 15 || day < 0 || hour < 0 || hour > 31
        || minute < 0 || minute > 63 || second < 0 || second > 63)
        return 0;
    size_t i = 19;
    int fractionKind = 0, fraction = 0;
    if (i < n && at(i, '.')) {
        size_t digits = 0;
        // Counts the whole run of digits, so four of them are rejected rather than read as three.
        while (i + 1 + digits < n && isDigitAt(text, i + 1 + digits))
            ++digits;
        if (digits != 3 && digits != 6)
            return 0;
        fractionKind = digits == 3 ? 1 : 2;
        fraction = digitsAt(text, i + 1, int(digits));
        i += 1 + digits;
    }
    int zone = 0;
    if (i < n && at(i, 'Z')) {
        zone = 1;
        ++i;
    } else if (i < n && (at(i, '+') || at(i, '-'))) {
        if (i + 6 != n || !at(i + 3, ':'))
            return 0;
        const int hours = digitsAt(text, i + 1, 2), minutes = digitsAt(text, i + 4, 2);
        if (hours < 0 || hours > 14 || minutes < 0 || minutes % 15 != 0 || minutes > 45)
            return 0;
        // Quarter hours from 2 up, negative ones 60 further: "+05:30" gives 2 + 20 + 2 = 24, and
        // "-14:45" gives 2 + 60 + 56 + 3 = 121, within 7 bits.
        zone = 2 + (at(i, '-') ? 60 : 0) + hours * 4 + minutes / 15;
        i += 6;
    }
    // Any trailing character, such as a blank after the seconds, sends the text to the heap.
    if (i != n)
        return 0;
    // Bit 0 keeps the result non-zero even for 1970-00-00 00:00:00, so 0 can mean no fit.
    return 1 | put(year - firstYear, yearBits) | put(month, monthBits) | put(day, dayBits) | put(hour, hourBits)
         | put(minute, minuteBits) | put(second, secondBits) | put(at(10, 'T') ? 1 : 0, separatorBits)
         | put(fractionKind, fractionKindBits) | put(fraction, fractionBits) | put(zone, zoneBits);
}

void appendDigits(char16_t *&out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out += count;
}

QString unpack(quint64 bits)
{
    char16_t buffer[32];
    char16_t *out = buffer;
    appendDigits(out, get(bits, yearBits) + firstYear, 4);
    *out++ = u'-';
    appendDigits(out, get(bits, monthBits), 2);
    *out++ = u'-';
    appendDigits(out, get(bits, dayBits), 2);
    *out++ = get(bits, separatorBits) ? u'T' : u' ';
    appendDigits(out, get(bits, hourBits), 2);
    *out++ = u':';
    appendDigits(out, get(bits, minuteBits), 2);
    *out++ = u':';
    appendDigits(out, get(bits, secondBits), 2);
    if (const int kind = get(bits, fractionKindBits)) {
        *out++ = u'.';
        appendDigits(out, get(bits, fractionBits), kind == 1 ? 3 : 6);
    }
    const int zone = get(bits, zoneBits);
    if (zone == 1) {
        *out++ = u'Z';
    } else if (zone >= 2) {
        // Reverses the zone code: 24 gives offset 22, which is below 60 so "+", then 22 / 4 = 5
        // hours and 22 % 4 = 2 quarters, giving "+05:30".
        const int offset = zone - 2;
        *out++ = offset >= 60 ? u'-' : u'+';
        appendDigits(out, (offset % 60) / 4, 2);
        *out++ = u':';
        appendDigits(out, (offset % 4) * 15, 2);
    }
    return QString(reinterpret_cast<const QChar *>(buffer), out - buffer);
}

} // namespace

QString sharedText(std::string_view utf8)
{
    // Long texts skip the table and its lock entirely.
    if (utf8.size() > sharedTextLength)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    Table &t = table();
    std::lock_guard guard(t.lock);
    if (const auto it = t.texts.find(utf8); it != t.texts.end())
        return it->second;
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Once full, the table keeps its entries, and new texts are returned unshared.
    if (t.texts.size() < sharedTextLimit)
        t.texts.emplace(std::string(utf8), text);
    return text;
}

void StampText::assign(QStringView text)
{
    // Frees a heap text held before, so reassigning does not leak; an empty text leaves the bits
    // at 0.
    clear();
    if (text.isEmpty())
        return;
    if (const quint64 bits = pack(text))
        m_bits = bits;
    else
        m_bits = heapOf(text.toString());
}

StampText StampText::fromUtf8(std::string_view utf8)
{
    StampText stamp;
    if (utf8.empty())
        return stamp;
    if (const quint64 bits = pack(utf8))
        stamp.m_bits = bits;
    else
        stamp.m_bits = heapOf(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return stamp;
}

QString StampText::text() const
{
    // 0 and 2 both read as empty text; OptionalStamp tells them apart itself.
    if (m_bits <= 2)
        return {};
    if (m_bits & 1)
        return unpack(m_bits);
    return *heapText();
}

} // namespace Records
