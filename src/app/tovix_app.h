#pragma once
#include <QObject>

class QQmlApplicationEngine;
class QQuickWindow;
class RootNavigator;
class SignInView;

// The application root: the shared state holders (each made on its first lookup, released
// with the root), the root navigator, and the window with its page stack.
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

    // The sign-in state as the lock sees it.
    static SignInView *signInView();
    static void setSignInView(SignInView *view); // tests; nullptr restores the app's own

private:
    QQuickWindow *m_window = nullptr;
};
