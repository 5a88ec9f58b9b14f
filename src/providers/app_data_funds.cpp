// The funds side of the holder: fund requests and their history, and the deposit banks.
#include "providers/app_data_fetch.h"

using namespace AppDataFetch;

namespace {

// The list sits in `data`, or in `data.data`.
Reading<QList<BankModel>> banksOf(const ApiReply &reply)
{
    const Json *data = reply.data();
    const Json *list = nullptr;
    if (data && data->is_array())
        list = data;
    else if (const Json *inner = data ? Records::firstPresent(*data, {"data"}) : nullptr; inner && inner->is_array())
        list = inner;
    return readList<BankModel>(list, "BankModel");
}

} // namespace

QCoro::Task<DataOutcome> AppDataProvider::fetchFundHistory(HistoryQuery query)
{
    Rule rule = historyRule(Endpoints::fundHistory(query.fromDate, query.toDate, query.search), query.silent,
                            "fundHistory");
    Slot<QList<FundRequestModel>> slot = longListOf(m_fundHistory, "FundRequestModel", Funds);
    return fetch(std::move(rule), std::move(slot));
}

QCoro::Task<ApiReply> AppDataProvider::submitFundRequest(double amount, QString method,
                                                         std::optional<QString> bankName,
                                                         std::optional<QString> receiptPath)
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    // An empty path is no receipt.
    ApiRequest request;
    if (receiptPath && !receiptPath->isEmpty())
        request = Endpoints::fundRequestWithReceipt(amount, method, bankName, *receiptPath);
    else
        request = Endpoints::fundRequest(amount, method, bankName);
    const quint64 session = m_session;
    ApiReply reply = co_await send(std::move(request));
    if (!self)
        co_return reply;
    setLoading(false);
    if (!reply.success() && reply.mayHaveArrived()) {
        reply = unknownOutcome(reply);
        // At once: a request the server took shows as its pending row.
        if (session == m_session)
            Tasks::detach(fetchFundHistory(), "fetchFundHistory");
    }
    co_return reply;
}

QCoro::Task<ApiReply> AppDataProvider::deleteFundRequest(qint64 id)
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    ApiReply reply = co_await send(Endpoints::deleteFundRequest(id));
    if (self) {
        if (reply.success())
            if (m_fundHistory.removeIf([id](const FundRequestModel &f) { return f.id == id; }) > 0)
                mark(Funds);
        setLoading(false);
    }
    co_return reply;
}

QCoro::Task<DataOutcome> AppDataProvider::fetchBanks()
{
    // A reply without a readable place for the list means no banks.
    Rule rule = pageRule(Endpoints::bankList());
    rule.refused.clears = true;
    rule.empty.clears = true;
    Slot<QList<BankModel>> slot = listOf(m_bankAccounts, "BankModel", Banks);
    slot.read = banksOf;
    return fetch(std::move(rule), std::move(slot));
}
