/*
 * Declares the grid tile as a Q_GADGET, so QML reads its name and links as properties and calls
 * getLogo.
 */
#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A tile of the home services grid.
class ServiceCategory {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString logoLink MEMBER logoLink)
    Q_PROPERTY(QString logoLinkDark MEMBER logoLinkDark)
    Q_PROPERTY(QString fallbackIcon MEMBER fallbackIcon)

public:
    QString name;
    QString logoLink;
    QString logoLinkDark;
    QString fallbackIcon;

    static std::optional<ServiceCategory> fromJson(const Json& object);
    Json toJson() const;

    // Gives the dark link as stored, even when it is empty.
    Q_INVOKABLE QString getLogo(bool darkTheme) const { return darkTheme ? logoLinkDark : logoLink; }

    bool operator==(const ServiceCategory&) const = default;
};
