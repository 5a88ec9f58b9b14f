/*
 * Holds the login page's state for LoginScreen.qml. The setters and toggles emit changed only on a
 * real change, and the three sign-in paths run as coroutines that the invokable methods start and
 * drop. On creation the biometric status is read; when biometrics are both usable and switched on,
 * the prompt opens by itself after a short delay. A successful password or biometric sign-in
 * replaces the route with "/home", and an OTP request pushes "/otp" with the numbers and the
 * remember-me choice. Each coroutine holds a QPointer to the page and stops touching members once
 * the page is gone.
 */
#include "screens/signin/login_screen.h"

#include "app/root_navigator.h"
#include "platform/app_lifecycle.h"
#include "platform/local_auth.h"
#include "platform/platform.h"
#include "providers/auth_provider.h"
#include "screens/signin/sign_in_common.h"
#include "services/storage_service.h"
#include "services/update_service.h"
#include "utils/dialog_host.h"
#include "utils/phone_countries.h"
#include "utils/toast_hub.h"
#include "widgets/exit_confirm_dialog.h"
#include "widgets/update_dialog_prompt.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QPointer>

#include <chrono>

LoginScreenState::LoginScreenState(QObject *parent) : ScreenState(parent) {}

void LoginScreenState::contextReady()
{
    m_auth = auth();
    connect(m_auth, &AuthProvider::changed, this, &LoginScreenState::authChanged);
}

// Reads through the provider stored in contextReady, so it needs that call to have run first.
bool LoginScreenState::isLoading() const
{
    return m_auth->isLoading();
}

// Shared by the boolean setters: one changed signal serves all properties and is emitted only when
// the value flips.
void LoginScreenState::set(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void LoginScreenState::setRememberMe(bool value)
{
    set(m_rememberMe, value);
}

void LoginScreenState::setUsername(const QString &text)
{
    if (text == m_username)
        return;
    m_username = text;
    emit changed();
}

void LoginScreenState::setPassword(const QString &text)
{
    if (text == m_password)
        return;
    m_password = text;
    emit changed();
}

void LoginScreenState::started()
{
    checkBiometrics();
}

void LoginScreenState::afterFirstFrame()
{
    startUpdateCheck();
}

void LoginScreenState::startUpdateCheck()
{
    // Silent and not awaited: the dialog, if any, opens over this page.
    context()->updates()->checkForUpdate(QPointer<QObject>(this), UpdateDialogPrompt::of(*context()));
}

void LoginScreenState::togglePasswordMode()
{
    set(m_isPasswordMode, !m_isPasswordMode);
}

void LoginScreenState::toggleObscurePassword()
{
    set(m_obscurePassword, !m_obscurePassword);
}

void LoginScreenState::toggleRememberMe()
{
    set(m_rememberMe, !m_rememberMe);
}

void LoginScreenState::leaveBiometricView()
{
    set(m_showPasswordForm, true);
}

// Stored as the dial code followed by the number with its trunk zero dropped. A report that gives
// the same result again does not emit.
void LoginScreenState::phoneReported(const QString &dialCode, const QString &number)
{
    const QString full = dialCode + PhoneInput::withoutTrunkZero(number);
    if (full == m_fullPhoneNumber)
        return;
    m_fullPhoneNumber = full;
    emit changed();
}

void LoginScreenState::login()
{
    handlePasswordLogin();
}

void LoginScreenState::requestOtp()
{
    handleRequestOtp();
}

void LoginScreenState::biometricLogin()
{
    handleBiometricLogin();
}

bool LoginScreenState::handleBack()
{
    askToExit();
    return true;
}

// When both flags are set, it waits autoPromptDelayMs (300 ms) and then opens the biometric prompt
// unasked, unless the page closed in the meantime.
QCoro::Task<void> LoginScreenState::checkBiometrics()
{
    QPointer<LoginScreenState> self(this);
    const StorageService storage = context()->storage();
    const SignIn::BiometricStatus status = co_await SignIn::readBiometricStatus(storage);
    if (!self)
        co_return;
    m_canUseBiometrics = status.canUse;
    m_isBiometricEnabled = status.enabled;
    emit changed();
    if (status.canUse && status.enabled) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(autoPromptDelayMs));
        if (self)
            handleBiometricLogin();
    }
}

// The username is trimmed, but the password is used as typed. After a success, navigation waits
// until the biometric offer has finished. A failure with no error message shows nothing.
QCoro::Task<void> LoginScreenState::handlePasswordLogin()
{
    QPointer<LoginScreenState> self(this);
    const QString username = m_username.trimmed();
    const QString password = m_password;
    if (username.isEmpty() || password.isEmpty()) {
        toasts()->showError(QStringLiteral("Please fill in all fields"));
        co_return;
    }
    QPointer<AuthProvider> auth(m_auth);
    const bool ok = co_await auth->login(username, password, m_rememberMe);
    if (!self)
        co_return;
    if (ok) {
        co_await checkAndPromptBiometric(username, password);
        if (!self)
            co_return;
        rootNavigator()->pushReplacementNamed(QStringLiteral("/home"));
    } else if (auth->errorMessage()) {
        toasts()->showError(*auth->errorMessage());
    }
}

// There are two paths. If biometric sign-in is already on, the credentials are overwritten
// silently. If it is off and usable, a dialog asks. Both storage writes are awaited even if the
// page closes meanwhile; only the flag and the toast need the page.
QCoro::Task<void> LoginScreenState::checkAndPromptBiometric(QString username, QString password)
{
    QPointer<LoginScreenState> self(this);
    const StorageService storage = context()->storage();
    if (co_await storage.isBiometricEnabled()) {
        // The saved credentials always follow the latest password sign-in.
        co_await storage.saveCredentials(username, password);
        co_return;
    }
    if (!self || !m_canUseBiometrics)
        co_return;
    const QString dialog = QStringLiteral("EnableBiometricsDialog");
    DialogHost *host = dialogs();
    const QVariant answer = co_await host->show(dialog);
    // A dismissed dialog, or any answer that is not a bool, counts as no.
    if (answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    co_await storage.setBiometricEnabled(true);
    co_await storage.saveCredentials(username, password);
    if (!self)
        co_return;
    set(m_isBiometricEnabled, true);
    toasts()->showSuccess(QStringLiteral("Biometric login enabled!"));
}

QCoro::Task<void> LoginScreenState::handleRequestOtp()
{
    QPointer<LoginScreenState> self(this);
    // The check counts the dial code and its plus, so "+91" with a 6-digit number gives 9
    // characters and is rejected.
    if (m_fullPhoneNumber.size() < 10) {
        toasts()->showError(QStringLiteral("Please enter a valid phone number"));
        co_return;
    }
    const QString fullNumber = m_fullPhoneNumber;
    QPointer<AuthProvider> auth(m_auth);
    // Arguments of an awaited call are plain locals: GCC 12 can destroy a temporary made in
    // a co_await expression twice.
    const QString number = SignIn::withoutPlus(fullNumber);
    const bool ok = co_await auth->requestOtp(number);
    if (!self)
        co_return;
    if (ok) {
        if (auth->otpMessage())
            toasts()->showSuccess(*auth->otpMessage());
        // Uses the number the provider reports the code was sent to, or the typed number when none
        // is reported. Both numbers travel to "/otp" without plus signs.
        const QString destination = auth->otpSentTo().value_or(fullNumber);
        rootNavigator()->pushNamed(
            QStringLiteral("/otp"), {{QStringLiteral("phone"), SignIn::withoutPlus(fullNumber)},
                                     {QStringLiteral("otpPhone"), SignIn::withoutPlus(destination)},
                                     {QStringLiteral("rememberMe"), m_rememberMe}});
    } else if (auth->errorMessage()) {
        toasts()->showError(*auth->errorMessage());
    }
}

// Values are copied before the await, so the shared helper does not depend on this object. Any
// outcome other than SignedIn falls back to the password form.
QCoro::Task<void> LoginScreenState::handleBiometricLogin()
{
    QPointer<LoginScreenState> self(this);
    const QPointer<QObject> page(this);
    const QPointer<AuthProvider> auth(m_auth);
    const bool rememberMe = m_rememberMe;
    const StorageService storage = context()->storage();
    const QPointer<ToastHub> toasts = this->toasts();
    const SignIn::BiometricSignIn outcome =
        co_await SignIn::signInWithBiometrics(storage, page, auth, toasts, rememberMe);
    if (!self)
        co_return;
    if (outcome == SignIn::BiometricSignIn::SignedIn) {
        rootNavigator()->pushReplacementNamed(QStringLiteral("/home"));
        co_return;
    }
    // Whatever stopped it, the password form is the way on.
    set(m_showPasswordForm, true);
}

// Closes the app only on an explicit yes, and only if the page still exists.
QCoro::Task<void> LoginScreenState::askToExit()
{
    QPointer<LoginScreenState> self(this);
    DialogHost &host = *dialogs();
    const std::optional<bool> exit = co_await ExitConfirmDialog::show(host);
    if (self && exit == true)
        Platform::lifecycle().closeApplication();
}
