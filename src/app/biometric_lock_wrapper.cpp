/*
 * Keeps the app's lock in two process-wide flags that the shown wrapper state moves. started()
 * makes the wrapper current(), follows lifecycle changes and the sign-in view, and draws: a
 * signed-in session neither locked nor unlocked gets locked, and after the next drawn frame the
 * stored setting chooses between a biometric prompt and unlocking. Pausing relocks when biometrics
 * are on; resuming prompts again. Each coroutine checks a QPointer to itself after its awaits,
 * since the wrapper can be deleted while it waits.
 */
#include "app/biometric_lock_wrapper.h"

#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/sign_in_view.h"
#include "platform/local_auth.h"
#include "platform/platform.h"
#include "services/storage_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include "utils/log.h"

namespace {
// Shared by every wrapper and by tests; LockFlagWatch hears only of changes to the locked flag,
// through setLocked().
bool lockedFlag = false;
bool unlockedFlag = false;
// QPointer clears this when the wrapper is deleted, so current() then returns null and the back
// key skips the lock.
QPointer<BiometricLockWrapperState> shownWrapper;

BiometricLockWrapper::SettingSource &settingSource()
{
    static BiometricLockWrapper::SettingSource source;
    return source;
}

const QString unlockReason = QStringLiteral("Please authenticate to unlock Tovix");
} // namespace

LockFlagWatch *LockFlagWatch::instance()
{
    // Owned by the application object, so it goes before Qt does.
    static QPointer<LockFlagWatch> watch;
    if (!watch)
        watch = new LockFlagWatch(QCoreApplication::instance());
    return watch;
}

namespace {
void setLocked(bool locked)
{
    if (lockedFlag == locked)
        return;
    lockedFlag = locked;
    emit LockFlagWatch::instance()->lockedChanged();
}
} // namespace

bool BiometricLockWrapper::isLocked() { return lockedFlag; }
bool BiometricLockWrapper::isUnlocked() { return unlockedFlag; }

void BiometricLockWrapper::setBiometricSettingSource(SettingSource source)
{
    settingSource() = std::move(source);
}

void BiometricLockWrapper::resetFlags()
{
    unlockedFlag = false;
    setLocked(false);
}

void BiometricLockWrapper::setFlags(bool locked, bool unlocked)
{
    unlockedFlag = unlocked;
    setLocked(locked);
}

QCoro::Task<bool> BiometricLockWrapper::readBiometricSetting(const ScreenContext *context)
{
    // An empty std::function tests false, so the context's storage answers unless a source was
    // set.
    if (settingSource())
        co_return co_await settingSource()();
    co_return co_await context->storage().isBiometricEnabled();
}

BiometricLockWrapperState::BiometricLockWrapperState(QObject *parent) : ScreenState(parent) {}

BiometricLockWrapperState::~BiometricLockWrapperState() = default;

BiometricLockWrapperState *BiometricLockWrapperState::current()
{
    return shownWrapper;
}

void BiometricLockWrapperState::setFlags(bool locked, bool unlocked)
{
    BiometricLockWrapper::setFlags(locked, unlocked);
    emit changed();
}

void BiometricLockWrapperState::started()
{
    shownWrapper = this;
    connect(&Platform::lifecycle(), &AppLifecycle::stateChanged, this,
            [this](AppLifecycle::State state) { lifecycleChanged(state); });
    m_session = signIn();
    connect(m_session, &SignInView::changed, this, &BiometricLockWrapperState::draw);
    readSettingAtStart();
    draw();
}

void BiometricLockWrapperState::afterFrame(std::function<void()> run)
{
    QPointer<BiometricLockWrapperState> self(this);
    auto guarded = [self, run = std::move(run)] {
        if (self)
            run();
    };
    QQuickWindow *window = pageItem() ? pageItem()->window() : nullptr;
    if (window && window->isExposed()) {
        // Kept on the heap so the lambda can disconnect itself on the first swapped frame and then
        // free it.
        auto *connection = new QMetaObject::Connection;
        *connection = connect(window, &QQuickWindow::frameSwapped, this, [connection, guarded] {
            QObject::disconnect(*connection);
            delete connection;
            guarded();
        });
        window->update();
    } else {
        QTimer::singleShot(0, this, guarded);
    }
}

QCoro::Task<void> BiometricLockWrapperState::readSettingAtStart()
{
    QPointer<BiometricLockWrapperState> self(this);
    const bool enabled = co_await BiometricLockWrapper::readBiometricSetting(context());
    // With biometrics on nothing is done here; draw() and checkBiometricLock() take it from there.
    if (!self || enabled)
        co_return;
    setFlags(false, true);
}

void BiometricLockWrapperState::draw()
{
    // Runs once per stay in the foreground: an unlocked or already locked state skips it, so a
    // repeated changed() from the sign-in view brings no second prompt.
    if (m_session && m_session->isAuthenticated() && !isUnlocked() && !isLocked()) {
        // The lock screen goes up at once and the setting is read only after it has been drawn, so
        // the prompt opens over it.
        setFlags(true, isUnlocked());
        afterFrame([this] { checkBiometricLock(); });
    }
}

QCoro::Task<void> BiometricLockWrapperState::checkBiometricLock()
{
    QPointer<BiometricLockWrapperState> self(this);
    const bool enabled = co_await BiometricLockWrapper::readBiometricSetting(context());
    if (!self)
        co_return;
    if (enabled) {
        setFlags(true, isUnlocked());
        co_await authenticateBiometrics();
    } else {
        setFlags(false, true);
    }
}

QCoro::Task<void> BiometricLockWrapperState::authenticateBiometrics()
{
    // A second caller returns at once while a prompt is open, leaving the flags to the first.
    if (m_isAuthenticating)
        co_return;
    m_isAuthenticating = true;
    QPointer<BiometricLockWrapperState> self(this);
    LocalAuth &auth = Platform::localAuth();
    const bool biometrics = co_await auth.canCheckBiometrics();
    const bool supported = co_await auth.isDeviceSupported();
    // Either check is enough to show the prompt; with neither, the lock stays.
    if (self && (biometrics || supported)) {
        const LocalAuthResult result = co_await auth.authenticate(unlockReason);
        if (self) {
            // A failure is only logged, and a result neither failed nor authenticated changes
            // nothing; in both cases the lock screen stays up.
            if (result.failed())
                qCWarning(lcWidgets).noquote() << "Global Biometric lock authentication error: " + result.errorText();
            else if (result.authenticated)
                setFlags(false, true);
        }
    }
    if (self)
        m_isAuthenticating = false;
}

QCoro::Task<void> BiometricLockWrapperState::lifecycleChanged(AppLifecycle::State state)
{
    QPointer<BiometricLockWrapperState> self(this);
    if (state == AppLifecycle::State::Paused) {
        // Remembered so that a Resumed event with no pause before it does not prompt.
        m_wasPaused = true;
        if (m_session->isAuthenticated() && co_await BiometricLockWrapper::readBiometricSetting(context())) {
            if (self)
                setFlags(true, false);
        }
    } else if (state == AppLifecycle::State::Resumed && m_wasPaused) {
        m_wasPaused = false;
        if (m_session->isAuthenticated() && co_await BiometricLockWrapper::readBiometricSetting(context())) {
            if (self && isLocked())
                co_await authenticateBiometrics();
        }
    }
}

void BiometricLockWrapperState::unlock()
{
    // The task is not awaited: it runs to its first suspension and then finishes on its own.
    authenticateBiometrics();
}

void BiometricLockWrapperState::logout()
{
    runLogout();
}

QCoro::Task<void> BiometricLockWrapperState::runLogout()
{
    QPointer<BiometricLockWrapperState> self(this);
    co_await m_session->logout();
    if (!self)
        co_return;
    m_showExitConfirm = false;
    // Drops the lock screen and the exit question but keeps the unlocked flag as it was.
    setFlags(false, isUnlocked());
    RootNavigator *navigator = rootNavigator();
    if (navigator->isAttached())
        navigator->pushNamedAndRemoveAll(QStringLiteral("/login"));
}

void BiometricLockWrapperState::stay()
{
    if (!m_showExitConfirm)
        return;
    m_showExitConfirm = false;
    emit changed();
}

void BiometricLockWrapperState::exitApplication()
{
    Platform::lifecycle().closeApplication();
}

bool BiometricLockWrapperState::handleBack()
{
    if (!isLocked())
        return false;
    // The first press shows the exit question, the next hides it, and so on.
    m_showExitConfirm = !m_showExitConfirm;
    emit changed();
    return true;
}
