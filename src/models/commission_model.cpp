/*
 * Reads one provider's commission rate, taking the provider texts through sharedText. Unknown and
 * percentage are used when the record names no provider or rate kind.
 */
#include "models/commission_model.h"

using namespace Records;

std::optional<CommissionModel> CommissionModel::fromJson(const Json& object)
{
    FieldReader r(object);
    CommissionModel m;
    m.operatorName = r.sharedText({"provider_name"}, QStringLiteral("Unknown"));
    m.operatorCode = r.sharedText({"provider_code"});
    m.rateKind = r.sharedText({"commission_type"}, QStringLiteral("percentage"));
    m.value = r.real({"value"}, 0);
    if (!r.ok())
        return std::nullopt;
    return m;
}

// value is the model's only amount, so it alone goes to finiteAmounts.
bool CommissionModel::hasFiniteAmounts() const
{
    return Records::finiteAmounts({value});
}
