/*
 * Turns one recharge job between its JSON form and the compact record. fromJson pulls every field
 * through one FieldReader, some with alternative keys or defaults, and gives up only after all are
 * read. toJson writes each field back under the first key name it was read from. The display
 * helpers derive text for the list: a date from the creation stamp, and a name from the operator
 * or the provider code.
 */
#include "models/recharge_model.h"

#include "utils/time_stamp.h"

using namespace Records;

std::optional<RechargeModel> RechargeModel::fromJson(const Json& object)
{
    FieldReader r(object);
    RechargeModel m;
    m.id = r.integer({"id"}, 0);
    m.phoneNo = r.text({"phone_number"});
    m.amount = r.real({"amount"}, 0);
    m.netDebit = r.optionalReal({"net_debit_amount", "cost_price"}, 0.0);
    m.commissionEarned = r.optionalReal({"commission_applied", "profit", "commission"}, 0.0);
    m.referenceNumber = r.optionalText({"ref_no"});
    m.operatorReference = r.optionalText({"provider_ref_id"});
    m.operatorTransactionDetail = r.optionalText({"provider_trans_detail"});
    m.provider = r.sharedText({"provider"});
    m.operatorName = r.optionalSharedText({"provider_name"});
    m.status = r.sharedText({"status"}, QStringLiteral("pending"));
    m.createdTime = r.stampText({"created_at"});
    m.processedTime = r.optionalStampText({"processed_at"});
    m.openingBalance = r.optionalReal({"balance_before", "bal_before"}, std::nullopt);
    m.closingBalance = r.optionalReal({"balance_after", "bal_after"}, std::nullopt);
    m.currency = r.sharedText({"currency"}, QStringLiteral("LKR"));
    // The reader's state is checked once, after every field, so any failed read drops the whole
    // record instead of giving a half-filled one.
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json RechargeModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["phone_number"] = jsonText(phoneNo);
    j["amount"] = amount;
    j["net_debit_amount"] = jsonReal(netDebit);
    j["commission_applied"] = jsonReal(commissionEarned);
    j["ref_no"] = jsonText(referenceNumber);
    j["provider_ref_id"] = jsonText(operatorReference);
    j["provider_trans_detail"] = jsonText(operatorTransactionDetail);
    j["provider"] = jsonText(provider);
    j["provider_name"] = jsonText(operatorName);
    j["status"] = jsonText(status);
    j["created_at"] = jsonText(createdTime);
    j["processed_at"] = jsonText(processedTime);
    j["balance_before"] = jsonReal(openingBalance);
    j["balance_after"] = jsonReal(closingBalance);
    j["currency"] = jsonText(currency);
    return j;
}

QString RechargeModel::formattedDate() const
{
    return TimeStamp::localText(createdTime, QStringLiteral("dd MMM, hh:mm AP"));
}

QString RechargeModel::providerDisplayName() const
{
    // An operator name that is present but empty counts as missing, so the code table below is
    // tried.
    if (operatorName && !operatorName->isEmpty())
        return *operatorName;
    // Codes compare upper-cased, so "dia" and "DIA" give the same name; two codes share one name.
    const QString code = provider.toUpper();
    if (code == u"MOB")
        return QStringLiteral("Mobitel");
    if (code == u"DIA")
        return QStringLiteral("Dialog");
    if (code == u"HUT")
        return QStringLiteral("Hutch");
    if (code == u"AIR")
        return QStringLiteral("Airtel");
    if (code == u"LB")
        return QStringLiteral("Lanka Bell");
    if (code == u"SLT")
        return QStringLiteral("SLT");
    if (code == u"PEO")
        return QStringLiteral("PEO TV");
    if (code == u"DSD" || code == u"DTV")
        return QStringLiteral("Dialog TV");
    // An unknown code comes back as stored, not upper-cased.
    return provider;
}

bool RechargeModel::hasFiniteAmounts() const
{
    return Records::finiteAmounts({amount, netDebit, commissionEarned, openingBalance, closingBalance});
}
