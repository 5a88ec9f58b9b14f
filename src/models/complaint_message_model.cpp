/*
 * Builds a complaint chat message from one server object; a non-object or a text field of another
 * kind gives nothing, while an unreadable id quietly becomes 0.
 */
#include "models/complaint_message_model.h"

using namespace Records;

std::optional<ComplaintMessageModel> ComplaintMessageModel::fromJson(const Json& object)
{
    FieldReader r(object);
    ComplaintMessageModel m;
    m.id = r.integer({"id"}, 0);
    m.role = r.text({"role"}, QStringLiteral("user"));
    m.message = r.text({"message"});
    m.createdTime = r.text({"created_at"});
    m.fileLink = r.optionalText({"file_url"});
    m.attachmentKind = r.optionalText({"file_type"});
    if (!r.ok())
        return std::nullopt;
    return m;
}
