/*
 * Builds an operator package from a server object; only a wrongly typed text field or a
 * social_media_logos list holding a non-text item fails it.
 */
#include "models/package_model.h"

using namespace Records;

std::optional<PackageModel> PackageModel::fromJson(const Json& object)
{
    FieldReader r(object);
    PackageModel p;
    p.planName = r.text({"package_name"});
    p.planType = r.text({"package_type"}, QStringLiteral("OTHER"));
    p.amount = r.real({"amount"}, 0);
    p.validity = r.text({"validity"}, QStringLiteral("30 Days"));
    p.allDayData = r.optionalText({"anytime_data"});
    p.dayData = r.optionalText({"day_time_data"});
    p.nightData = r.optionalText({"night_time_data"});
    p.bonusData = r.optionalText({"special_data"});
    p.socialLogos = r.textList({"social_media_logos"});
    // Flags accept JSON true or the number 1 (1.0 too); the text "1" or any other value is false,
    // never a failure.
    p.callsUnlimitedAny = r.flag({"calls_unlimited_any"}, JsonTrue | NumberOne);
    p.callsUnlimitedLocal = r.flag({"calls_unlimited_local"}, JsonTrue | NumberOne);
    // An integer in range or a text such as "120" gives its value; anything else gives 0.
    p.anyNetMinutes = r.count({"free_min_any"});
    p.ownNetMinutes = r.count({"free_min_local"});
    p.anyNetSms = r.count({"sms_any"});
    p.ownNetSms = r.count({"sms_local"});
    p.unlimitedSocial = r.flag({"unlimited_social"}, JsonTrue | NumberOne);
    p.others = r.optionalText({"others"});
    if (!r.ok())
        return std::nullopt;
    return p;
}

bool PackageModel::hasFiniteAmounts() const
{
    return Records::finiteAmounts({amount});
}
