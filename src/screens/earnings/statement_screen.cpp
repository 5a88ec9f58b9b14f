/*
 * Keeps the statement page's cards in step with the provider's transactions. A new list rebuilds
 * the cards, while loading and answer changes only re-announce the page's properties, since mode
 * reads the provider live. Fetches come from three places: the first frame, the PageRefresh timer
 * and pull-to-refresh through MoneyPages::pull, which owns the refreshing flag. The timer passes
 * true to fetchTransactions, and the other two pass false.
 */
#include "screens/earnings/statement_screen.h"

#include "app/page_refresh.h"
#include "providers/app_data_provider.h"
#include "providers/shell_page.h"
#include "screens/earnings/money_pages.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"

#include <cmath>

StatementScreenState::StatementScreenState(QObject *parent)
    : ScreenState(parent)
    , m_rows(new RecordsModel<TransactionModel>(&StatementScreenState::keyOf, &StatementScreenState::card, this))
    , m_refresh(new PageRefresh(this, ShellPage::Statement,
                                [this] { Tasks::detach(appData()->fetchTransactions(true), "fetchTransactions"); }))
{
}

// The refresh and the model are children: they go with the page.
StatementScreenState::~StatementScreenState() = default;

void StatementScreenState::contextReady()
{
    connect(appData(), &AppDataProvider::transactionsChanged, this, &StatementScreenState::rebuild);
    // Mode asks awaitsAnswer on every read, so these two signals need no rebuild, only a fresh
    // read by QML.
    connect(appData(), &AppDataProvider::loadingChanged, this, &StatementScreenState::changed);
    connect(appData(), &AppDataProvider::answersChanged, this, &StatementScreenState::changed);
    // Cards are built from whatever the provider already holds, so a list loaded before the page
    // existed shows at once.
    rebuild();
}

void StatementScreenState::started()
{
    // From the page's creation, first tick one interval later.
    m_refresh->start(context()->refreshIntervals().statement);
}

void StatementScreenState::afterFirstFrame()
{
    Tasks::detach(appData()->fetchTransactions(false), "fetchTransactions");
}

// ---- cards -------------------------------------------------------------------------------------

QString StatementScreenState::formatDateTime(const QString &stamp)
{
    return TimeStamp::serverWallClock(stamp);
}

QString StatementScreenState::keyOf(const TransactionModel &t)
{
    // Example: created "T1", type "x", reference "R1", amount 150.5 give "T1|x|R1|" followed by
    // the shortest text of 150.5. Two lines that say the same thing get the same key.
    return t.createdTime + u'|' + t.type + u'|' + t.reference + u'|' + NumberText::shortest(t.amount);
}

QVariantMap StatementScreenState::card(const TransactionModel &t)
{
    const QString time = formatDateTime(t.createdTime);
    return {{QStringLiteral("key"), keyOf(t)},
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
    const bool had = m_rows->count() > 0;
    m_rows->setRecords(appData()->transactions());
    // Changed fires only when the list goes from empty to filled or back, the one move that flips
    // mode between list and the other two.
    if (had != (m_rows->count() > 0))
        emit changed();
}

QString StatementScreenState::mode() const
{
    if (m_rows->count() > 0)
        return QStringLiteral("list");
    // With no cards, the spinner shows only while the transactions request waits for its answer.
    // Mode may be read before a context is set, and then it answers "empty".
    return context() && appData()->awaitsAnswer(AppDataProvider::Transactions) ? QStringLiteral("loading")
                                                                               : QStringLiteral("empty");
}

void StatementScreenState::refresh()
{
    // A second pull while one is out is ignored. The flag is raised inside pull, before the fetch
    // is awaited.
    if (m_refreshing)
        return;
    std::function<void(bool)> setRefreshing = [this](bool on) {
        m_refreshing = on;
        emit changed();
    };
    // Pull gets the page as a QPointer, so the flag is not lowered on a destroyed page.
    Tasks::detach(MoneyPages::pull(this, std::move(setRefreshing), appData()->fetchTransactions(false), "the statement"), "the statement refresh");
}
