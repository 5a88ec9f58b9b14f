/*
 * Keeps the history page's two row models in step with the provider's shared recharge and fund
 * histories, filtering them again on the device whenever either list or the search text changes.
 * contextReady wires the provider's signals and fills both models at once. afterFirstFrame runs
 * the first non-silent fetch, and started gives the page refresh its interval; the refresh
 * callback fetches silently. Every fetch sends one HistoryQuery built from the picked days and the
 * trimmed search text, and none is awaited. The static row builders turn records into the maps QML
 * draws.
 */
#include "screens/history/history_screen.h"

#include "app/page_refresh.h"
#include "providers/app_data_provider.h"
#include "providers/shell_page.h"
#include "screens/home/home_screen.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"
#include "widgets/date_picker.h"
#include "widgets/recharge_detail_dialog.h"

#include <QLocale>
#include <QPointer>

namespace {
// A fixed English/US locale so digits and month names do not follow the device language; it is
// built once, on first use.
const QLocale &enUs()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// No day leaves that side of the query unset; otherwise 5 March 2025 becomes "2025-03-05".
std::optional<QString> serverDay(const std::optional<QDate> &day)
{
    if (!day)
        return std::nullopt;
    return enUs().toString(*day, QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Each model keys its rows by the record id as text and builds them with the static row builders;
// the refresh callback fetches silently.
HistoryScreenState::HistoryScreenState(QObject *parent)
    : ScreenState(parent)
    , m_rechargeRows(new RecordsModel<RechargeModel>([](const RechargeModel &r) { return QString::number(r.id); },
                                                     &HistoryScreenState::rechargeRow, this))
    , m_fundRows(new RecordsModel<FundRequestModel>([](const FundRequestModel &f) { return QString::number(f.id); },
                                                    &HistoryScreenState::fundRow, this))
    , m_refresh(new PageRefresh(this, ShellPage::History, [this] { refreshData(true); }))
{
}

// The refresh and the models are children: they go with the page.
HistoryScreenState::~HistoryScreenState() = default;

void HistoryScreenState::contextReady()
{
    // Both lists are the app's shared copies: a change by anyone redraws them here; a fetch
    // that brings the same rows changes nothing.
    AppDataProvider *data = appData();
    connect(data, &AppDataProvider::rechargesChanged, this, &HistoryScreenState::showRecharges);
    connect(data, &AppDataProvider::fundsChanged, this, &HistoryScreenState::showFunds);
    // Loading, answers and banners only touch the mode and banner properties, which all notify
    // through changed.
    connect(data, &AppDataProvider::loadingChanged, this, &HistoryScreenState::changed);
    connect(data, &AppDataProvider::answersChanged, this, &HistoryScreenState::changed);
    connect(data, &AppDataProvider::bannersChanged, this, &HistoryScreenState::changed);
    // The first fill from what the provider already holds; the connections above only catch later
    // changes.
    showRecharges();
    showFunds();
}

void HistoryScreenState::started()
{
    m_refresh->start(context()->refreshIntervals().history);
}

void HistoryScreenState::afterFirstFrame()
{
    // The first load is non-silent, like search and pull-to-refresh.
    refreshData(false);
}

HistoryQuery HistoryScreenState::query(bool silent) const
{
    HistoryQuery q;
    // A day that was never picked stays nullopt, leaving the query open on that side.
    q.fromDate = serverDay(m_fromDate);
    q.toDate = serverDay(m_toDate);
    // Always a text, empty when nothing is typed.
    q.search = m_searchText.trimmed();
    q.silent = silent;
    return q;
}

void HistoryScreenState::refreshData(bool silent)
{
    // One query serves both fetches, so the two lists always use the same days and text; both
    // tasks run side by side and neither is awaited.
    const HistoryQuery q = query(silent);
    Tasks::detach(appData()->fetchRechargeHistory(q), "fetchRechargeHistory");
    Tasks::detach(appData()->fetchFundHistory(q), "fetchFundHistory");
}

void HistoryScreenState::search()
{
    refreshData(false);
}

void HistoryScreenState::pullToRefresh()
{
    refreshData(false);
}

// ---- the filter and the rows ---------------------------------------------------------------

bool HistoryScreenState::passes(const RechargeModel &r, const QString &query)
{
    // An empty query lets every record through. Otherwise phone and id are matched as they are and
    // the reference lower-cased, so "abc" finds "REF-ABC".
    if (query.isEmpty())
        return true;
    return r.phoneNo.contains(query) || (r.referenceNumber && r.referenceNumber->toLower().contains(query))
        || QString::number(r.id).contains(query);
}

bool HistoryScreenState::passes(const FundRequestModel &f, const QString &query)
{
    if (query.isEmpty())
        return true;
    // The same rule, using the reference message instead of the reference number; a missing
    // message never matches.
    return f.phoneNo.contains(query) || QString::number(f.id).contains(query)
        || (f.referenceMessage && f.referenceMessage->toLower().contains(query));
}

QString HistoryScreenState::formatDateTime(const QString &stamp)
{
    // A stamp that parses is shown in local time; otherwise the raw text is tidied, so
    // "2025-03-05T10:20:30.123" becomes "2025-03-05 10:20:30".
    if (const auto time = TimeStamp::parse(stamp))
        return TimeStamp::format(time->toLocalTime(), QStringLiteral("yyyy-MM-dd hh:mm AP"));
    QString text = stamp;
    text.replace(u'T', u' ');
    return text.section(u'.', 0, 0);
}

QString HistoryScreenState::refText(const FundRequestModel &f)
{
    // An empty message counts as none, so id 42 gives "REF: #42".
    if (f.referenceMessage && !f.referenceMessage->isEmpty())
        return QStringLiteral("REF: ") + *f.referenceMessage;
    return QStringLiteral("REF: #") + QString::number(f.id);
}

QVariantMap HistoryScreenState::rechargeRow(const RechargeModel &r)
{
    // This starts from the home row and overwrites two keys: the key becomes text, where home
    // keeps the number, and the amount uses rupees instead of the home's fixed two decimals.
    QVariantMap row = HomeScreenState::rowOf(r);
    row.insert(QStringLiteral("key"), QString::number(r.id));
    row.insert(QStringLiteral("amount"), NumberText::rupees(r.amount));
    return row;
}

QVariantMap HistoryScreenState::fundRow(const FundRequestModel &f)
{
    // The balance line appears only with an opening balance; a missing closing balance then reads
    // 0 through balanceLine.
    return {{QStringLiteral("key"), QString::number(f.id)},
            {QStringLiteral("amount"), NumberText::rupees(f.amount)},
            {QStringLiteral("status"), f.status},
            {QStringLiteral("time"), formatDateTime(f.createdTime)},
            {QStringLiteral("balance"), f.openingBalance ? HomeScreenState::balanceLine(f.openingBalance, f.closingBalance)
                                                         : QString()},
            {QStringLiteral("ref"), refText(f)}};
}

QString HistoryScreenState::dayText(const std::optional<QDate> &day)
{
    // No day gives an empty text.
    return day ? enUs().toString(*day, QStringLiteral("dd MMM yyyy")) : QString();
}

namespace {
// The records that pass the filter; the list itself when all do, so an unchanged list
// shares its data with the rows shown.
template <typename Record>
QList<Record> passing(const QList<Record> &records, const QString &query)
{
    if (query.isEmpty())
        return records;
    QList<Record> out;
    for (const Record &r : records) {
        if (HistoryScreenState::passes(r, query))
            out.append(r);
    }
    return out;
}
} // namespace

void HistoryScreenState::showRecharges()
{
    // Only a change between no rows and some rows alters rechargeMode, so changed fires just then:
    // 5 rows to 3 emits nothing, 0 to 3 does.
    const int had = m_rechargeRows->count();
    m_rechargeRows->setRecords(passing(appData()->rechargeHistory(), m_searchQuery));
    if ((had > 0) != (m_rechargeRows->count() > 0))
        emit changed();
}

void HistoryScreenState::showFunds()
{
    // The same rule for the fund list and fundMode.
    const int had = m_fundRows->count();
    m_fundRows->setRecords(passing(appData()->fundHistory(), m_searchQuery));
    if ((had > 0) != (m_fundRows->count() > 0))
        emit changed();
}

QString HistoryScreenState::modeOf(bool anyRows, quint32 list) const
{
    if (anyRows)
        return QStringLiteral("list");
    // With no rows, the mode is "loading" while the provider awaits an answer for that list, and
    // "empty" otherwise or without a context.
    return context() && appData()->awaitsAnswer(list) ? QStringLiteral("loading") : QStringLiteral("empty");
}

QVariantList HistoryScreenState::banners() const
{
    QVariantList list;
    // Without a context there is no provider to read, so QML gets an empty list.
    if (!context())
        return list;
    for (const BannerModel &b : appData()->banners())
        list.append(QVariant::fromValue(b));
    return list;
}

// ---- what the agent does -------------------------------------------------------------------

void HistoryScreenState::setCurrentTab(int tab)
{
    // Values other than the two tabs are ignored, and choosing the current tab again emits
    // nothing.
    if (tab != RechargeTab && tab != FundTab)
        return;
    if (tab == m_currentTab)
        return;
    m_currentTab = tab;
    emit changed();
}

void HistoryScreenState::setSearchText(const QString &text)
{
    // An unchanged text returns early, with no filtering and no signal.
    if (text == m_searchText)
        return;
    m_searchText = text;
    // The device filter follows every keystroke on the whole text, blanks kept; the server
    // gets the trimmed text at the next refresh.
    m_searchQuery = text.toLower();
    // Both lists are filtered again locally at once; nothing is fetched until search or the next
    // refresh.
    showRecharges();
    showFunds();
    emit changed();
}

void HistoryScreenState::pickDate(bool from)
{
    // One picker at a time: a second tap while it is open does nothing.
    if (m_picking)
        return;
    Tasks::detach(runPickDate(from), "the history date picker");
}

QCoro::Task<void> HistoryScreenState::runPickDate(bool from)
{
    // The page can go away while the picker is open; the guard keeps the code after the await from
    // touching it then.
    QPointer<HistoryScreenState> self(this);
    // Set before the await and cleared after it, so pickDate ignores taps while the dialog is up.
    m_picking = true;
    DialogHost *host = dialogs();
    const QDate today = QDate::currentDate();
    // The picker opens on today, limited to the page's fixed range; nullopt means the agent
    // cancelled.
    const std::optional<QDate> day =
        co_await DatePickerState::pick(host, today, firstPickableDay(), lastPickableDay());
    if (!self)
        co_return;
    m_picking = false;
    if (!day)
        co_return;
    // Kept for the next refresh: picking fetches nothing.
    if (from)
        m_fromDate = day;
    else
        m_toDate = day;
    emit changed();
}

void HistoryScreenState::openRecharge(int row)
{
    // The row index counts the shown, filtered rows, so it is read from the model rather than the
    // provider's full list; out-of-range rows are ignored.
    const QList<RechargeModel> &shown = m_rechargeRows->records();
    if (row < 0 || row >= shown.size())
        return;
    // The dialog keeps its own copy: the list behind it refreshes every 4 s.
    RechargeDetailDialogState::open(*dialogs(), shown.at(row));
}
