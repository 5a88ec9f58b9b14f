#pragma once
#include <QObject>

class AppDataProvider;
class AuthProvider;
class ConnectivityService;
class QQmlApplicationEngine;
class QQuickWindow;
class RootNavigator;
class SignInView;
class ThemeProvider;
class UtilityBalanceProvider;

// The application root: the shared state holders, the root navigator, and the window with
// its page stack.
//
// The holders are provided in this order: AuthProvider, AppDataProvider, ConnectivityService,
// ThemeProvider, UtilityBalanceProvider. Each is made on its first lookup (QML reads them as
// singletons of the Tovix module whose create() calls the lookup below) and released, in
// reverse order, when the root goes away. In practice ThemeProvider comes first (the root's
// build), AuthProvider with the lock wrapper (through signInView()), the viewer's and the
// overlay's holders with the page stack, and AppDataProvider with the splash screen.
// AppDataProvider follows the sign-in state that signInView() gives at its first lookup.
class TovixApp : public QObject {
    Q_OBJECT
public:
    explicit TovixApp(QObject *parent = nullptr);
    ~TovixApp() override;

    // Loads the window; false when it could not be built.
    bool start(QQmlApplicationEngine &engine);
    QQuickWindow *window() const { return m_window; }

    // The key of the root navigator, made once on first use.
    static RootNavigator *navigatorKey();

    static AuthProvider *authProvider();
    // Made on first lookup (by the splash screen), so its heartbeat runs from then on.
    static AppDataProvider *appDataProvider();

    // The single shared instance, the one main started.
    static ConnectivityService *connectivityService();
    static ThemeProvider *themeProvider();
    static UtilityBalanceProvider *utilityBalanceProvider();

    // The sign-in state as the frame sees it: AuthProvider's, unless a test installs another.
    static SignInView *signInView();
    static void setSignInView(SignInView *view); // tests; nullptr restores the app's own

private:
    QQuickWindow *m_window = nullptr;
};
