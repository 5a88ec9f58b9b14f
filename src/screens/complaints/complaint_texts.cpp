/*
 * Formats complaint times, day separators, amounts and attachment names from server records. Each
 * stamp is read by TimeStamp::parse and shown in local time; an empty or unreadable stamp gives an
 * empty text or nothing, never an error. now() reads a function-local static that setClock
 * replaces. A test that pins the clock affects all later callers until it installs an empty
 * function.
 */
#include "screens/complaints/complaint_texts.h"

#include "models/complaint_model.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"

namespace ComplaintTexts {

namespace {
std::function<QDateTime()> &clock()
{
    // Built on first use, so it has no static initialisation order to depend on.
    static std::function<QDateTime()> installed;
    return installed;
}
} // namespace

QDateTime now()
{
    // An empty function tests false and falls back to the system clock.
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> fixed)
{
    clock() = std::move(fixed);
}

std::optional<QDate> localDate(const QString &stamp)
{
    if (stamp.isEmpty())
        return std::nullopt;
    const auto time = TimeStamp::parse(stamp);
    if (!time)
        return std::nullopt;
    return time->toLocalTime().date();
}

QString lastMessageTime(const QString &stamp, const QDateTime &now)
{
    const auto time = stamp.isEmpty() ? std::nullopt : TimeStamp::parse(stamp);
    if (!time)
        return {};
    const QDateTime local = time->toLocalTime();
    // Both sides are compared as local dates, so a stamp from 23:50 the previous day shows "dd
    // MMM" even when it is only minutes old.
    const bool today = local.date() == now.toLocalTime().date();
    return TimeStamp::format(local, today ? QStringLiteral("hh:mm AP") : QStringLiteral("dd MMM"));
}

QString messageTime(const QString &stamp)
{
    const auto time = stamp.isEmpty() ? std::nullopt : TimeStamp::parse(stamp);
    return time ? TimeStamp::format(time->toLocalTime(), QStringLiteral("hh:mm AP")) : QString();
}

QString separatorText(const QString &stamp, const QDate &today)
{
    const auto time = stamp.isEmpty() ? std::nullopt : TimeStamp::parse(stamp);
    if (!time)
        return {};
    const QDateTime local = time->toLocalTime();
    const QDate date = local.date();
    if (date == today)
        return QStringLiteral("Today");
    // The calendar's day before, not 86,400 s before midnight: a day with a clock change is
    // 23 or 25 hours long.
    if (date == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return TimeStamp::format(local, QStringLiteral("dd MMMM yyyy"));
}

bool startsNewDay(const QString &previousStamp, const QString &stamp)
{
    const auto before = localDate(previousStamp);
    const auto date = localDate(stamp);
    // When either stamp does not read, the result is false, so no separator is placed around it.
    return before && date && *before != *date;
}

QString amount(double value)
{
    return NumberText::fixed(value, 2);
}

QString operatorAndAmount(const ComplaintModel &complaint)
{
    return complaint.provider.toUpper() + QStringLiteral(" \u2022 Rs. ") + amount(complaint.amount);
}

QString attachmentView(const QString &fileLink, const std::optional<QString> &kind)
{
    // This check runs before the kind is read, so a message still uploading shows "uploading"
    // whatever its kind.
    if (fileLink == QLatin1String("local"))
        return QStringLiteral("uploading");
    // A missing kind reads as "image"; any kind other than the three named, such as "pdf", becomes
    // "file".
    const QString k = kind.value_or(QStringLiteral("image"));
    if (k == QLatin1String("image") || k == QLatin1String("voice") || k == QLatin1String("audio"))
        return k;
    return QStringLiteral("file");
}

QString fileName(const QString &fileLink)
{
    const qsizetype slash = fileLink.lastIndexOf(u'/');
    // "a/b/c.jpg" gives "c.jpg"; a link ending in "/" gives an empty name.
    return slash < 0 ? fileLink : fileLink.mid(slash + 1);
}

QString shortFileName(const QString &name)
{
    // Counted in characters, so a name is never cut inside one.
    const QList<uint> chars = name.toUcs4();
    // Example: a 25-character name becomes 10 + 3 + 8 = 21 characters, while a 20-character name
    // is returned unchanged.
    if (chars.size() <= 20)
        return name;
    const auto *points = reinterpret_cast<const char32_t *>(chars.constData());
    return QString::fromUcs4(points, 10) + QStringLiteral("...")
        + QString::fromUcs4(points + chars.size() - 8, 8);
}

} // namespace ComplaintTexts
