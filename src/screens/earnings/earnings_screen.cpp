/*
 * Backs the earnings page. Either a period pill (Today, Month, Lifetime) or a chosen FROM–TO range
 * decides what fetchEarnings asks for. The holder's earning transactions are mirrored into a
 * RecordsModel keyed by id. A fetch runs after the first frame, on each pill change and on search,
 * while picking a date only stores it until the next search. Rows rebuild only on earningsChanged;
 * the loading, answer and banner signals just re-notify the view, because the total, mode and
 * banners read the holder on each call.
 */
#include "screens/earnings/earnings_screen.h"

#include "providers/app_data_provider.h"
#include "screens/earnings/money_pages.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"
#include "widgets/date_picker.h"

#include <QLocale>
#include <QPointer>

namespace {
const QLocale &enUs()
{
    // A fixed English (US) locale, so month names in the date pills do not follow the device
    // language.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString dayText(const std::optional<QDate> &day)
{
    // An unset date shows as an empty text.
    return day ? enUs().toString(*day, QStringLiteral("dd MMM yyyy")) : QString();
}
} // namespace

EarningsScreenState::EarningsScreenState(QObject *parent)
    : ScreenState(parent), m_rows(new RecordsModel<EarningModel>(&EarningsScreenState::keyOf, &EarningsScreenState::row, this))
{
}

EarningsScreenState::~EarningsScreenState() = default;

const QStringList &EarningsScreenState::periodLabels()
{
    static const QStringList labels{QStringLiteral("Today"), QStringLiteral("Month"), QStringLiteral("Lifetime")};
    return labels;
}

void EarningsScreenState::contextReady()
{
    connect(appData(), &AppDataProvider::earningsChanged, this, &EarningsScreenState::rebuild);
    // These signals change no rows, only values read straight from the holder, so a notification
    // is enough.
    for (auto topic : {&AppDataProvider::loadingChanged, &AppDataProvider::answersChanged, &AppDataProvider::bannersChanged})
        connect(appData(), topic, this, &EarningsScreenState::changed);
    rebuild();
}

void EarningsScreenState::afterFirstFrame()
{
    fetchData();
}

// ---- what is sent ------------------------------------------------------------------------------

EarningsQuery EarningsScreenState::query() const
{
    // m_selectedPeriod indexes this list, so it must stay in the order of the period constants and
    // periodLabels.
    static const QStringList periods{QStringLiteral("today"), QStringLiteral("month"), QStringLiteral("lifetime")};
    EarningsQuery q;
    // The range is sent only when both dates are set; with one date alone the period goes out
    // instead.
    if (m_fromDate && m_toDate) {
        // Sent as chosen: nothing checks that FROM comes before TO.
        q.fromDate = m_fromDate->toString(Qt::ISODate);
        q.toDate = m_toDate->toString(Qt::ISODate);
    } else {
        q.period = periods.at(m_selectedPeriod);
    }
    return q;
}

void EarningsScreenState::fetchData()
{
    // Not awaited: the page follows the holder's flag and values.
    Tasks::detach(appData()->fetchEarnings(query()), "fetchEarnings");
}

void EarningsScreenState::selectPeriod(int period)
{
    // Out-of-range values are ignored, so periods.at never receives a bad index.
    if (period < Today || period > Lifetime)
        return;
    m_selectedPeriod = period;
    // Choosing a pill clears the range, so the next query sends the period.
    m_fromDate.reset();
    m_toDate.reset();
    emit changed();
    fetchData();
}

void EarningsScreenState::search()
{
    fetchData();
}

void EarningsScreenState::pickDate(bool from)
{
    // One picker at a time: a second tap while it is open does nothing.
    if (m_picking)
        return;
    // Returns at once; the picker runs as a detached coroutine.
    Tasks::detach(selectDate(from), "the earnings date picker");
}

QCoro::Task<void> EarningsScreenState::selectDate(bool from)
{
    QPointer<EarningsScreenState> self(this);
    // The flag is set before the await and cleared after it, so taps during the dialog are dropped
    // even when the picker is cancelled.
    m_picking = true;
    DialogHost *host = dialogs();
    const QDate today = QDate::currentDate();
    // The picker opens on the date already chosen, or on today, and allows days from
    // firstPickableDay() through today.
    const QDate initial = (from ? m_fromDate : m_toDate).value_or(today);
    const std::optional<QDate> day = co_await DatePickerState::pick(host, initial, firstPickableDay(), today);
    // If the state was destroyed while the dialog was open, m_picking and the dates are left
    // alone.
    if (!self)
        co_return;
    m_picking = false;
    if (!day)
        co_return;
    // Kept for the next fetch; the pill stays as it is.
    (from ? m_fromDate : m_toDate) = day;
    emit changed();
}

// ---- what is shown -----------------------------------------------------------------------------

QString EarningsScreenState::timeText(const EarningModel &earning)
{
    // A missing or unreadable stamp shows as "--:--" rather than an empty text, so the time column
    // keeps its width.
    if (!earning.createdAt)
        return QStringLiteral("--:--");
    const auto time = TimeStamp::parse(*earning.createdAt);
    if (!time)
        return QStringLiteral("--:--");
    return TimeStamp::format(time->toLocalTime(), QStringLiteral("dd MMM | hh:mm AP"));
}

QString EarningsScreenState::keyOf(const EarningModel &earning)
{
    // A record without an id gets an empty key.
    return earning.id.value_or(QString());
}

QVariantMap EarningsScreenState::row(const EarningModel &e)
{
    return {{QStringLiteral("key"), keyOf(e)},
            {QStringLiteral("phone"), e.phone},
            {QStringLiteral("amount"), QStringLiteral("Amt: ") + NumberText::rupees(e.rechargeAmount)},
            {QStringLiteral("provider"), e.providerName},
            {QStringLiteral("profit"), QStringLiteral("+ ") + NumberText::rupees(e.profit)},
            {QStringLiteral("time"), timeText(e)}};
}

void EarningsScreenState::rebuild()
{
    m_rows->setRecords(appData()->earningTransactions());
    emit changed();
}

QString EarningsScreenState::fromDateText() const
{
    return dayText(m_fromDate);
}

QString EarningsScreenState::toDateText() const
{
    return dayText(m_toDate);
}

QString EarningsScreenState::totalText() const
{
    // Without a context the total reads as zero rupees.
    return NumberText::rupees(context() ? appData()->totalEarnings() : 0);
}

bool EarningsScreenState::loading() const
{
    // This is the holder's shared flag, which any request can set; mode() checks the earnings
    // request itself.
    return context() && appData()->isLoading();
}

QString EarningsScreenState::mode() const
{
    // Held rows win, so a refetch keeps showing the old list instead of a spinner.
    if (m_rows->count() > 0)
        return QStringLiteral("list");
    // The list waits for its own request, not for the shared flag another request may clear.
    return context() && appData()->awaitsAnswer(AppDataProvider::Earnings) ? QStringLiteral("loading")
                                                                            : QStringLiteral("empty");
}

QVariantList EarningsScreenState::banners() const
{
    return context() ? MoneyPages::banners(*appData()) : QVariantList();
}
