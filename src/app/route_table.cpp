/*
 * Holds two fixed route lists, each built once on first use, and looks names up in them. Named
 * routes animate, while generated ones show at once. ModuleFiles gives each screen's file.
 */
#include "app/route_table.h"

#include "app/module_files.h"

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
    // Named routes are searched first, so a name in both lists resolves to the named entry.
    // Matching is exact and case-sensitive: "/Home" gives nullopt.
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

QUrl RouteTable::screenSource(const QString &screen)
{
    return ModuleFiles::source(screen);
}
