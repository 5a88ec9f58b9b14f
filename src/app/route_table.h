#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct RouteSpec {
    QString name;
    QString screen;  // the page's QML type in the Tovix module (its file: ModuleFiles)
    bool animated;   // false: the page shows at once, without a transition
};

// The named routes of the application shell and the generator for the other names.
class RouteTable {
public:
    static const QList<RouteSpec> &namedRoutes();
    static const QList<RouteSpec> &generatedRoutes();
    // The named route, else the generated one, else nothing (no page for that name).
    static std::optional<RouteSpec> resolve(const QString &name);

    // The screen's file in the module; an empty address for a type the module lacks.
    static QUrl screenSource(const QString &screen);
};
