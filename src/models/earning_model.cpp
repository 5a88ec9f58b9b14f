/*
 * Builds one earnings row leniently: every field keeps its default or its text form instead of
 * failing.
 */
#include "models/earning_model.h"

using namespace Records;

std::optional<EarningModel> EarningModel::fromJson(const Json& object)
{
    FieldReader r(object);
    // Checked before any read, so only a non-object fails; none of the reads below can mark the
    // reader failed.
    if (!r.ok())
        return std::nullopt;
    EarningModel m;
    m.id = r.presentTextForm({"id"});
    m.phone = r.presentTextForm({"phone_number"}).value_or(QStringLiteral("Unknown"));
    m.rechargeAmount = r.real({"recharge_amount"}, 0);
    m.providerName = r.presentTextForm({"provider_name"}).value_or(QStringLiteral("Provider"));
    m.profit = r.real({"profit"}, 0);
    if (const Json* stamp = r.find({"created_at"}); stamp && stamp->is_string())
        m.createdAt = textForm(*stamp);
    return m;
}

bool EarningModel::hasFiniteAmounts() const
{
    return Records::finiteAmounts({rechargeAmount, profit});
}
