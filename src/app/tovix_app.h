#pragma once
#include <QObject>

#include <memory>

class AppDataProvider;
class AuthProvider;
class ConnectivityService;
class QQmlApplicationEngine;
class QQuickWindow;
class RootNavigator;
class ScreenContext;
class SignInView;
class StorageService;
class StorageTokenSource;
class ThemeProvider;
class UtilityBalanceProvider;

// The application root: the shared state holders, the root navigator, and the window with
// its page stack.
//
// The holders are provided in this order: AuthProvider, AppDataProvider, ConnectivityService,
// ThemeProvider, UtilityBalanceProvider. Each is made on its first lookup through the root's
// screen context (the pages' states and the QML singletons of the Tovix module read them
// there) and released, in reverse order, when the root goes away. In practice ThemeProvider
// comes first (the root's build), AuthProvider with the lock wrapper (through its sign-in
// view), the viewer's and the overlay's holders with the page stack, and AppDataProvider with
// the splash screen. AppDataProvider follows the root's sign-in view.
class TovixApp : public QObject {
    Q_OBJECT
public:
    // Builds the stores at their default places (the app's folders must be named), or works
    // with `storage` (tests); its holders and pages are given them.
    explicit TovixApp(QObject *parent = nullptr);
    explicit TovixApp(StorageService storage, QObject *parent = nullptr);
    ~TovixApp() override;

    // Loads the window over `context` (tests), else over rootContext(); false when it could
    // not be built. The context must outlive the engine.
    bool start(QQmlApplicationEngine &engine, ScreenContext *context = nullptr);
    QQuickWindow *window() const { return m_window; }

    // The key of the root navigator, made once on first use.
    static RootNavigator *navigatorKey();

    // The pages' context over the holders below, made once on first use.
    static ScreenContext *rootContext();

    static AuthProvider *authProvider();
    // Made on first lookup (by the splash screen), so its heartbeat runs from then on.
    static AppDataProvider *appDataProvider();

    // The single shared instance, the one main started.
    static ConnectivityService *connectivityService();
    static ThemeProvider *themeProvider();
    static UtilityBalanceProvider *utilityBalanceProvider();

    // The sign-in state as the frame sees it, over AuthProvider.
    static SignInView *signInView();

    // The stores of the root alive now, which its holders and pages are given.
    static const StorageService &storage();

private:
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<StorageTokenSource> m_tokenSource;
};
