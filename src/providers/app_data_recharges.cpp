// The recharge side of the holder: the history, the search over every agent's history,
// sending a recharge with its local processing record, and the job trackers.
#include "providers/app_data_fetch.h"


using namespace AppDataFetch;

QCoro::Task<DataOutcome> AppDataProvider::fetchRechargeHistory(HistoryQuery query)
{
    Rule rule = historyRule(Endpoints::rechargeHistory(query.fromDate, query.toDate, query.search), query.silent,
                            "rechargeHistory");
    // A local processing record goes with the list it was put in front of.
    Slot<QList<RechargeModel>> slot = longListOf(m_rechargeHistory, "RechargeModel", Recharges);
    return fetch(std::move(rule), std::move(slot));
}

QCoro::Task<DataOutcome> AppDataProvider::searchGlobalHistory(QString query, QString providerCode)
{
    if (query.size() < 5)
        co_return {};
    Rule rule{.request = Endpoints::globalHistorySearch(query, providerCode)};
    Slot<QList<RechargeModel>> slot = longListOf(m_globalSearchResults, "RechargeModel", SearchResults);
    co_return co_await fetch(std::move(rule), std::move(slot));
}

RechargeModel AppDataProvider::processingRecord(qint64 jobId, const QString &number, const QString &providerCode,
                                               double amount) const
{
    RechargeModel processing;
    processing.id = jobId;
    processing.phoneNo = number;
    processing.amount = amount;
    processing.provider = providerCode;
    processing.status = QStringLiteral("processing");
    processing.createdTime = localStamp();
    processing.currency = QStringLiteral("LKR");
    return processing;
}

std::optional<QString> AppDataProvider::getLastRechargeForProvider(const QString &providerCode) const
{
    const QString wanted = providerCode.toUpper();
    for (const RechargeModel &recharge : m_rechargeHistory)
        if (recharge.provider.toUpper() == wanted)
            return recharge.phoneNo;
    return std::nullopt;
}

QCoro::Task<ApiReply> AppDataProvider::submitRecharge(QString number, QString providerCode, double amount,
                                                      ChangeAsker asker)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    setLoading(true);
    // A recharge the server may have taken shows as its processing row in the history.
    QCoro::Task<ApiReply> sending = sendChange(Endpoints::recharge(number, amount, providerCode),
                                               ChangeCheck::history, Touched::RechargeHistory);
    ApiReply reply = co_await std::move(sending);
    if (!self)
        co_return reply;
    m_isLoading = false;
    if (reply.success()) {
        // A recharge sent for the agent signed in before is neither listed nor tracked here.
        const bool ours = session == m_session;
        const Json *data = reply.data();
        const Json *jobIdValue = data ? Records::firstPresent(*data, {"jobId"}) : nullptr;
        if (!jobIdValue) {
            if (ours)
                Tasks::detach(fetchRechargeHistory(), "fetchRechargeHistory");
        } else if (auto jobId = Records::readInteger(Records::textForm(*jobIdValue))) {
            if (ours) {
                // Never cached: the next history fetch replaces it with the server's record.
                m_rechargeHistory.prepend(processingRecord(*jobId, number, providerCode, amount));
                // A history asked before this would drop the row again.
                m_fieldAsOf.insert(QStringLiteral("rechargeHistory"), ++m_askedCount);
                mark(Recharges);
                trackJobStatus(*jobId);
            }
        } else {
            reply = ApiReply(Json{{"success", false}, {"message", "Recharge failed"}});
        }
    }
    mark(LoadingFlag);
    notify();
    tellEnd(asker, reply, session);
    co_return reply;
}

void AppDataProvider::trackJobStatus(qint64 jobId)
{
    debugLine(QStringLiteral("DEBUG: Starting High-Speed Tracking for Job #") + QString::number(jobId));
    TickSource *tracker = makeTicks(m_options.ticks, this);
    // A tick never waits for the poll before it.
    connect(tracker, &TickSource::tick, this, [this, tracker, jobId] {
        Tasks::detach(pollJob(jobId, QPointer<TickSource>(tracker)), "trackJobStatus");
    });
    tracker->start(int(m_options.jobPollInterval.count()));
}

QCoro::Task<> AppDataProvider::pollJob(qint64 jobId, QPointer<TickSource> tracker)
{
    QPointer<AppDataProvider> self(this);
    const ApiReply reply = co_await send(Endpoints::jobStatus(jobId));
    if (!self || !reply.success())
        co_return;
    const Json *final = reply.value("is_final");
    if (!final || !final->is_boolean() || !final->get<bool>())
        co_return;
    // A tick never waits for the poll before it, so several may come back final: the first
    // ends the tracking and refreshes, the later ones bring the same news.
    if (!tracker || !tracker->isActive())
        co_return;
    const Json *status = reply.value("status");
    debugLine(QStringLiteral("DEBUG: Tracking complete. Hub Status: ")
              + (status ? Records::textForm(*status).toLower() : QString()) + QStringLiteral(". Refreshing app."));
    if (tracker) {
        tracker->stop();
        tracker->deleteLater();
    }
    const DataOutcome synced = co_await syncAll(true);
    if (!self)
        co_return;
    if (!synced) {
        debugLine(QStringLiteral("DEBUG: Tracking error: ") + synced.error);
        co_return;
    }
    if (!m_chatMessages.isEmpty())
        Tasks::detach(fetchChatHistory(), "fetchChatHistory");
}
