/*
 * Holds the calendar state for the date picker dialog and opens that dialog from C++. Every change
 * to a bound or the initial day goes through reset, which keeps the last day no earlier than the
 * first. reset also selects the initial day, moved into range, and shows its month. After that,
 * navigation moves the shown month only through showMonthOf, which keeps it between the bounds'
 * months.
 */
#include "widgets/date_picker.h"

#include "utils/dialog_host.h"

#include <QLocale>

#include <algorithm>

namespace {
const QLocale &enUs()
{
    // Built once, so the header and title read the same whatever the device's locale is.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDate monthStart(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate readDay(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}
} // namespace

DatePickerState::DatePickerState(QObject *parent) : QObject(parent)
{
    // Gives m_selected and m_shown valid values at once: with no initial day, both come from today
    // inside the default range.
    reset();
}

QDate DatePickerState::clamp(QDate day, QDate first, QDate last, QDate today)
{
    if (!day.isValid())
        day = today;
    // Without both bounds the day comes back unclamped. Otherwise the upper end is max(first,
    // last), because std::clamp needs its low end no higher than its high end. With a first day of
    // 10 Jan and a last of 5 Jan, every day becomes 10 Jan.
    if (!first.isValid() || !last.isValid())
        return day;
    // A start outside the range is what brings a calendar down: keep it inside.
    return std::clamp(day, first, std::max(first, last));
}

QCoro::Task<std::optional<QDate>> DatePickerState::pick(DialogHost *host, QDate initial, QDate first, QDate last)
{
    const QDate start = clamp(initial, first, last);
    const QVariantMap properties{{QStringLiteral("initialDate"), iso(start)},
                                 {QStringLiteral("firstDate"), iso(first)},
                                 {QStringLiteral("lastDate"), iso(std::max(first, last))}};
    const QVariant answer = co_await host->show(QStringLiteral("DatePickerDialog"), properties);
    co_return answerDay(answer, first, last);
}

std::optional<QDate> DatePickerState::answerDay(const QVariant &answer, QDate first, QDate last)
{
    // Only a string answer is read. Anything else gives nothing, and so does a text that is not an
    // ISO day or lies outside first to max(first, last).
    if (answer.typeId() != QMetaType::QString)
        return std::nullopt;
    const QDate day = readDay(answer.toString());
    if (!day.isValid() || day < first || day > std::max(first, last))
        return std::nullopt;
    return day;
}

void DatePickerState::setRange(QDate initial, QDate first, QDate last)
{
    if (first.isValid())
        m_first = first;
    if (last.isValid())
        m_last = last;
    m_initial = initial;
    reset();
}

void DatePickerState::setFirstDateText(const QString &text)
{
    setBound(m_first, text);
}

void DatePickerState::setLastDateText(const QString &text)
{
    setBound(m_last, text);
}

// A text that is no day leaves the bound as it was.
void DatePickerState::setBound(QDate &bound, const QString &text)
{
    const QDate day = readDay(text);
    if (!day.isValid() || day == bound)
        return;
    bound = day;
    reset();
}

void DatePickerState::setInitialDateText(const QString &text)
{
    const QDate day = readDay(text);
    // An invalid text is kept as an invalid initial day, which reset then turns into today inside
    // the range.
    if (day == m_initial)
        return;
    m_initial = day;
    reset();
}

void DatePickerState::setToday(QDate today)
{
    m_today = today;
    reset();
}

// The properties arrive one by one, before the agent can touch anything: each starts over.
void DatePickerState::reset()
{
    // This keeps m_last no earlier than m_first, which days, years, showMonthOf and both
    // navigation checks rely on. The year list closes and changed is emitted even when nothing
    // moved.
    if (m_last < m_first)
        m_last = m_first;
    m_selected = clamp(m_initial, m_first, m_last, m_today);
    m_shown = monthStart(m_selected);
    m_choosingYear = false;
    emit changed();
}

void DatePickerState::showMonthOf(QDate day)
{
    const QDate month = std::clamp(monthStart(day), monthStart(m_first), monthStart(m_last));
    if (month == m_shown)
        return;
    m_shown = month;
    emit changed();
}

QString DatePickerState::headerText() const
{
    return enUs().toString(m_selected, QStringLiteral("ddd, MMM d"));
}

QString DatePickerState::monthTitle() const
{
    return enUs().toString(m_shown, QStringLiteral("MMMM yyyy"));
}

QVariantList DatePickerState::days() const
{
    QVariantList cells;
    // Weeks start on Sunday: Qt counts Monday 1 to Sunday 7.
    const int blanks = m_shown.dayOfWeek() % 7;
    for (int i = 0; i < blanks; ++i)
        cells.append(QVariantMap{{QStringLiteral("day"), 0}});
    for (int d = 1; d <= m_shown.daysInMonth(); ++d) {
        const QDate day(m_shown.year(), m_shown.month(), d);
        cells.append(QVariantMap{{QStringLiteral("day"), d},
                                 {QStringLiteral("date"), iso(day)},
                                 {QStringLiteral("enabled"), day >= m_first && day <= m_last},
                                 {QStringLiteral("selected"), day == m_selected},
                                 {QStringLiteral("today"), day == m_today}});
    }
    // Pads to six weeks of seven days. The most any month needs is 6 blanks plus 31 days, which is
    // 37 cells.
    while (cells.size() < 42)
        cells.append(QVariantMap{{QStringLiteral("day"), 0}});
    return cells;
}

QVariantList DatePickerState::years() const
{
    QVariantList list;
    // Both ends are included, so the default range gives 201 years.
    for (int y = m_first.year(); y <= m_last.year(); ++y)
        list.append(y);
    return list;
}

bool DatePickerState::canGoBack() const
{
    return m_shown > monthStart(m_first);
}

bool DatePickerState::canGoForward() const
{
    return m_shown < monthStart(m_last);
}

void DatePickerState::setChoosingYear(bool on)
{
    if (on == m_choosingYear)
        return;
    m_choosingYear = on;
    emit changed();
}

void DatePickerState::previousMonth()
{
    if (canGoBack())
        showMonthOf(m_shown.addMonths(-1));
}

void DatePickerState::nextMonth()
{
    if (canGoForward())
        showMonthOf(m_shown.addMonths(1));
}

bool DatePickerState::select(const QString &date)
{
    const QDate day = readDay(date);
    if (!day.isValid() || day < m_first || day > m_last)
        return false;
    if (day != m_selected) {
        m_selected = day;
        emit changed();
    }
    showMonthOf(day);
    return true;
}

void DatePickerState::showYear(int year)
{
    m_choosingYear = false;
    // A year that QDate rejects leaves the month as it was. Otherwise the same month in that year
    // is clamped into range: March 2025 with a first day of 10 June 2025 shows June 2025.
    const QDate month(year, m_shown.month(), 1);
    if (month.isValid())
        showMonthOf(month);
    emit changed();
}
