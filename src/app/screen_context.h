#pragma once
#include <QObject>
#include <QPointer>

class AppDataProvider;
class AuthProvider;
class ConnectivityService;
class DialogHost;
class QQmlEngine;
class RootNavigator;
class SignInView;
class ThemeProvider;
class UtilityBalanceProvider;

// What every page's state object works with: the shared holders, the sign-in state as the
// frame sees it, the root navigator and the dialog host. The app installs one over the root's
// holders on its engine; tests and benchmarks install one over their own. State objects made
// by QML find it through their engine, and so do the QML singletons of the holders; those
// made in C++ are given it.
class ScreenContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual AppDataProvider *appData() const = 0;
    virtual AuthProvider *auth() const = 0;
    virtual ThemeProvider *theme() const = 0;
    virtual UtilityBalanceProvider *utility() const = 0;
    virtual ConnectivityService *connectivity() const = 0;
    // The signed-in flag and logout for the frame (the lock, the app data holder).
    virtual SignInView *signIn() const = 0;
    virtual RootNavigator *rootNavigator() const = 0;
    virtual DialogHost *dialogs() const = 0;

    // The context installed on the engine that made `object`, or on `engine`; nullptr when
    // none was.
    static ScreenContext *of(const QObject *object);
    static ScreenContext *ofEngine(const QQmlEngine *engine);
    // Not owned: it must outlive the engine's objects.
    static void install(QQmlEngine *engine, ScreenContext *context);
};

// A context over holders someone else owns (tests, benchmarks). Without a sign-in view of its
// own it gives one over `auth`.
class FixedScreenContext final : public ScreenContext {
    Q_OBJECT
public:
    struct Parts {
        AppDataProvider *appData = nullptr;
        AuthProvider *auth = nullptr;
        ThemeProvider *theme = nullptr;
        UtilityBalanceProvider *utility = nullptr;
        ConnectivityService *connectivity = nullptr;
        RootNavigator *rootNavigator = nullptr;
        DialogHost *dialogs = nullptr;
        SignInView *signIn = nullptr;
    };
    explicit FixedScreenContext(const Parts &parts, QObject *parent = nullptr)
        : ScreenContext(parent), m_parts(parts)
    {
    }

    AppDataProvider *appData() const override { return m_parts.appData; }
    AuthProvider *auth() const override { return m_parts.auth; }
    ThemeProvider *theme() const override { return m_parts.theme; }
    UtilityBalanceProvider *utility() const override { return m_parts.utility; }
    ConnectivityService *connectivity() const override { return m_parts.connectivity; }
    SignInView *signIn() const override;
    RootNavigator *rootNavigator() const override { return m_parts.rootNavigator; }
    DialogHost *dialogs() const override { return m_parts.dialogs; }
    const Parts &parts() const { return m_parts; }

private:
    Parts m_parts;
    mutable QPointer<SignInView> m_authSignIn;
};
