/*
 * Reads ISO 8601 time stamps with a small digit cursor and writes them through a fixed en_US
 * locale. `parse` checks the date, an optional time with an optional fraction, and an optional
 * zone, then builds a UTC time when there is a zone and a local time when there is none. The text
 * helpers all go through `parse` and fall back to the input text when it does not read.
 * `serverWallClock` strips the zone before parsing, so the wall-clock digits come out unconverted.
 */
#include "utils/time_stamp.h"

#include <QLocale>

namespace TimeStamp {

namespace {

const QLocale& enUs()
{
    // The locale is built once, so the output does not follow the user's system locale.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// A cursor over the text that reads fixed runs of ASCII digits.
struct Scanner {
    QStringView text;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    bool peek(char16_t c) const { return !atEnd() && text.at(pos) == c; }
    bool take(char16_t c)
    {
        if (!peek(c))
            return false;
        ++pos;
        return true;
    }
    bool digitAt(qsizetype i) const
    {
        return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
    }
    // Reads exactly n digits.
    std::optional<int> digits(int n)
    {
        int value = 0;
        for (int i = 0; i < n; ++i) {
            if (!digitAt(pos + i))
                return std::nullopt;
            // The digits accumulate left to right: "2025" gives 2, 20, 202, 2025.
            value = value * 10 + (text.at(pos + i).unicode() - u'0');
        }
        // The cursor moves only after all n digits are read, so a failed read leaves it where it
        // was and later checks see the same character.
        pos += n;
        return value;
    }
};

} // namespace

std::optional<QDateTime> parse(const QString& text)
{
    Scanner s{QStringView(text)};
    const auto year = s.digits(4);
    if (!year)
        return std::nullopt;
    // Either "2025-01-15" or "20250115" reads; after a dash after the year, a second dash is
    // required, so "2025-0115" fails.
    const bool dashed = s.take(u'-');
    const auto month = s.digits(2);
    if (!month || (dashed && !s.take(u'-')))
        return std::nullopt;
    const auto day = s.digits(2);
    if (!day)
        return std::nullopt;
    // QDate rejects impossible dates such as month 13 or 30 February.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, millis = 0;
    std::optional<int> offset; // seconds east of UTC
    if (s.peek(u'T') || s.peek(u' ')) {
        ++s.pos;
        const auto h = s.digits(2);
        if (!h)
            return std::nullopt;
        hour = *h;
        const qsizetype beforeMinute = s.pos;
        // Minutes are optional ("14" alone reads), but a colon with no two digits after it fails
        // the whole stamp.
        const bool colon = s.take(u':');
        if (const auto m = s.digits(2)) {
            minute = *m;
            const qsizetype beforeSecond = s.pos;
            const bool colon2 = s.take(u':');
            if (const auto sec = s.digits(2)) {
                second = *sec;
                if (s.peek(u'.') || s.peek(u',')) {
                    ++s.pos;
                    if (!s.digitAt(s.pos))
                        return std::nullopt;
                    // Each fraction digit is weighted 100, 10, 1 and then 0: ".5" gives 500 ms,
                    // and ".123456" gives 123 because the later digits add nothing.
                    int scale = 100;
                    while (s.digitAt(s.pos)) {
                        millis += (s.text.at(s.pos).unicode() - u'0') * scale;
                        scale /= 10;
                        ++s.pos;
                    }
                }
            } else if (colon2) {
                return std::nullopt;
            } else {
                s.pos = beforeSecond;
            }
        } else if (colon) {
            return std::nullopt;
        } else {
            s.pos = beforeMinute;
        }
        // A blank may stand between the time and its zone.
        if (s.peek(u' ') && s.pos + 1 < s.text.size()
            && QStringView(u"Zz+-").contains(s.text.at(s.pos + 1)))
            ++s.pos;
        if (s.take(u'Z') || s.take(u'z')) {
            offset = 0;
        } else if (s.peek(u'+') || s.peek(u'-')) {
            const int sign = s.text.at(s.pos) == u'-' ? -1 : 1;
            ++s.pos;
            const auto oh = s.digits(2);
            if (!oh)
                return std::nullopt;
            int om = 0;
            const bool colon3 = s.take(u':');
            if (const auto m = s.digits(2))
                om = *m;
            else if (colon3)
                return std::nullopt;
            // Offsets are limited to 23 hours and 59 minutes; "+0530" and "+05" read the same way
            // as "+05:30".
            if (*oh > 23 || om > 59)
                return std::nullopt;
            // "+05:30" gives 19800 seconds; the wall time is read as UTC and shifted back, so
            // 14:05+05:30 becomes 08:35 UTC.
            offset = sign * (*oh * 3600 + om * 60);
        }
    }
    // Any text left over, such as a trailing word or a second zone, rejects the stamp.
    if (!s.atEnd())
        return std::nullopt;
    const QTime time(hour, minute, second, millis);
    // QTime rejects hour 24, minute 60 or second 60.
    if (!time.isValid())
        return std::nullopt;
    const QDateTime stamp = offset ? QDateTime(date, time, Qt::UTC).addSecs(-*offset)
                                   : QDateTime(date, time, Qt::LocalTime);
    // A local time that a clock change skips does not exist.
    if (!stamp.isValid())
        return std::nullopt;
    return stamp;
}

QString format(const QDateTime& time, const QString& pattern)
{
    return enUs().toString(time, pattern);
}

QString localText(const QString& stamp, const QString& pattern)
{
    const auto time = parse(stamp);
    // A zoned stamp is converted to the machine's local zone before formatting; a zone-less one is
    // already local.
    return time ? format(time->toLocalTime(), pattern) : stamp;
}

QString unconvertedText(const QString& stamp, const QString& pattern)
{
    const auto time = parse(stamp);
    // The time is formatted in its own zone, so a zoned stamp appears in UTC.
    return time ? format(*time, pattern) : stamp;
}

QString serverWallClock(const QString& stamp)
{
    // `text` keeps the blanked "T" and the cut fraction and is the fallback output; `bare` is the
    // version with the zone removed, used for parsing.
    QString text = stamp;
    text.replace(u'T', u' ');
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.truncate(dot);
    QString bare = text;
    const qsizetype z = bare.indexOf(u'Z');
    if (z >= 0)
        bare.truncate(z);
    const qsizetype plus = bare.indexOf(u'+');
    if (plus >= 0)
        bare.truncate(plus);
    bare = bare.trimmed();
    auto time = parse(bare);
    // A time the local clock skips (the hour a zone springs forward) is still the server's
    // wall-clock time: read as UTC, which skips nothing, it is written as it stands.
    if (!time)
        time = parse(bare + (bare.contains(u' ') ? QStringLiteral("Z") : QStringLiteral(" 00:00Z")));
    if (time)
        return format(*time, QStringLiteral("yyyy-MM-dd hh:mm AP"));
    return text;
}

} // namespace TimeStamp
