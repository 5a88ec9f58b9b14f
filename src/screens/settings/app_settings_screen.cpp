/*
 * Backs the app settings page and the password check that its biometrics switch needs. On start,
 * loadSettings reads device support, the stored biometric and OTP flags, notification access and
 * the printer settings, then fills the page with a single change. The biometric and OTP switches
 * show the new value first, await the storage write, and put the old value back when the write
 * fails. Toasts go through a ToastHub pointer taken up front, so they still show after the page
 * closes. Enabling biometrics opens a ConfirmPasswordDialog, whose PasswordCheck signs in with the
 * typed password and answers the dialog with it.
 */
#include "screens/settings/app_settings_screen.h"

#include "app/page_stack.h"
#include "app/root_navigator.h"
#include "platform/local_auth.h"
#include "platform/notification_listener.h"
#include "platform/platform.h"
#include "platform/settings_channel.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "screens/settings/setting_writes.h"
#include "services/printing/printer_settings.h"
#include "services/storage_service.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

#include <QDebug>
#include "utils/log.h"

// ---- the password check ----------------------------------------------------------------------

PasswordCheck::PasswordCheck(QString username, AuthProvider *auth, DialogHost *dialogs, ToastHub *toasts,
                             QObject *parent)
    : QObject(parent), m_username(std::move(username)), m_auth(auth), m_dialogs(dialogs), m_toasts(toasts)
{
}

// A call made while a sign-in is running is ignored.
void PasswordCheck::verify(const QString &password)
{
    if (!m_verifying)
        Tasks::detach(runVerify(password), "the password check");
}

// The password is trimmed before both the empty test and the sign-in, so "  abc " signs in as
// "abc", and that trimmed text is what the dialog returns. A failed sign-in leaves the dialog open
// and toasts the provider's error, or a default message.
QCoro::Task<void> PasswordCheck::runVerify(QString password)
{
    QPointer<PasswordCheck> self(this);
    const QString typed = password.trimmed();
    if (typed.isEmpty()) {
        m_toasts->showError(QStringLiteral("Password cannot be empty"));
        co_return;
    }
    if (!m_auth)
        co_return;
    QPointer<AuthProvider> auth = m_auth;
    m_verifying = true;
    emit changed();
    // A full password sign-in of that agent, kept signed in.
    const bool ok = co_await auth->login(m_username, typed, true);
    // Nothing more happens if the check or the provider was destroyed during the sign-in.
    if (!self || !auth)
        co_return;
    m_verifying = false;
    emit changed();
    if (ok) {
        if (m_dialogs)
            m_dialogs->answer(m_dialogId, typed);
        co_return;
    }
    if (m_toasts)
        m_toasts->showError(auth->errorMessage().value_or(QStringLiteral("Invalid password. Please try again.")));
}

// ---- the page --------------------------------------------------------------------------------

AppSettingsScreenState::AppSettingsScreenState(QObject *parent)
    : ScreenState(parent), m_printer(new PrinterSectionState(this))
{
}

AppSettingsScreenState::~AppSettingsScreenState() = default;

// The printer section gets storage and the toast hub here, before started loads into it. Theme and
// pull-to-refresh changes are forwarded as displayChanged because darkTheme and forcePullToRefresh
// read the providers directly.
void AppSettingsScreenState::contextReady()
{
    m_printer->setPageParts(context()->storage(), toasts());
    connect(theme(), &ThemeProvider::changed, this, &AppSettingsScreenState::displayChanged);
    connect(appData(), &AppDataProvider::pullToRefreshChanged, this, &AppSettingsScreenState::displayChanged);
}

void AppSettingsScreenState::started()
{
    Tasks::detach(loadSettings(), "loading the app settings");
}

bool AppSettingsScreenState::darkTheme() const
{
    return theme() && theme()->themeMode() == ThemeProvider::ThemeMode::Dark;
}

bool AppSettingsScreenState::forcePullToRefresh() const
{
    return appData() && appData()->forcePullToRefresh();
}

QCoro::Task<void> AppSettingsScreenState::loadSettings()
{
    QPointer<AppSettingsScreenState> self(this);
    const StorageService storage = context()->storage();
    // The reads run one after another, and all of them finish before any member is set. The page
    // then changes once, and only if it still exists.
    const bool supported = co_await Platform::localAuth().isDeviceSupported();
    const bool biometric = co_await storage.isBiometricEnabled();
    const bool otp = co_await storage.isOtpDetectionEnabled();
    // A platform that cannot say counts as no access; the rest still loads.
    const NotificationAccess access = co_await Platform::notificationListener().queryAccess();
    const PrinterSettings printer = co_await PrinterSettings::load(storage);
    if (!self)
        co_return;
    m_isBiometricSupported = supported;
    m_isBiometricEnabled = biometric;
    m_isOtpDetectionEnabled = otp;
    m_hasNotificationPermission = !access.failed() && access.granted;
    m_loaded = true;
    m_printer->apply(printer);
    emit changed();
}

// ---- biometrics -------------------------------------------------------------------------------

void AppSettingsScreenState::toggleBiometrics(bool value)
{
    Tasks::detach(runToggleBiometrics(value), "switching biometric sign-in");
}

// Turning off stores false and then clears the saved credentials. Turning on needs device support,
// a username and a verified password, then stores the flag and saves the credentials. If saving
// fails, it clears them and turns the flag off again.
QCoro::Task<void> AppSettingsScreenState::runToggleBiometrics(bool value)
{
    // Told even once the page has closed.
    const QPointer<ToastHub> hub = toasts();
    QPointer<AppSettingsScreenState> self(this);
    const StorageService storage = context()->storage();
    if (!value) {
        const StorageStatus flag = co_await storeBiometric(false);
        // The agent asked for the saved password to go: it goes even when the flag stays.
        co_await storage.clearSavedCredentials();
        SettingWrites::report(hub, flag, QStringLiteral("Biometric authentication disabled."));
        co_return;
    }
    // This uses the support value read by loadSettings; it is not asked of the device again.
    if (!m_isBiometricSupported) {
        hub->showError(QStringLiteral("Local authentication/biometrics not supported on this device."));
        co_return;
    }
    const auto &user = auth()->user();
    const QString username = user && user->username ? *user->username : QString();
    if (username.isEmpty()) {
        hub->showError(QStringLiteral("Please log in with password first to enable biometrics."));
        co_return;
    }
    const std::optional<QString> password = co_await promptPasswordVerification(username);
    if (!self)
        co_return;
    // A cancelled or empty answer leaves the switch off, and nothing is written.
    if (!password || password->isEmpty()) {
        m_isBiometricEnabled = false;
        emit changed();
        co_return;
    }
    const StorageStatus flag = co_await storeBiometric(true);
    // storeBiometric has already put the switch back, so only the failure is reported.
    if (!flag) {
        SettingWrites::report(hub, flag, QString());
        co_return;
    }
    const StorageStatus saved = co_await storage.saveCredentials(username, *password);
    if (!saved) {
        // A biometric sign-in without its credentials cannot work: nothing of it stays.
        co_await storage.clearSavedCredentials();
        const StorageStatus off = co_await storage.setBiometricEnabled(false);
        if (self) {
            // If turning the flag off also failed, storage still holds true, so the switch shows
            // on: off.ok() false gives m_isBiometricEnabled true.
            m_isBiometricEnabled = !off.ok();
            emit changed();
        }
    }
    // The outcome reported is that of saving the credentials, not of the flag.
    SettingWrites::report(hub, saved, QStringLiteral("Biometric authentication enabled successfully!"));
}

// The switch shows `value` before the write, and a failed write flips it to `!value`. The status
// is returned so callers can stop or roll back further steps. The rollback is skipped if the page
// is gone.
QCoro::Task<StorageStatus> AppSettingsScreenState::storeBiometric(bool value)
{
    QPointer<AppSettingsScreenState> self(this);
    const StorageService storage = context()->storage();
    m_isBiometricEnabled = value;
    emit changed();
    const StorageStatus status = co_await storage.setBiometricEnabled(value);
    // Not stored: the lock goes by what storage holds, and so does the switch.
    if (!status.ok() && self) {
        m_isBiometricEnabled = !value;
        emit changed();
    }
    co_return status;
}

// A PasswordCheck, with the page as its parent, is handed to the dialog as its "check" property.
// An invalid answer, as from CANCEL or the back key, gives nothing, and so does a page that closed
// meanwhile. Otherwise the answer is the verified password.
QCoro::Task<std::optional<QString>> AppSettingsScreenState::promptPasswordVerification(QString username)
{
    QPointer<AppSettingsScreenState> self(this);
    DialogHost *host = dialogs();
    QPointer<PasswordCheck> check = new PasswordCheck(username, auth(), host, toasts(), this);
    const QVariantMap properties{{QStringLiteral("check"), QVariant::fromValue<QObject *>(check.data())}};
    // A tap outside does not close it; CANCEL and the back key do.
    QCoro::Task<QVariant> shown = host->show(QStringLiteral("ConfirmPasswordDialog"), properties, false, true);
    // The id is read right after show and before the first await, so the check has it before the
    // agent can confirm.
    check->setDialogId(host->topDialogId());
    const QVariant answer = co_await std::move(shown);
    // The check can already be gone, because it dies with the page.
    if (check)
        check->deleteLater();
    if (!self || !answer.isValid())
        co_return std::nullopt;
    co_return std::optional<QString>(answer.toString());
}

// ---- OTP autofill ------------------------------------------------------------------------------

void AppSettingsScreenState::toggleOtpDetection(bool value)
{
    Tasks::detach(runToggleOtpDetection(value), "switching OTP autofill");
}

// Uses the page's own toasts(); every caller here has first checked that the page still exists.
void AppSettingsScreenState::otpFailed(const QString &error)
{
    qCWarning(lcScreens).noquote() << "Error toggling OTP detection: " + error;
    toasts()->showError(QStringLiteral("Could not change notification settings: ") + error);
}

// Turning off clears the switch and stores false. Turning on asks for notification access. A
// failed query reports the error and leaves the switch unchanged. Granted access turns the switch
// on and stores it. Otherwise the permission dialog shows and access is asked for again.
QCoro::Task<void> AppSettingsScreenState::runToggleOtpDetection(bool value)
{
    // Told even once the page has closed.
    const QPointer<ToastHub> hub = toasts();
    QPointer<AppSettingsScreenState> self(this);
    const StorageService storage = context()->storage();
    const bool before = m_isOtpDetectionEnabled;
    // A write that failed leaves the switch as it was.
    auto stored = [self, before](const StorageStatus &status) {
        if (status.ok() || !self)
            return status.ok();
        self->m_isOtpDetectionEnabled = before;
        emit self->changed();
        self->otpFailed(status.error);
        return false;
    };
    if (!value) {
        m_isOtpDetectionEnabled = false;
        emit changed();
        const StorageStatus status = co_await storage.setOtpDetectionEnabled(false);
        if (stored(status) && hub)
            hub->showSuccess(QStringLiteral("Auto OTP Autofill disabled."));
        co_return;
    }
    NotificationListener &listener = Platform::notificationListener();
    const NotificationAccess access = co_await listener.queryAccess();
    if (!self)
        co_return;
    if (access.failed()) {
        otpFailed(access.error);
        co_return;
    }
    if (access.granted) {
        m_hasNotificationPermission = true;
        m_isOtpDetectionEnabled = true;
        emit changed();
        const StorageStatus status = co_await storage.setOtpDetectionEnabled(true);
        if (stored(status) && hub)
            hub->showSuccess(QStringLiteral("Auto OTP Autofill enabled!"));
        co_return;
    }
    co_await showPermissionDialog();
    if (!self)
        co_return;
    // Asked again at once, not when the agent comes back from the system page.
    const NotificationAccess again = co_await listener.queryAccess();
    if (!self)
        co_return;
    if (again.failed()) {
        otpFailed(again.error);
        co_return;
    }
    // The switch follows the second answer, so a refusal turns it off and stores false. No success
    // toast shows on this path.
    m_hasNotificationPermission = again.granted;
    m_isOtpDetectionEnabled = again.granted;
    emit changed();
    const StorageStatus status = co_await storage.setOtpDetectionEnabled(again.granted);
    stored(status);
}

QCoro::Task<void> AppSettingsScreenState::showPermissionDialog()
{
    // The context outlives the page, which may close while the dialog shows.
    ScreenContext *context = this->context();
    const QVariant answer = co_await dialogs()->show(QStringLiteral("NotificationPermissionDialog"));
    // Only an "enable" answer opens the system notification settings; any other answer, closing
    // the dialog included, does nothing more.
    if (answer.toString() != QLatin1String("enable"))
        co_return;
    const QString error = co_await context->settingsChannel()->invoke(SettingsChannel::openNotificationSettings);
    // A failed launch is only logged; the caller still queries access afterwards.
    if (!error.isEmpty())
        qCWarning(lcScreens).noquote() << "Error launching settings: " + error;
}

// ---- display and gestures ----------------------------------------------------------------------

void AppSettingsScreenState::toggleTheme()
{
    Tasks::detach(runToggleTheme(), "switching the theme");
}

QCoro::Task<void> AppSettingsScreenState::runToggleTheme()
{
    // Told even once the page has closed.
    const QPointer<ToastHub> hub = toasts();
    // Whatever the switch reports: the theme flips, and flips back when it was not stored.
    const StorageStatus status = co_await theme()->toggleThemeIfStored();
    // An empty success text is passed, so only the status itself is reported.
    SettingWrites::report(hub, status, QString());
}

void AppSettingsScreenState::setForcePullToRefresh(bool value)
{
    Tasks::detach(runSetForcePullToRefresh(value), "storing the pull-to-refresh setting");
}

QCoro::Task<void> AppSettingsScreenState::runSetForcePullToRefresh(bool value)
{
    // Told even once the page has closed.
    const QPointer<ToastHub> hub = toasts();
    const StorageStatus status = co_await appData()->setForcePullToRefresh(value);
    // The success text depends on the direction: enabling and disabling each get their own.
    SettingWrites::report(hub, status,
                          value ? QStringLiteral("Pull-to-refresh forcefully enabled!")
                                : QStringLiteral("Pull-to-refresh settings updated."));
}

void AppSettingsScreenState::openPermissionsManager()
{
    // The page's own navigator is preferred over the root one; with neither, nothing is pushed.
    PageStack *stack = navigator();
    if (!stack)
        stack = rootNavigator();
    if (stack)
        stack->push(QStringLiteral("AppPermissionsScreen"));
}
