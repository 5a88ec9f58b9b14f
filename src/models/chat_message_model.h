#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A message of the assistant chat; never cached.
class ChatMessageModel {
    Q_GADGET
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString createdTime MEMBER createdTime)

public:
    QString role = QStringLiteral("user"); // "user" for the agent, "bot" for the assistant
    QString message;
    QString createdTime;

    static std::optional<ChatMessageModel> fromJson(const Json& object);

    bool operator==(const ChatMessageModel&) const = default;
};
