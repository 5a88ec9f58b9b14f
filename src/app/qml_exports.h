#pragma once
// Core objects that QML reads, each registered as a singleton of the Tovix module.
#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "app/screen_context.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/shell_page.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/connectivity_service.h"
#include "utils/dialog_host.h"
#include "utils/log.h"

namespace qmlexport {
template <typename T>
T *cppOwned(T *object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

// The holder of the engine's screen context; nothing (and a warning) without one.
template <typename T>
T *fromContext(QQmlEngine *engine, T *(ScreenContext::*part)() const, const char *name)
{
    ScreenContext *context = ScreenContext::ofEngine(engine);
    T *holder = context ? (context->*part)() : nullptr;
    if (!holder)
        qCWarning(lcApp, "%s read without a screen context that has it", name);
    return cppOwned(holder);
}
} // namespace qmlexport

struct DialogHostForeign {
    Q_GADGET
    QML_FOREIGN(DialogHost)
    QML_NAMED_ELEMENT(DialogHost)
    QML_SINGLETON
public:
    static DialogHost *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlexport::fromContext(engine, &ScreenContext::dialogs, "DialogHost");
    }
};

struct ConnectivityServiceForeign {
    Q_GADGET
    QML_FOREIGN(ConnectivityService)
    QML_NAMED_ELEMENT(ConnectivityService)
    QML_SINGLETON
public:
    static ConnectivityService *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlexport::fromContext(engine, &ScreenContext::connectivity, "ConnectivityService");
    }
};

struct UtilityBalanceProviderForeign {
    Q_GADGET
    QML_FOREIGN(UtilityBalanceProvider)
    QML_NAMED_ELEMENT(UtilityBalanceProvider)
    QML_SINGLETON
public:
    static UtilityBalanceProvider *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlexport::fromContext(engine, &ScreenContext::utility, "UtilityBalanceProvider");
    }
};

struct AppDataProviderForeign {
    Q_GADGET
    QML_FOREIGN(AppDataProvider)
    QML_NAMED_ELEMENT(AppDataProvider)
    QML_SINGLETON
public:
    static AppDataProvider *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlexport::fromContext(engine, &ScreenContext::appData, "AppDataProvider");
    }
};

struct AuthProviderForeign {
    Q_GADGET
    QML_FOREIGN(AuthProvider)
    QML_NAMED_ELEMENT(AuthProvider)
    QML_SINGLETON
public:
    static AuthProvider *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlexport::fromContext(engine, &ScreenContext::auth, "AuthProvider");
    }
};

struct ThemeProviderForeign {
    Q_GADGET
    QML_FOREIGN(ThemeProvider)
    QML_NAMED_ELEMENT(ThemeProvider)
    QML_SINGLETON
public:
    static ThemeProvider *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlexport::fromContext(engine, &ScreenContext::theme, "ThemeProvider");
    }
};

// QML: ShellPage.History and the others. Enums only, so registered as a namespace: a value
// type may not have an upper-case name.
namespace ShellPageForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ShellPage)
QML_NAMED_ELEMENT(ShellPage)
} // namespace ShellPageForeign
