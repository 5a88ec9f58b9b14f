/*
 * A scrolling notice as a QML gadget: an id, the text, three colours kept as text and a border
 * width.
 */
#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A scrolling text notice.
class BannerModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString inkColor MEMBER inkColor)
    Q_PROPERTY(QString stripColor MEMBER stripColor)
    Q_PROPERTY(QString edgeColor MEMBER edgeColor)
    Q_PROPERTY(double borderSize MEMBER borderSize)

public:
    qint64 id = 0;
    QString message; // the notice text
    QString inkColor = QStringLiteral("#ffffff"); // hexadecimal colours
    QString stripColor = QStringLiteral("#dc3545");
    QString edgeColor = QStringLiteral("#000000");
    // Border width as a real; it is zero when the record has none.
    double borderSize = 0;

    static std::optional<BannerModel> fromJson(const Json& object);
    Json toJson() const;

    // Compares all six members, colours as written, so "#FFFFFF" and "#ffffff" count as different.
    bool operator==(const BannerModel&) const = default;
};
