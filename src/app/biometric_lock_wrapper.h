#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "app/screen_state.h"
#include "platform/app_lifecycle.h"

class ScreenContext;
class SignInView;

// Tells when the lock screen goes up or away, whichever wrapper (or test) moved the flag.
class LockFlagWatch : public QObject {
    Q_OBJECT
public:
    static LockFlagWatch *instance();

signals:
    void lockedChanged();

private:
    using QObject::QObject;
};

// The two process-wide flags of the lock. Page back handlers stay quiet while isLocked().
class BiometricLockWrapper {
public:
    static bool isLocked();   // the lock screen is showing
    static bool isUnlocked(); // passed, or biometrics off, for this stay in the foreground

    // Where the stored biometric setting is read, each time it is needed; the context's stores
    // unless a test sets another.
    using SettingSource = std::function<QCoro::Task<bool>()>;
    static void setBiometricSettingSource(SettingSource source);
    // A new run: both flags false (tests).
    static void resetFlags();

private:
    friend class BiometricLockWrapperState;
    static QCoro::Task<bool> readBiometricSetting(const ScreenContext *context);
    static void setFlags(bool locked, bool unlocked);
};

// The wrapper's state: the start, drawing and lifecycle rules, one prompt at a time, the lock
// screen's actions and its exit question. BiometricLockWrapper.qml draws it.
// The signed-in flag comes from the context's sign-in view, the logout goes to its root
// navigator.
class BiometricLockWrapperState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY changed)
    Q_PROPERTY(bool isUnlocked READ isUnlocked NOTIFY changed)
    Q_PROPERTY(bool showExitConfirm READ showExitConfirm NOTIFY changed)
public:
    explicit BiometricLockWrapperState(QObject *parent = nullptr);
    ~BiometricLockWrapperState() override;

    // The wrapper that is shown, if any (the back key goes to it first).
    static BiometricLockWrapperState *current();

    bool isLocked() const { return BiometricLockWrapper::isLocked(); }
    bool isUnlocked() const { return BiometricLockWrapper::isUnlocked(); }
    bool showExitConfirm() const { return m_showExitConfirm; }

    // "UNLOCK WITH BIOMETRICS"
    Q_INVOKABLE void unlock();
    // "SWITCH ACCOUNT / LOGOUT"
    Q_INVOKABLE void logout();
    // "STAY" and "EXIT" of the exit question
    Q_INVOKABLE void stay();
    Q_INVOKABLE void exitApplication();
    // The back key: while locked every press toggles the exit question and is taken.
    bool handleBack();

signals:
    void changed();

protected:
    // Registers for lifecycle events, reads the setting, draws.
    void started() override;

private:
    void draw();
    void afterFrame(std::function<void()> run);
    QCoro::Task<void> readSettingAtStart();
    QCoro::Task<void> checkBiometricLock();
    QCoro::Task<void> authenticateBiometrics();
    QCoro::Task<void> lifecycleChanged(AppLifecycle::State state);
    QCoro::Task<void> runLogout();
    void setFlags(bool locked, bool unlocked);

    SignInView *m_session = nullptr;
    bool m_isAuthenticating = false;
    bool m_wasPaused = false;
    bool m_showExitConfirm = false;
};
