/*
 * Reads one chat message from a server record, with the role falling back to user; a reader left
 * not ok yields no message.
 */
#include "models/chat_message_model.h"

using namespace Records;

std::optional<ChatMessageModel> ChatMessageModel::fromJson(const Json& object)
{
    FieldReader r(object);
    ChatMessageModel m;
    m.role = r.text({"role"}, QStringLiteral("user"));
    m.message = r.text({"message"});
    m.createdTime = r.text({"created_at"});
    if (!r.ok())
        return std::nullopt;
    return m;
}
