// The funds side of the holder: fund requests and their history, and the deposit banks.
#include "providers/app_data_fetch.h"

using namespace AppDataFetch;

namespace {

// The list sits in `data`, or in `data.data`.
Reading<QList<BankModel>> banksOf(const ApiReply &reply)
{
    const Json *data = reply.data();
    const Json *list = nullptr;
    // A `data` that is itself an array is the list; otherwise its own `data` member is used when
    // that is an array. Anything else leaves `list` null, which readList turns into a reading with
    // no value and no error.
    if (data && data->is_array())
        list = data;
    else if (const Json *inner = data ? Records::firstPresent(*data, {"data"}) : nullptr; inner && inner->is_array())
        list = inner;
    return readList<BankModel>(list, "BankModel");
}

} // namespace

QCoro::Task<DataOutcome> AppDataProvider::fetchFundHistory(HistoryQuery query)
{
    // The fund history is streamed into m_fundHistory against what it holds. Funds is marked only
    // on a change, and the "fundHistory" entry is written detached.
    Rule rule = historyRule(Endpoints::fundHistory(query.fromDate, query.toDate, query.search), query.silent,
                            "fundHistory");
    Slot<QList<FundRequestModel>> slot = longListOf(m_fundHistory, "FundRequestModel", Funds);
    return fetch(std::move(rule), std::move(slot));
}

QCoro::Task<ApiReply> AppDataProvider::submitFundRequest(double amount, QString method,
                                                         std::optional<QString> bankName,
                                                         std::optional<QString> receiptPath, ChangeAsker asker)
{
    QPointer<AppDataProvider> self(this);
    // Kept so that tellEnd can tell whether a sign-in change came while the request was out.
    const quint64 session = m_session;
    setLoading(true);
    // An empty path is no receipt.
    ApiRequest request;
    if (receiptPath && !receiptPath->isEmpty())
        request = Endpoints::fundRequestWithReceipt(amount, method, bankName, *receiptPath);
    else
        request = Endpoints::fundRequest(amount, method, bankName);
    // A request the server may have taken shows as its pending row.
    QCoro::Task<ApiReply> sending = sendChange(std::move(request), ChangeCheck::history, Touched::FundHistory);
    // When sendChange cannot tell the outcome, it schedules a fund history refetch for the next
    // event-loop turn, so this loading flag and tellEnd come first.
    const ApiReply reply = co_await std::move(sending);
    if (!self)
        co_return reply;
    setLoading(false);
    tellEnd(asker, reply, session);
    co_return reply;
}

QCoro::Task<ApiReply> AppDataProvider::deleteFundRequest(qint64 id, ChangeAsker asker)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    setLoading(true);
    QCoro::Task<ApiReply> sending =
        sendChange(Endpoints::deleteFundRequest(id), ChangeCheck::fundRequests, Touched::FundHistory);
    const ApiReply reply = co_await std::move(sending);
    if (!self)
        co_return reply;
    // The row is dropped locally only on success within the same session, so a sign-out's emptied
    // history stays empty.
    if (reply.success() && session == m_session)
        if (m_fundHistory.removeIf([id](const FundRequestModel &f) { return f.id == id; }) > 0)
            mark(Funds);
    setLoading(false);
    tellEnd(asker, reply, session);
    co_return reply;
}

QCoro::Task<DataOutcome> AppDataProvider::fetchBanks()
{
    // A reply without a readable place for the list means no banks.
    Rule rule = pageRule(Endpoints::bankList());
    // Both a refusal and a reply with no list empty m_bankAccounts. Having no cacheName, nothing
    // is cached and no staleness is tracked.
    rule.refused.clears = true;
    rule.empty.clears = true;
    Slot<QList<BankModel>> slot = listOf(m_bankAccounts, "BankModel", Banks);
    // listOf's large and readLike stay, so only a long array directly in `data` goes to the
    // worker.
    slot.read = banksOf;
    return fetch(std::move(rule), std::move(slot));
}
