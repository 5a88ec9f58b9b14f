#include "app/tovix_app.h"

#include "app/back_key_dispatcher.h"
#include "app/network_image_provider.h"
#include "app/root_navigator.h"
#include "app/sign_in_view.h"
#include "platform/app_lifecycle.h"
#include "platform/platform.h"
#include "providers/app_data_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/api_service.h"
#include "services/connectivity_service.h"
#include "services/storage_token_source.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace {
// Until the sign-in holder exists, nobody is signed in and logout has nothing to do.
class SignedOutView final : public SignInView {
public:
    using SignInView::SignInView;
    bool isAuthenticated() const override { return false; }
    QCoro::Task<void> logout() override { co_return; }
};

QPointer<SignInView> &installedSignInView()
{
    static QPointer<SignInView> view;
    return view;
}

// The holders made so far; the root releases them.
struct Holders {
    QPointer<AppDataProvider> appData;
    QPointer<UtilityBalanceProvider> utilityBalance;
    bool connectivityLookedUp = false;
};

Holders &holders()
{
    static Holders h;
    return h;
}
} // namespace

TovixApp::TovixApp(QObject *parent) : QObject(parent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TovixApp::~TovixApp()
{
    // Last provided, first released.
    Holders &h = holders();
    delete h.utilityBalance;
    if (h.connectivityLookedUp)
        ConnectivityService::instance()->tearDown();
    if (h.appData)
        h.appData->release();
    delete h.appData;
    h = {};
}

AppDataProvider *TovixApp::appDataProvider()
{
    Holders &h = holders();
    if (!h.appData) {
        h.appData = new AppDataProvider();
        SignInView *signIn = signInView();
        h.appData->followSignIn(signIn, [signIn] { return signIn->isAuthenticated(); });
    }
    return h.appData;
}

ConnectivityService *TovixApp::connectivityService()
{
    holders().connectivityLookedUp = true;
    return ConnectivityService::instance();
}

UtilityBalanceProvider *TovixApp::utilityBalanceProvider()
{
    Holders &h = holders();
    if (!h.utilityBalance)
        h.utilityBalance = new UtilityBalanceProvider();
    return h.utilityBalance;
}

RootNavigator *TovixApp::navigatorKey()
{
    static RootNavigator *navigator = new RootNavigator(QCoreApplication::instance());
    return navigator;
}

SignInView *TovixApp::signInView()
{
    if (SignInView *view = installedSignInView())
        return view;
    static QPointer<SignInView> own;
    if (!own)
        own = new SignedOutView(QCoreApplication::instance());
    return own;
}

void TovixApp::setSignInView(SignInView *view)
{
    installedSignInView() = view;
}

bool TovixApp::start(QQmlApplicationEngine &engine)
{
    // Qt 6.4 does not look in the module resources by itself; "import Tovix" needs it.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Server pictures in QML come from the same cache as the pre-caching fills.
    engine.addImageProvider(QLatin1String(NetworkImageProvider::id), new NetworkImageProvider());
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tovix/Main.qml")));
    const auto roots = engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!m_window)
        return false;
    m_window->installEventFilter(new BackKeyDispatcher(m_window));
    // The back-office client reads the stored token and diverts through the root navigator.
    static StorageTokenSource tokenSource;
    ApiService::instance().setTokenSource(&tokenSource);
    ApiService::instance().setNavigator(navigatorKey());
    if (auto *desktop = qobject_cast<DesktopLifecycle *>(&Platform::lifecycle()))
        desktop->watchWindow(m_window);
    return true;
}
