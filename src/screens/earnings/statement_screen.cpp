#include "screens/earnings/statement_screen.h"

#include "providers/app_data_provider.h"
#include "providers/shell_page.h"
#include "screens/earnings/money_pages.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"

#include <QTimer>

#include <cmath>

namespace {
std::chrono::milliseconds &refreshInterval()
{
    static std::chrono::milliseconds interval{4000};
    return interval;
}
} // namespace

void StatementScreenState::setRefreshInterval(std::chrono::milliseconds interval)
{
    refreshInterval() = interval;
}

StatementScreenState::StatementScreenState(QObject *parent)
    : ScreenState(parent), m_rows(new KeyedListModel(QStringLiteral("key"), this))
{
}

// The timer and the model are children: they go with the page.
StatementScreenState::~StatementScreenState() = default;

void StatementScreenState::contextReady()
{
    connect(appData(), &AppDataProvider::changed, this, &StatementScreenState::rebuild);
    rebuild();
}

void StatementScreenState::started()
{
    // From the page's creation, first tick one interval later.
    if (m_refreshTimer)
        return;
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(refreshInterval());
    connect(m_refreshTimer, &QTimer::timeout, this, &StatementScreenState::tick);
    m_refreshTimer->start();
}

void StatementScreenState::afterFirstFrame()
{
    Tasks::detach(appData()->fetchTransactions(false), "fetchTransactions");
}

void StatementScreenState::tick()
{
    // The page lives under the others in the shell: it asks only while it is the one shown.
    // A tick never waits for the one before.
    if (appData()->tabIndex() != ShellPage::Statement)
        return;
    Tasks::detach(appData()->fetchTransactions(true), "fetchTransactions");
}

// ---- cards -------------------------------------------------------------------------------------

QString StatementScreenState::formatDateTime(const QString &stamp)
{
    return TimeStamp::serverWallClock(stamp);
}

QVariantMap StatementScreenState::card(const TransactionModel &t)
{
    const QString time = formatDateTime(t.createdTime);
    // Lines have no id; what a line says identifies it (the list model tells equal ones apart).
    const QString key = t.createdTime + u'|' + t.type + u'|' + t.reference + u'|' + NumberText::shortest(t.amount);
    return {{QStringLiteral("key"), key},
            {QStringLiteral("type"), t.type.toUpper()},
            {QStringLiteral("amount"), NumberText::rupees(std::fabs(t.amount))},
            {QStringLiteral("amountColor"),
             StatusTable::balanceMove(t.openingBalance, t.closingBalance).name(QColor::HexArgb)},
            {QStringLiteral("description"), t.description.value_or(QStringLiteral("Balance Adjustment"))},
            {QStringLiteral("time"), time},
            {QStringLiteral("ref"), QStringLiteral("Ref: ") + t.reference},
            {QStringLiteral("balance"), QStringLiteral("Balance: ") + NumberText::rupees(t.openingBalance)
                                            + QStringLiteral(" -> ") + NumberText::rupees(t.closingBalance)}};
}

// ---- the page ----------------------------------------------------------------------------------

void StatementScreenState::rebuild()
{
    QVariantList cards;
    for (const TransactionModel &t : appData()->transactions())
        cards.append(card(t));
    m_rows->setRows(cards);
    emit changed();
}

QString StatementScreenState::mode() const
{
    if (m_rows->count() > 0)
        return QStringLiteral("list");
    return context() && appData()->isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
}

void StatementScreenState::refresh()
{
    if (m_refreshing)
        return;
    std::function<void(bool)> setRefreshing = [this](bool on) {
        m_refreshing = on;
        emit changed();
    };
    Tasks::detach(MoneyPages::pull(this, std::move(setRefreshing), appData()->fetchTransactions(false), "the statement"), "the statement refresh");
}
