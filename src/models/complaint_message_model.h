/*
 * Declares the complaint chat message record as a Q_GADGET so QML can read its fields as
 * properties. The two optional fields reach QML through the fileLinkVariant and
 * attachmentKindVariant readers that TOVIX_OPTIONAL_READER generates, which give null when unset.
 */
#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A message of a complaint chat; never cached.
class ComplaintMessageModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString createdTime MEMBER createdTime)
    Q_PROPERTY(QVariant fileLink READ fileLinkVariant)
    Q_PROPERTY(QVariant attachmentKind READ attachmentKindVariant)

public:
    qint64 id = 0;
    QString role = QStringLiteral("user");
    QString message;
    QString createdTime;
    std::optional<QString> fileLink;       // address of an attachment
    std::optional<QString> attachmentKind; // such as "image"

    static std::optional<ComplaintMessageModel> fromJson(const Json& object);

    bool operator==(const ComplaintMessageModel&) const = default;

    TOVIX_OPTIONAL_READER(fileLink)
    TOVIX_OPTIONAL_READER(attachmentKind)
};
