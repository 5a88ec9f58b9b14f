#include "models/commission_model.h"

using namespace Records;

std::optional<CommissionModel> CommissionModel::fromJson(const Json& object)
{
    FieldReader r(object);
    CommissionModel m;
    m.operatorName = r.text({"provider_name"}, QStringLiteral("Unknown"));
    m.operatorCode = r.text({"provider_code"});
    m.rateKind = r.text({"commission_type"}, QStringLiteral("percentage"));
    m.value = r.real({"value"}, 0);
    if (!r.ok())
        return std::nullopt;
    return m;
}
