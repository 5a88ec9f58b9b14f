/*
 * Builds the agent's profile from JSON, where several fields are accepted under either of two key
 * names, and writes back a smaller cached form that uses one name per field. One failed field
 * makes fromProfileJson give nothing.
 */
#include "models/user_model.h"

using namespace Records;

std::optional<UserModel> UserModel::fromProfileJson(const Json& object)
{
    FieldReader r(object);
    UserModel u;
    u.name = r.text({"name"});
    // Each list names the keys a field may come under. toJson writes "phone", "shop" and
    // "balance_amount", which are all names accepted here, so a cached profile reads back through
    // this same method.
    u.phone = r.text({"phone_number", "phone"});
    u.shop = r.optionalText({"shop_name", "shop"});
    u.autofundCode = r.optionalText({"autofund_code"});
    u.currentBalance = r.optionalReal({"balance_amount", "balance"}, 0.0);
    u.purchasedTotal = r.optionalReal({"total_purchased", "purchased"}, 0.0);
    u.utilizedTotal = r.optionalReal({"total_utilized", "utilized"}, 0.0);
    u.schemeTitle = r.optionalText({"scheme_name"});
    u.nic = r.optionalText({"nic"});
    u.address = r.optionalText({"address"});
    u.legalName = r.optionalText({"full_name"});
    u.city = r.optionalText({"city"});
    u.district = r.optionalText({"district"});
    u.province = r.optionalText({"province"});
    // The three limits fall back to 0 when absent. toJson does not write them, so a profile read
    // from the cache has all three at 0.
    u.demoBalance = r.real({"demo_bal"}, 0);
    u.limit = r.real({"limit"}, 0);
    u.used = r.real({"used"}, 0);
    u.username = r.optionalText({"username"});
    u.photoLink = r.optionalText({"profile_image"});
    // The mask selects which forms of api_enabled count as true. toJson writes the field back as a
    // JSON boolean.
    u.apiAccess = r.flag({"api_enabled"}, JsonTrue | NumberOne | TextOne);
    u.agentApiKey = r.optionalText({"api_key"});
    u.allowedIps = r.optionalText({"api_ips"});
    u.otpPhone = r.optionalText({"otp_phone"});
    if (!r.ok())
        return std::nullopt;
    return u;
}

Json UserModel::toJson() const
{
    Json j = Json::object();
    j["name"] = jsonText(name);
    j["phone"] = jsonText(phone);
    j["shop"] = jsonText(shop);
    j["autofund_code"] = jsonText(autofundCode);
    j["balance_amount"] = jsonReal(currentBalance);
    j["total_purchased"] = jsonReal(purchasedTotal);
    j["total_utilized"] = jsonReal(utilizedTotal);
    j["full_name"] = jsonText(legalName);
    j["nic"] = jsonText(nic);
    j["address"] = jsonText(address);
    j["username"] = jsonText(username);
    j["profile_image"] = jsonText(photoLink);
    j["api_enabled"] = apiAccess;
    j["api_key"] = jsonText(agentApiKey);
    j["api_ips"] = jsonText(allowedIps);
    j["otp_phone"] = jsonText(otpPhone);
    return j;
}

bool UserModel::hasFiniteAmounts() const
{
    // Checks all six amounts, including the three optional balances.
    return Records::finiteAmounts({currentBalance, purchasedTotal, utilizedTotal, demoBalance, limit, used});
}
