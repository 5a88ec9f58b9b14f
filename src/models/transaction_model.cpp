/*
 * Reads one statement line from JSON. The whole line fails when any field fails. hasFiniteAmounts
 * checks its three amounts.
 */
#include "models/transaction_model.h"

using namespace Records;

std::optional<TransactionModel> TransactionModel::fromJson(const Json& object)
{
    FieldReader r(object);
    TransactionModel m;
    m.amount = r.real({"amount"}, 0);
    m.openingBalance = r.real({"balance_before"}, 0);
    m.closingBalance = r.real({"balance_after"}, 0);
    // An absent type falls back to "unknown", the same value the member starts with.
    m.type = r.sharedText({"type"}, QStringLiteral("unknown"));
    m.reference = r.text({"reference"});
    m.description = r.optionalText({"description"});
    m.createdTime = r.text({"created_at"});
    if (!r.ok())
        return std::nullopt;
    return m;
}

bool TransactionModel::hasFiniteAmounts() const
{
    return Records::finiteAmounts({amount, openingBalance, closingBalance});
}
