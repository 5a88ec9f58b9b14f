#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A picture banner with an optional link.
class ImageBannerModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString imageLink MEMBER imageLink)
    Q_PROPERTY(QVariant clickLink READ clickLinkVariant)

public:
    qint64 id = 0;
    QString imageLink;
    std::optional<QString> clickLink; // opened when the banner is tapped

    static std::optional<ImageBannerModel> fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const ImageBannerModel&) const = default;

    TOVIX_OPTIONAL_READER(clickLink)
};
