#include "app/route_table.h"

#include <QFile>

namespace {
const QString modulePath = QStringLiteral(":/qt/qml/Tovix/");
}

const QList<RouteSpec> &RouteTable::namedRoutes()
{
    static const QList<RouteSpec> routes{
        {"/", "SplashScreen", true},
        {"/login", "LoginScreen", true},
        {"/otp", "OtpScreen", true},
        {"/home", "MainShell", true},
        {"/settings", "AppSettingsScreen", true},
        {"/permissions", "OnboardingPermissionsScreen", true},
        {"/maintenance", "MaintenanceScreen", true},
    };
    return routes;
}

const QList<RouteSpec> &RouteTable::generatedRoutes()
{
    static const QList<RouteSpec> routes{
        {"/deposit", "DepositScreen", false},
        {"/earnings", "EarningsScreen", false},
        {"/statement", "StatementScreen", false},
        {"/commissions", "CommissionScreen", false},
        {"/notifications", "NotificationScreen", false},
        {"/chat", "ChatScreen", false},
    };
    return routes;
}

std::optional<RouteSpec> RouteTable::resolve(const QString &name)
{
    for (const RouteSpec &route : namedRoutes()) {
        if (route.name == name)
            return route;
    }
    for (const RouteSpec &route : generatedRoutes()) {
        if (route.name == name)
            return route;
    }
    return std::nullopt;
}

bool RouteTable::hasScreen(const QString &screen)
{
    return !screen.isEmpty() && QFile::exists(modulePath + screen + QStringLiteral(".qml"));
}

QUrl RouteTable::placeholderSource()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tovix/PlaceholderPage.qml"));
}

QUrl RouteTable::screenSource(const QString &screen)
{
    if (!hasScreen(screen))
        return placeholderSource();
    return QUrl(QStringLiteral("qrc:/qt/qml/Tovix/") + screen + QStringLiteral(".qml"));
}
