#pragma once
// Core objects that QML reads, each registered as a singleton of the Tovix module.
#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "app/tovix_app.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/shell_page.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/connectivity_service.h"
#include "utils/dialog_host.h"

namespace qmlexport {
template <typename T>
T *cppOwned(T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
} // namespace qmlexport

struct DialogHostForeign {
    Q_GADGET
    QML_FOREIGN(DialogHost)
    QML_NAMED_ELEMENT(DialogHost)
    QML_SINGLETON
public:
    static DialogHost *create(QQmlEngine *, QJSEngine *)
    {
        return qmlexport::cppOwned(&DialogHost::instance());
    }
};

struct ConnectivityServiceForeign {
    Q_GADGET
    QML_FOREIGN(ConnectivityService)
    QML_NAMED_ELEMENT(ConnectivityService)
    QML_SINGLETON
public:
    static ConnectivityService *create(QQmlEngine *, QJSEngine *)
    {
        return qmlexport::cppOwned(TovixApp::connectivityService());
    }
};

struct UtilityBalanceProviderForeign {
    Q_GADGET
    QML_FOREIGN(UtilityBalanceProvider)
    QML_NAMED_ELEMENT(UtilityBalanceProvider)
    QML_SINGLETON
public:
    static UtilityBalanceProvider *create(QQmlEngine *, QJSEngine *)
    {
        return qmlexport::cppOwned(TovixApp::utilityBalanceProvider());
    }
};

struct AppDataProviderForeign {
    Q_GADGET
    QML_FOREIGN(AppDataProvider)
    QML_NAMED_ELEMENT(AppDataProvider)
    QML_SINGLETON
public:
    static AppDataProvider *create(QQmlEngine *, QJSEngine *)
    {
        return qmlexport::cppOwned(TovixApp::appDataProvider());
    }
};

struct AuthProviderForeign {
    Q_GADGET
    QML_FOREIGN(AuthProvider)
    QML_NAMED_ELEMENT(AuthProvider)
    QML_SINGLETON
public:
    static AuthProvider *create(QQmlEngine *, QJSEngine *)
    {
        return qmlexport::cppOwned(TovixApp::authProvider());
    }
};

struct ThemeProviderForeign {
    Q_GADGET
    QML_FOREIGN(ThemeProvider)
    QML_NAMED_ELEMENT(ThemeProvider)
    QML_SINGLETON
public:
    static ThemeProvider *create(QQmlEngine *, QJSEngine *)
    {
        return qmlexport::cppOwned(TovixApp::themeProvider());
    }
};

// QML: ShellPage.History and the others.
struct ShellPageForeign {
    Q_GADGET
    QML_FOREIGN(ShellPage)
    QML_NAMED_ELEMENT(ShellPage)
    QML_UNCREATABLE("Page numbers only")
};
