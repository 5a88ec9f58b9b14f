// The earnings side of the holder: earnings over a period, the commission scheme and the
// statement.
#include "providers/app_data_fetch.h"

#include <algorithm>
#include <cmath>

using namespace AppDataFetch;

namespace {

struct EarningsRows {
    double total = 0;
    QList<EarningModel> rows;

    bool hasFiniteAmounts() const { return std::isfinite(total) && Records::amountsFinite(rows); }
};

Reading<EarningsRows> earningsOf(const ApiReply &reply)
{
    const Json *data = reply.data();
    if (!data)
        return {};
    EarningsRows earnings;
    // A plain number or its text; grouped text such as "1,234" is not one. "NaN" and
    // "Infinity" are, and make the reply one that is not shown.
    if (const Json *value = Records::firstPresent(*data, {"total_earnings"}))
        if (auto number = Records::readReal(Records::textForm(*value)))
            earnings.total = *number;
    if (const Json *rows = Records::firstPresent(*data, {"transactions"})) {
        if (!rows->is_array() || !std::all_of(rows->begin(), rows->end(), [](const Json &row) { return row.is_object(); }))
            return {std::nullopt, QStringLiteral("data.transactions is not a list of objects")};
        // Every object reads: each of its fields has a default.
        earnings.rows = Records::parseList<EarningModel>(*rows).value_or(QList<EarningModel>());
    }
    return {std::move(earnings), {}};
}

// The rows are read as the reply is parsed, against the rows held; the rest of `data` as it
// always was.
Stream<EarningsRows> streamedEarnings(const QList<EarningModel> &held)
{
    auto rows = std::make_shared<RecordSink<EarningModel>>(held, [](Json &&row) { return EarningModel::fromJson(row); });
    return {.list = {{"data", "transactions"}, rows},
            .read = [rows](const ApiReply &reply) {
                Reading<EarningsRows> read = earningsOf(reply);
                if (!rows->listed() || !read.value)
                    return read;
                RecordSink<EarningModel>::Taken listed = rows->take();
                if (!listed.records)
                    return Reading<EarningsRows>{std::nullopt, QStringLiteral("data.transactions is not a list of objects")};
                read.value->rows = std::move(*listed.records);
                return read;
            }};
}

} // namespace

QCoro::Task<DataOutcome> AppDataProvider::fetchEarnings(EarningsQuery query)
{
    Rule rule = pageRule(Endpoints::earnings(query.period, query.fromDate, query.toDate));
    Slot<EarningsRows> slot;
    slot.read = earningsOf;
    slot.stream = [this] { return streamedEarnings(m_earningTransactions); };
    slot.topic = Earnings;
    slot.keep = [this](EarningsRows &&earnings) {
        m_totalEarnings = earnings.total;
        m_earningTransactions = std::move(earnings.rows);
        return true;
    };
    return fetch(std::move(rule), std::move(slot));
}

QCoro::Task<DataOutcome> AppDataProvider::fetchCommissions()
{
    Rule rule = pageRule(Endpoints::commissions());
    Slot<QList<CommissionModel>> slot = listOf(m_commissions, "CommissionModel", Commissions);
    return fetch(std::move(rule), std::move(slot));
}

QCoro::Task<DataOutcome> AppDataProvider::fetchTransactions(bool silent)
{
    Rule rule{.request = Endpoints::transactions(), .loading = loadingFor(silent), .notify = Notify::AtEnd};
    // Statement lines are never cached.
    Slot<QList<TransactionModel>> slot = longListOf(m_transactions, "TransactionModel", Transactions);
    return fetch(std::move(rule), std::move(slot));
}
