#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// The server's time stamps: ISO 8601 read leniently, written with fixed en_US patterns.
// Patterns are Qt's: the 12-hour marker is "AP" ("hh:mm AP" gives "02:05 PM").
namespace TimeStamp {

// A date ("2025-01-15"), optionally "T" or a blank and a time ("14:05", "14:05:09",
// any number of fraction digits), optionally "Z" or an offset ("+05:30", "+0530", "+05").
// A time without zone comes back as local time; one with a zone comes back in UTC.
std::optional<QDateTime> parse(const QString& text);

// The time written with a Qt pattern in the en_US locale, in the time's own zone.
QString format(const QDateTime& time, const QString& pattern);

// The stamp converted to local time and written with the pattern; the text unchanged
// when it does not read.
QString localText(const QString& stamp, const QString& pattern);

// The stamp written with the pattern without converting to local time: a zone-less time
// as written, a zoned one in UTC; the text unchanged when it does not read.
QString unconvertedText(const QString& stamp, const QString& pattern);

// The server's wall-clock time as "yyyy-MM-dd hh:mm AP": fraction, "Z" and "+" offsets are cut
// off before reading, so nothing is converted ("2025-01-10T14:30:00.000Z" gives
// "2025-01-10 02:30 PM"). When it does not read: the text with every "T" made a blank, cut
// before its first ".".
QString serverWallClock(const QString& stamp);

} // namespace TimeStamp
