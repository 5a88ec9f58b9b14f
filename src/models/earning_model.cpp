#include "models/earning_model.h"

#include <cmath>

using namespace Records;

namespace {
// Infinity reads as a number but is no amount.
double finiteOr0(double value)
{
    return std::isfinite(value) ? value : 0;
}
} // namespace

std::optional<EarningModel> EarningModel::fromJson(const Json& object)
{
    FieldReader r(object);
    if (!r.ok())
        return std::nullopt;
    EarningModel m;
    m.id = r.presentTextForm({"id"});
    m.phone = r.presentTextForm({"phone_number"}).value_or(QStringLiteral("Unknown"));
    m.rechargeAmount = finiteOr0(r.real({"recharge_amount"}, 0));
    m.providerName = r.presentTextForm({"provider_name"}).value_or(QStringLiteral("Provider"));
    m.profit = finiteOr0(r.real({"profit"}, 0));
    if (const Json* stamp = r.find({"created_at"}); stamp && stamp->is_string())
        m.createdAt = textForm(*stamp);
    return m;
}
