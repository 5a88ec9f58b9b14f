/*
 * Reads and writes a fund request. For a field with two keys, the first key holding a non-null
 * value wins. toJson always writes the first key name, so a reply using payment_method or
 * bal_before is written back as method or balance_before.
 */
#include "models/fund_request_model.h"

using namespace Records;

std::optional<FundRequestModel> FundRequestModel::fromJson(const Json& object)
{
    FieldReader r(object);
    FundRequestModel m;
    m.id = r.integer({"id"}, 0);
    m.phoneNo = r.text({"phone_number"});
    m.amount = r.real({"amount"}, 0);
    m.method = r.optionalSharedText({"method", "payment_method"});
    m.bankLabel = r.optionalSharedText({"bank_name", "target_bank"});
    m.status = r.sharedText({"status"}, QStringLiteral("pending"));
    m.reviewNote = r.optionalText({"admin_note"});
    m.referenceMessage = r.optionalText({"reference_msg"});
    m.receiptFile = r.optionalText({"receipt_image"});
    m.receiptImageLink = r.optionalText({"receipt_image_url"});
    // Absent and unreadable balances both give nothing here, since whenAbsent is nothing too; for
    // example, a bal_before of "n/a" gives nothing.
    m.openingBalance = r.optionalReal({"balance_before", "bal_before"}, std::nullopt);
    m.closingBalance = r.optionalReal({"balance_after", "bal_after"}, std::nullopt);
    m.createdTime = r.stampText({"created_at"});
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json FundRequestModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["phone_number"] = jsonText(phoneNo);
    j["amount"] = amount;
    j["method"] = jsonText(method);
    j["bank_name"] = jsonText(bankLabel);
    j["status"] = jsonText(status);
    j["admin_note"] = jsonText(reviewNote);
    j["reference_msg"] = jsonText(referenceMessage);
    j["receipt_image"] = jsonText(receiptFile);
    j["receipt_image_url"] = jsonText(receiptImageLink);
    j["balance_before"] = jsonReal(openingBalance);
    j["balance_after"] = jsonReal(closingBalance);
    j["created_at"] = jsonText(createdTime);
    return j;
}

bool FundRequestModel::hasFiniteAmounts() const
{
    // Missing balances count as finite; only a NaN or infinite amount or balance gives false.
    return Records::finiteAmounts({amount, openingBalance, closingBalance});
}
