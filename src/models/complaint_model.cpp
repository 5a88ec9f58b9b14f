/*
 * Reads and writes a complaint record. fromJson fills each field through one FieldReader and
 * checks ok() once at the end, and toJson writes each field under the same key fromJson reads.
 */
#include "models/complaint_model.h"

using namespace Records;

std::optional<ComplaintModel> ComplaintModel::fromJson(const Json& object)
{
    FieldReader r(object);
    ComplaintModel m;
    m.id = r.integer({"id"}, 0);
    m.jobId = r.integer({"job_id"}, 0);
    m.status = r.text({"status"}, QStringLiteral("open"));
    m.createdTime = r.text({"created_at"});
    m.updatedTime = r.text({"updated_at"});
    m.phoneNo = r.text({"phone_number"});
    m.amount = r.real({"amount"}, 0);
    m.provider = r.text({"provider"});
    m.transactionTime = r.text({"transaction_date"});
    m.lastMessage = r.text({"last_message"});
    m.lastMessageStamp = r.text({"last_message_time"});
    // Any text field holding a non-text value fails the whole complaint; the id, job id and amount
    // fall back to 0 instead.
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ComplaintModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["job_id"] = jobId;
    j["status"] = jsonText(status);
    j["created_at"] = jsonText(createdTime);
    j["updated_at"] = jsonText(updatedTime);
    j["phone_number"] = jsonText(phoneNo);
    j["amount"] = amount;
    j["provider"] = jsonText(provider);
    j["transaction_date"] = jsonText(transactionTime);
    j["last_message"] = jsonText(lastMessage);
    j["last_message_time"] = jsonText(lastMessageStamp);
    return j;
}

bool ComplaintModel::hasFiniteAmounts() const
{
    // The amount is always present, so this is false only for NaN or infinity.
    return Records::finiteAmounts({amount});
}
