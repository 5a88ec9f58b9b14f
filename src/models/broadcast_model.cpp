/*
 * Converts an inbox notification between server records and the model. Status and type fall back
 * to the header's defaults, and the sent time is read separately as an optional.
 */
#include "models/broadcast_model.h"

using namespace Records;

std::optional<BroadcastModel> BroadcastModel::fromJson(const Json& object)
{
    FieldReader r(object);
    BroadcastModel m;
    m.id = r.integer({"id"}, 0);
    m.message = r.text({"message"});
    m.status = r.text({"status"}, QStringLiteral("pending"));
    m.type = r.text({"type"}, QStringLiteral("broadcast"));
    m.createdTime = r.text({"created_at"});
    // The reader fills the optional member directly, unlike the other texts.
    m.sentTime = r.optionalText({"sent_at"});
    if (!r.ok())
        return std::nullopt;
    return m;
}

// Writes back under the server keys, with created_at and sent_at for the two times.
Json BroadcastModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["message"] = jsonText(message);
    j["status"] = jsonText(status);
    j["type"] = jsonText(type);
    j["created_at"] = jsonText(createdTime);
    j["sent_at"] = jsonText(sentTime);
    return j;
}
