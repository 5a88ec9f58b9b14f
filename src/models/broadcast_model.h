/*
 * An inbox notification as a QML gadget, with its sent time kept as an optional.
 */
#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A notification in the inbox.
class BroadcastModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString createdTime MEMBER createdTime)
    Q_PROPERTY(QVariant sentTime READ sentTimeVariant)

public:
    qint64 id = 0;
    QString message;
    QString status = QStringLiteral("pending");
    QString type = QStringLiteral("broadcast");
    QString createdTime;
    // Optional, so QML cannot read it as a member; it goes through sentTimeVariant instead.
    std::optional<QString> sentTime;

    static std::optional<BroadcastModel> fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const BroadcastModel&) const = default;

    // Supplies sentTimeVariant, the reader named by the sentTime property above.
    TOVIX_OPTIONAL_READER(sentTime)
};
