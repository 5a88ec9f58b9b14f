#pragma once
// Compact field types for records kept by the ten thousand: an optional text in the room of a
// QString, an optional real in the room of a double, and a server time stamp packed into eight
// bytes whenever its text has the usual shape (the text is given back exactly as it came).
// Texts that repeat from row to row (codes, statuses, currencies) come from one shared table.
#include <QString>
#include <QStringView>
#include <QVariant>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace Records {

// The one copy of a short text that many rows hold (a provider code, a status): equal texts
// given here share their data, so a long list holds each once. Long texts, and new texts once
// the table is full, come back as a fresh copy. Safe from any thread.
QString sharedText(std::string_view utf8);

// An optional text in one QString: nothing is the null QString, and a present text is never
// null (an empty one is kept as a non-null empty text).
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}
    OptionalText(const QString &text) : m_text(present(text)) {}
    OptionalText(QString &&text) : m_text(present(std::move(text))) {}
    OptionalText(const char *text) : m_text(present(QString::fromUtf8(text))) {}
    OptionalText(const std::optional<QString> &text) : m_text(text ? present(*text) : QString()) {}

    bool has_value() const { return !m_text.isNull(); }
    explicit operator bool() const { return has_value(); }
    const QString &operator*() const { return m_text; }
    const QString *operator->() const { return &m_text; }
    const QString &value() const { return m_text; }
    QString value_or(const QString &fallback) const { return has_value() ? m_text : fallback; }
    void reset() { m_text = QString(); }
    operator std::optional<QString>() const { return has_value() ? std::optional<QString>(m_text) : std::nullopt; }

    friend bool operator==(const OptionalText &a, const OptionalText &b)
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend bool operator==(const OptionalText &a, const std::optional<QString> &b) { return a == OptionalText(b); }

private:
    static QString present(QString text)
    {
        static const char16_t empty[1] = {0};
        return text.isNull() ? QString::fromRawData(reinterpret_cast<const QChar *>(empty), 0) : text;
    }
    QString m_text;
};

// An optional real in eight bytes: nothing is one NaN pattern that no value carries (a NaN
// value is kept as the ordinary quiet NaN). Compares as std::optional<double> does.
class OptionalReal {
public:
    OptionalReal() = default;
    OptionalReal(std::nullopt_t) {}
    OptionalReal(double value) : m_bits(bitsOf(value)) {}
    OptionalReal(const std::optional<double> &value) : m_bits(value ? bitsOf(*value) : none) {}

    bool has_value() const { return m_bits != none; }
    explicit operator bool() const { return has_value(); }
    double operator*() const { return std::bit_cast<double>(m_bits); }
    double value() const { return **this; }
    double value_or(double fallback) const { return has_value() ? **this : fallback; }
    void reset() { m_bits = none; }
    operator std::optional<double>() const { return has_value() ? std::optional<double>(**this) : std::nullopt; }

    friend bool operator==(const OptionalReal &a, const OptionalReal &b)
    {
        if (!a.has_value() || !b.has_value())
            return a.has_value() == b.has_value();
        return *a == *b;
    }
    friend bool operator==(const OptionalReal &a, const std::optional<double> &b) { return a == OptionalReal(b); }

private:
    static constexpr quint64 none = 0x7ff4'0000'0000'0a11ull; // a signalling NaN of our own
    static quint64 bitsOf(double value)
    {
        return std::isnan(value) ? std::bit_cast<quint64>(std::numeric_limits<double>::quiet_NaN())
                                 : std::bit_cast<quint64>(value);
    }
    quint64 m_bits = none;
};

// A time stamp's text in eight bytes when it reads "yyyy-MM-dd", "T" or a blank, "hh:mm:ss",
// optionally 3 or 6 fraction digits and "Z" or an offset in quarter hours up to 14:00 (years
// 1970 to 2097); any other text is held as it is, on the heap. `text()` gives back the very
// text given. The packed form is a pure function of the text, so equal texts hold equal bits.
class StampText {
public:
    StampText() = default;
    StampText(const QString &text) { assign(QStringView(text)); }
    StampText(const char *text) { assign(QString::fromUtf8(text)); }
    StampText(const StampText &other) : m_bits(other.m_bits)
    {
        if (other.onHeap())
            m_bits = heapOf(*other.heapText());
    }
    StampText(StampText &&other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
    StampText &operator=(const StampText &other)
    {
        if (this != &other) {
            StampText copy(other);
            std::swap(m_bits, copy.m_bits);
        }
        return *this;
    }
    StampText &operator=(StampText &&other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~StampText() { clear(); }

    // From the UTF-8 of a reply, without a QString for the usual shape.
    static StampText fromUtf8(std::string_view utf8);

    QString text() const;
    operator QString() const { return text(); }
    bool isEmpty() const { return m_bits == 0 || m_bits == 2; }
    // Whether the text is held in the eight bytes.
    bool isPacked() const { return m_bits & 1; }

    friend bool operator==(const StampText &a, const StampText &b)
    {
        if (a.onHeap() && b.onHeap())
            return *a.heapText() == *b.heapText();
        return a.m_bits == b.m_bits;
    }
    friend bool operator==(const StampText &a, const QString &b) { return a.text() == b; }

private:
    friend class OptionalStamp;
    // 0: the empty text (2: OptionalStamp's present empty text); bit 0 set: packed; else a
    // QString on the heap.
    bool onHeap() const { return m_bits > 2 && !(m_bits & 1); }
    const QString *heapText() const { return reinterpret_cast<const QString *>(m_bits); }
    static quint64 heapOf(const QString &text) { return reinterpret_cast<quint64>(new QString(text)); }
    void clear()
    {
        if (onHeap())
            delete heapText();
        m_bits = 0;
    }
    void assign(QStringView text);
    quint64 m_bits = 0;
};

// An optional time stamp text in the same eight bytes: nothing is the empty stamp's bits, a
// present empty text a mark of its own.
class OptionalStamp {
public:
    OptionalStamp() = default;
    OptionalStamp(std::nullopt_t) {}
    OptionalStamp(const QString &text) : OptionalStamp(StampText(text)) {}
    OptionalStamp(const char *text) : OptionalStamp(StampText(text)) {}
    OptionalStamp(StampText stamp) : m_stamp(std::move(stamp))
    {
        if (m_stamp.m_bits == 0)
            m_stamp.m_bits = emptyMark;
    }
    OptionalStamp(const std::optional<QString> &text) : OptionalStamp(text ? OptionalStamp(*text) : OptionalStamp()) {}

    bool has_value() const { return m_stamp.m_bits != 0; }
    explicit operator bool() const { return has_value(); }
    QString operator*() const { return value(); }
    QString value() const { return m_stamp.m_bits == emptyMark ? QString() : m_stamp.text(); }
    QString value_or(const QString &fallback) const { return has_value() ? value() : fallback; }
    void reset() { m_stamp = StampText(); }
    operator std::optional<QString>() const { return has_value() ? std::optional<QString>(value()) : std::nullopt; }

    friend bool operator==(const OptionalStamp &a, const OptionalStamp &b) { return a.m_stamp == b.m_stamp; }

private:
    // Never a heap address nor packed (bit 0 clear).
    static constexpr quint64 emptyMark = 2;
    StampText m_stamp;
};

} // namespace Records
