#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class ComplaintModel;

// The texts the complaint list and the complaint chat compute from records: times, day
// separators, amounts and attachment names. Pure, except now(), which tests can fix.
namespace ComplaintTexts {

// The local time the pages compare against (the system clock unless a test set one; an
// empty function restores it).
QDateTime now();
void setClock(std::function<QDateTime()> clock);

// The local calendar date of a server time stamp; nothing when it is empty or does not read.
std::optional<QDate> localDate(const QString &stamp);

// A list row's time: "hh:mm AP" on the current local date, "dd MMM" on any other,
// "" when the stamp is empty or does not read.
QString lastMessageTime(const QString &stamp, const QDateTime &now);

// The time under a bubble: "hh:mm AP" in local time, "" when it does not read.
QString messageTime(const QString &stamp);

// A day separator: "Today", "Yesterday" or "dd MMMM yyyy", by calendar date, so the day
// after a clock change is still yesterday; "" when the stamp does not read.
QString separatorText(const QString &stamp, const QDate &today);

// Whether a message starts a new local day after the one before it; false when either
// stamp does not read.
bool startsNewDay(const QString &previousStamp, const QString &stamp);

// The amount with exactly two decimals, no grouping (1500 -> "1500.00").
QString amount(double value);

// The operator and amount line of a list row: "DIALOG • Rs. 1500.00".
QString operatorAndAmount(const ComplaintModel &complaint);

// How a bubble shows its attachment: "uploading" (a send still under way), "image",
// "voice", "audio" or "file". A missing kind is a picture; kinds are compared exactly.
QString attachmentView(const QString &fileLink, const std::optional<QString> &kind);

// The text after the last "/" of an address (all of it when it has none).
QString fileName(const QString &fileLink);
// A name of more than 20 characters as its first 10, "..." and its last 8.
QString shortFileName(const QString &name);

} // namespace ComplaintTexts
