#include "app/tovix_app.h"

#include "app/back_key_dispatcher.h"
#include "app/module_files.h"
#include "app/network_image_provider.h"
#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/sign_in_view.h"
#include "platform/app_lifecycle.h"
#include "platform/image_picker.h"
#include "platform/package_info.h"
#include "platform/platform.h"
#include "platform/settings_channel.h"
#include "platform/share_sheet.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/api_service.h"
#include "services/connectivity_service.h"
#include "services/network_image_cache.h"
#include "services/storage_service.h"
#include "services/storage_token_source.h"
#include "services/update_service.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace {
// The services the root builds once and hands down: to its holders through their
// constructors and options, to the pages through its context. Never destroyed: the client's
// network threads must not outlive the application object.
struct AppServices {
    ToastHub toasts;
    DialogHost dialogs;
    ApiService api;
    NetworkImageCache images;
    UpdateService updates{&api, BuildPackageInfo::buildValues()};
    ConnectivityService connectivity{&toasts};
};

AppServices &services()
{
    static AppServices *made = new AppServices;
    return *made;
}

// The pages' context over the root's holders, each still made on its first lookup, its
// services, and the process's own facilities (looked up on each call, so a facility a test or
// the automation hook installs is the one pages use).
class AppScreenContext final : public ScreenContext {
public:
    using ScreenContext::ScreenContext;
    AppDataProvider *appData() const override { return TovixApp::appDataProvider(); }
    AuthProvider *auth() const override { return TovixApp::authProvider(); }
    ThemeProvider *theme() const override { return TovixApp::themeProvider(); }
    UtilityBalanceProvider *utility() const override { return TovixApp::utilityBalanceProvider(); }
    ConnectivityService *connectivity() const override { return TovixApp::connectivityService(); }
    SignInView *signIn() const override { return TovixApp::signInView(); }
    RootNavigator *rootNavigator() const override { return TovixApp::navigatorKey(); }
    DialogHost *dialogs() const override { return &services().dialogs; }
    const StorageService &storage() const override { return TovixApp::storage(); }
    ApiService *api() const override { return &services().api; }
    UpdateService *updates() const override { return &services().updates; }
    NetworkImageCache *images() const override { return &services().images; }
    ToastHub *toasts() const override { return &services().toasts; }
    ImagePicker *imagePicker() const override { return &ImagePicker::instance(); }
    ImageCropper *imageCropper() const override { return &ImageCropper::instance(); }
    ShareSheet *shareSheet() const override { return &ShareSheet::instance(); }
    SettingsChannel *settingsChannel() const override { return &SettingsChannel::instance(); }
};

// The holders made so far; the root releases them.
struct Holders {
    StorageService storage;
    QPointer<AuthProvider> auth;
    QPointer<SignInView> authView;
    QPointer<AppDataProvider> appData;
    bool connectivityLookedUp = false;
    QPointer<ThemeProvider> theme;
    QPointer<UtilityBalanceProvider> utilityBalance;
};

Holders &holders()
{
    static Holders h;
    return h;
}
} // namespace

TovixApp::TovixApp(QObject *parent) : TovixApp(StorageService::atDefaultPlaces(), parent) {}

TovixApp::TovixApp(StorageService storage, QObject *parent) : QObject(parent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    holders().storage = std::move(storage);
}

TovixApp::~TovixApp()
{
    // Last provided, first released.
    Holders &h = holders();
    delete h.utilityBalance;
    if (h.theme) {
        Theme::instance()->setProvider(nullptr);
        delete h.theme;
    }
    if (h.connectivityLookedUp)
        services().connectivity.tearDown();
    if (h.appData)
        h.appData->release();
    delete h.appData;
    delete h.auth; // and its sign-in view
    if (m_tokenSource)
        services().api.setTokenSource(nullptr);
    h = {};
}

AuthProvider *TovixApp::authProvider()
{
    Holders &h = holders();
    if (!h.auth)
        h.auth = new AuthProvider(h.storage, &services().api);
    return h.auth;
}

AppDataProvider *TovixApp::appDataProvider()
{
    Holders &h = holders();
    if (!h.appData) {
        AppDataOptions options;
        options.storage = h.storage;
        options.api = &services().api;
        options.images = &services().images;
        options.toasts = &services().toasts;
        h.appData = new AppDataProvider(std::move(options));
        SignInView *signIn = signInView();
        h.appData->followSignIn(signIn, [signIn] { return signIn->isAuthenticated(); });
        // Every sign-out (the shell's, the lock's) goes through the sign-in holder.
        if (h.auth) {
            AppDataProvider *appData = h.appData;
            h.auth->setBeforeSignOut(appData, [appData] { return appData->beforeSignOut(); });
        }
    }
    return h.appData;
}

ConnectivityService *TovixApp::connectivityService()
{
    holders().connectivityLookedUp = true;
    return &services().connectivity;
}

ThemeProvider *TovixApp::themeProvider()
{
    Holders &h = holders();
    if (!h.theme) {
        h.theme = new ThemeProvider(h.storage);
        Theme::instance()->setProvider(h.theme);
    }
    return h.theme;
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
    static RootNavigator *navigator = [] {
        auto *made = new RootNavigator(QCoreApplication::instance());
        // The dialogs of its pages, closed with them.
        made->m_dialogs = &services().dialogs;
        return made;
    }();
    return navigator;
}

ScreenContext *TovixApp::rootContext()
{
    static ScreenContext *context = new AppScreenContext(QCoreApplication::instance());
    return context;
}

const StorageService &TovixApp::storage()
{
    return holders().storage;
}

SignInView *TovixApp::signInView()
{
    Holders &h = holders();
    if (!h.authView)
        h.authView = new AuthSignInView(authProvider());
    return h.authView;
}

bool TovixApp::start(QQmlApplicationEngine &engine, ScreenContext *context)
{
    if (!context)
        context = rootContext();
    // Qt 6.4 does not look in the module resources by itself; "import Tovix" needs it.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Server pictures in QML come from the same cache as the pre-caching fills.
    engine.addImageProvider(QLatin1String(NetworkImageProvider::id), new NetworkImageProvider(&services().images));
    ScreenContext::install(&engine, context);
    // The theme is the first holder the root looks up: the window is drawn in its mode.
    context->theme();
    engine.load(ModuleFiles::source(QStringLiteral("Main")));
    const auto roots = engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!m_window)
        return false;
    m_window->installEventFilter(new BackKeyDispatcher(context, m_window));
    // The back-office client reads the stored token and diverts through the root navigator.
    // While the agent is signed in, a token the keyring cannot give holds the request back;
    // not while a sign-out removes it.
    m_tokenSource = std::make_unique<StorageTokenSource>(storage(), &services().toasts, [] {
        const AuthProvider *auth = holders().auth.data();
        return auth && auth->isAuthenticated() && !auth->isSigningOut();
    });
    services().api.setTokenSource(m_tokenSource.get());
    services().api.setNavigator(context->rootNavigator());
    if (auto *desktop = qobject_cast<DesktopLifecycle *>(&Platform::lifecycle()))
        desktop->watchWindow(m_window);
    return true;
}
