/*
 * Runs the OTP page and the optional offer to switch on biometric sign-in after an OTP login.
 * OtpScreenState keeps six single-digit boxes, a once-a-second resend countdown driven by a
 * replaceable TickSource, and the phone numbers read from the route argument. After a good code,
 * an OtpBiometricOffer may open as a dialog, and the page waits on the dialog host's answered
 * signal before going to "/home". When OTP detection is on and notification access is granted,
 * WhatsApp notifications are scanned for a six-digit code that fills the boxes.
 */
#include "screens/signin/otp_screen.h"

#include "app/root_navigator.h"
#include "platform/local_auth.h"
#include "platform/notification_listener.h"
#include "platform/platform.h"
#include "providers/auth_provider.h"
#include "screens/signin/sign_in_common.h"
#include "services/storage_service.h"
#include "utils/completion.h"
#include "utils/dialog_host.h"
#include "utils/tick_source.h"
#include "utils/toast_hub.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QJSValue>
#include <QRegularExpression>

#include <chrono>
#include "utils/log.h"

// Keeps copies of what the offer needs. The dialog id is set after the dialog opens, and
// m_verifying blocks taps while a password check runs.
OtpBiometricOffer::OtpBiometricOffer(QString username, bool rememberMe, AuthProvider *auth, DialogHost *dialogs,
                                     ToastHub *toasts, StorageService storage, QObject *parent)
    : QObject(parent), m_username(std::move(username)), m_rememberMe(rememberMe), m_auth(auth), m_dialogs(dialogs),
      m_toasts(toasts), m_storage(std::move(storage))
{
}

// Scans the dialog host's rows for this offer's id, so a dialog closed by the back key or by the
// page reads as gone.
bool OtpBiometricOffer::isShown() const
{
    const DialogHost &host = *m_dialogs;
    for (int row = 0; row < host.rowCount(); ++row) {
        if (host.data(host.index(row), DialogHost::DialogIdRole).toInt() == m_dialogId)
            return true;
    }
    return false;
}

// Taps are ignored while a check is running, so at most one login is in flight.
void OtpBiometricOffer::enable(const QString &password)
{
    if (!m_verifying)
        handleEnable(password);
}

void OtpBiometricOffer::skip()
{
    if (!m_verifying)
        m_dialogs->dismiss(m_dialogId);
}

// Checks the password by signing in again with the known username. Only a success switches
// biometrics on, saves the credentials and answers the dialog with true. If the dialog closed
// during the check, nothing more happens.
QCoro::Task<void> OtpBiometricOffer::handleEnable(QString password)
{
    QPointer<OtpBiometricOffer> self(this);
    const StorageService storage = m_storage;
    const QPointer<ToastHub> toasts = m_toasts; // the success is told even once the offer is gone
    const QString username = m_username;
    // The same trimmed text is both checked and saved.
    const QString typed = password.trimmed();
    if (typed.isEmpty()) {
        toasts->showError(QStringLiteral("Password cannot be empty"));
        co_return;
    }
    m_verifying = true;
    emit changed();
    QPointer<AuthProvider> auth(m_auth);
    const bool ok = co_await auth->login(m_username, typed, m_rememberMe);
    // Stops silently if the offer, the provider or the dialog went away during the check.
    if (!self || !auth || !isShown())
        co_return;
    m_verifying = false;
    emit changed();
    if (!ok) {
        toasts->showError(auth->errorMessage().value_or(QStringLiteral("Invalid password. Please try again.")));
        co_return;
    }
    co_await storage.setBiometricEnabled(true);
    co_await storage.saveCredentials(username, typed);
    if (toasts)
        toasts->showSuccess(QStringLiteral("Biometric authentication enabled successfully!"));
    // The answer closes the dialog and wakes the page's wait. It is skipped if the offer was
    // deleted during the writes.
    if (self)
        m_dialogs->answer(m_dialogId, true);
}

// Starts with six empty boxes and a timer tick source owned by the page.
OtpScreenState::OtpScreenState(QObject *parent) : ScreenState(parent), m_ticks(new TimerTickSource(this))
{
    for (int i = 0; i < boxCount; ++i)
        m_digits << QString();
    connect(m_ticks, &TickSource::tick, this, &OtpScreenState::tick);
}

void OtpScreenState::contextReady()
{
    m_auth = auth();
    connect(m_auth, &AuthProvider::changed, this, &OtpScreenState::authChanged);
}

// The connection is cut first, so this dismiss cannot complete the wait held in
// promptEnableBiometricsOnOtpLogin. m_offerDialogId is -1 whenever no offer is open.
OtpScreenState::~OtpScreenState()
{
    // A page that goes under an open offer takes the offer's dialog with it.
    if (m_offerDialogId >= 0) {
        disconnect(m_offerConnection);
        dialogs()->dismiss(m_offerDialogId);
    }
}

bool OtpScreenState::isLoading() const
{
    return m_auth->isLoading();
}

// Deletes the old source, so any tick it had pending is lost. A countdown that was running
// restarts on the new source at 1000 ms.
void OtpScreenState::setTickSource(TickSource *ticks)
{
    const bool running = m_ticks->isActive();
    delete m_ticks;
    m_ticks = ticks;
    m_ticks->setParent(this);
    connect(m_ticks, &TickSource::tick, this, &OtpScreenState::tick);
    if (running)
        m_ticks->start(1000);
}

void OtpScreenState::setArgument(const QVariant &argument)
{
    // A map or a text from QML comes wrapped as a script value.
    m_argument = argument.metaType() == QMetaType::fromType<QJSValue>()
        ? argument.value<QJSValue>().toVariant()
        : argument;
    readArgument();
}

// A map gives phone, otpPhone (defaulting to phone) and rememberMe (defaulting to true). A bare
// text sets both numbers. Anything else leaves the state untouched and emits nothing. Plus signs
// are stripped in every accepted case.
void OtpScreenState::readArgument()
{
    const QVariant &argument = m_argument;
    if (argument.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = argument.toMap();
        const QVariant phone = map.value(QStringLiteral("phone"));
        const QVariant otpPhone = map.value(QStringLiteral("otpPhone"), phone);
        m_phone = SignIn::withoutPlus(phone.isValid() && !phone.isNull() ? phone.toString() : QString());
        m_otpPhone = SignIn::withoutPlus(otpPhone.isValid() && !otpPhone.isNull() ? otpPhone.toString() : QString());
        const QVariant remember = map.value(QStringLiteral("rememberMe"));
        m_rememberMe = remember.isValid() && !remember.isNull() ? remember.toBool() : true;
    } else if (argument.typeId() == QMetaType::QString) {
        m_phone = SignIn::withoutPlus(argument.toString());
        m_otpPhone = m_phone;
    } else {
        return;
    }
    emit changed();
}

// The stored number has no plus, so one is normally added here, e.g. "15550100" shows as
// "+15550100".
QString OtpScreenState::heading() const
{
    const QString destination = m_otpPhone.startsWith(QLatin1Char('+')) ? m_otpPhone
                                                                      : QLatin1Char('+') + m_otpPhone;
    return QStringLiteral("Enter the 6-digit code sent to\n") + destination + QStringLiteral(" via WhatsApp");
}

// Watching the lifecycle lets a return to the app check notification access again.
void OtpScreenState::started()
{
    connect(&Platform::lifecycle(), &AppLifecycle::stateChanged, this, &OtpScreenState::lifecycleChanged);
    startResendTimer();
}

void OtpScreenState::afterFirstFrame()
{
    initNotificationListener();
    checkBiometricStatus();
}

void OtpScreenState::lifecycleChanged(AppLifecycle::State state)
{
    if (state == AppLifecycle::State::Resumed)
        checkPermissionOnResume();
}

// Stopping and restarting the ticks makes a resend begin a full wait of resendWaitSeconds.
void OtpScreenState::startResendTimer()
{
    m_resendSeconds = resendWaitSeconds;
    m_canResend = false;
    m_ticks->stop();
    emit changed();
    m_ticks->start(1000);
}

// Counts down to 0, then one more tick enables resend and stops. With a wait of 30, resend opens
// on the 31st tick.
void OtpScreenState::tick()
{
    if (m_resendSeconds > 0) {
        --m_resendSeconds;
    } else {
        m_canResend = true;
        m_ticks->stop();
    }
    emit changed();
}

// Keeps only the first ASCII digit, so a pasted "a12" stores "1", and a text with no digit clears
// the box. It returns what was kept so the field can show it. An out-of-range box returns empty
// and changes nothing.
QString OtpScreenState::setDigit(int box, const QString &text)
{
    if (box < 0 || box >= boxCount)
        return {};
    QString kept;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            kept = c;
            break;
        }
    }
    if (kept != m_digits.at(box)) {
        m_digits[box] = kept;
        emit digitsChanged();
    }
    return kept;
}

// Returns -2 once getOtp() has all six characters. Otherwise it moves to the next box after a
// digit or the previous box after a clear. It returns -1 for the last box filled, the first box
// cleared, or a bad index.
int OtpScreenState::focusAfterChange(int box) const
{
    if (box < 0 || box >= boxCount)
        return -1;
    if (getOtp().size() == boxCount)
        return -2;
    if (!m_digits.at(box).isEmpty() && box < boxCount - 1)
        return box + 1;
    if (m_digits.at(box).isEmpty() && box > 0)
        return box - 1;
    return -1;
}

void OtpScreenState::verify()
{
    handleVerify();
}

// Ignored while the countdown is still running.
void OtpScreenState::resend()
{
    if (m_canResend)
        handleResend();
}

void OtpScreenState::biometricLogin()
{
    handleBiometricLogin();
}

// After a good code, the page reads device support and the stored switch; the offer shows only
// when the device is supported and the switch is off. Navigation to "/home" waits for the offer to
// close.
QCoro::Task<void> OtpScreenState::handleVerify()
{
    QPointer<OtpScreenState> self(this);
    const QString code = getOtp();
    if (code.size() < boxCount) {
        toasts()->showError(QStringLiteral("Please enter the complete 6-digit OTP"));
        co_return;
    }
    QPointer<AuthProvider> auth(m_auth);
    // Arguments of an awaited call are plain locals: GCC 12 can destroy a temporary made in
    // a co_await expression twice.
    const QString phone = SignIn::withoutPlus(m_phone);
    const bool ok = co_await auth->verifyOtp(phone, code, m_rememberMe);
    if (!self)
        co_return;
    if (!ok) {
        if (auth->errorMessage())
            toasts()->showError(*auth->errorMessage());
        co_return;
    }
    const StorageService storage = context()->storage();
    const bool supported = co_await Platform::localAuth().isDeviceSupported();
    const bool enabled = co_await storage.isBiometricEnabled();
    if (supported && !enabled && self) {
        QString username;
        if (auth->user() && auth->user()->username)
            username = *auth->user()->username;
        co_await promptEnableBiometricsOnOtpLogin(username);
    }
    if (self)
        rootNavigator()->pushReplacementNamed(QStringLiteral("/home"));
}

// Without a username there is nothing to re-check, so no offer is shown. The offer is a child of
// the page. The wait ends on any answer that carries this id, whatever its value, and the offer is
// then deleted.
QCoro::Task<void> OtpScreenState::promptEnableBiometricsOnOtpLogin(QString username)
{
    if (username.isEmpty())
        co_return;
    QPointer<OtpBiometricOffer> offer = new OtpBiometricOffer(username, m_rememberMe, m_auth, dialogs(),
                                                           toasts(), context()->storage(), this);
    DialogHost &host = *dialogs();
    // Not closed by a tap outside: only SKIP, a successful ENABLE or the back key close it.
    const int id = host.open(QStringLiteral("OtpBiometricDialog"),
                             {{QStringLiteral("offer"), QVariant::fromValue<QObject *>(offer.data())}}, false);
    // The id is passed on after opening because the offer's isShown, skip and answer calls all
    // need it.
    offer->setDialogId(id);
    Completion<bool> closed;
    m_offerDialogId = id;
    m_offerConnection = connect(&host, &DialogHost::answered, this, [id, closed](int dialogId, const QVariant &) mutable {
        if (dialogId == id)
            closed.complete(true);
    });
    co_await closed;
    // Resumed only while this page lives (its destructor cuts the connection first).
    disconnect(m_offerConnection);
    m_offerDialogId = -1;
    if (offer)
        offer->deleteLater();
}

// Sends m_phone, which is stored without a plus. The countdown restarts whether the request worked
// or not.
QCoro::Task<void> OtpScreenState::handleResend()
{
    QPointer<OtpScreenState> self(this);
    QPointer<AuthProvider> auth(m_auth);
    const bool ok = co_await auth->requestOtp(m_phone);
    if (!self)
        co_return;
    if (ok)
        toasts()->showSuccess(auth->otpMessage().value_or(QStringLiteral("OTP resent successfully!")));
    else if (auth->errorMessage())
        toasts()->showError(*auth->errorMessage());
    startResendTimer();
}

// Any outcome other than SignedIn leaves the page as it is.
QCoro::Task<void> OtpScreenState::handleBiometricLogin()
{
    QPointer<OtpScreenState> self(this);
    const QPointer<QObject> page(this);
    const QPointer<AuthProvider> auth(m_auth);
    const bool rememberMe = m_rememberMe;
    const StorageService storage = context()->storage();
    const QPointer<ToastHub> toasts = this->toasts();
    const SignIn::BiometricSignIn outcome =
        co_await SignIn::signInWithBiometrics(storage, page, auth, toasts, rememberMe);
    if (self && outcome == SignIn::BiometricSignIn::SignedIn)
        rootNavigator()->pushReplacementNamed(QStringLiteral("/home"));
}

// Only fills the two flags; this page has no automatic prompt.
QCoro::Task<void> OtpScreenState::checkBiometricStatus()
{
    QPointer<OtpScreenState> self(this);
    const StorageService storage = context()->storage();
    const SignIn::BiometricStatus status = co_await SignIn::readBiometricStatus(storage);
    if (!self)
        co_return;
    m_canUseBiometrics = status.canUse;
    m_isBiometricEnabled = status.enabled;
    emit changed();
}

// Listening needs both the stored switch and the notification permission; if either is missing,
// the code has to be typed.
QCoro::Task<void> OtpScreenState::initNotificationListener()
{
    QPointer<OtpScreenState> self(this);
    const StorageService storage = context()->storage();
    if (!co_await storage.isOtpDetectionEnabled() || !self)
        co_return;
    if (co_await Platform::notificationListener().isPermissionGranted() && self)
        listenToNotifications();
}

// Checks again on each resume, so access granted while the app was away takes effect after
// resumeListenDelayMs. The new subscription replaces any earlier one.
QCoro::Task<void> OtpScreenState::checkPermissionOnResume()
{
    QPointer<OtpScreenState> self(this);
    const StorageService storage = context()->storage();
    if (!co_await storage.isOtpDetectionEnabled() || !self)
        co_return;
    if (!co_await Platform::notificationListener().isPermissionGranted() || !self)
        co_return;
    co_await QCoro::sleepFor(std::chrono::milliseconds(resumeListenDelayMs));
    if (self)
        listenToNotifications();
}

void OtpScreenState::listenToNotifications()
{
    // A subscription with no stream carries the error text, which is logged and otherwise ignored.
    NotificationSubscription subscription = Platform::notificationListener().subscribe();
    if (!subscription.stream) {
        qCWarning(lcScreens).noquote() << QStringLiteral("Error subscribing to notificationsStream: ") + subscription.error;
        return;
    }
    // One subscription at a time: the new one replaces the last.
    m_notifications = std::move(subscription.stream);
    connect(m_notifications.get(), &NotificationStream::received, this, &OtpScreenState::notificationReceived);
}

// A match overwrites all six boxes at once with a single digitsChanged; other notifications are
// ignored.
void OtpScreenState::notificationReceived(const IncomingNotification &notification)
{
    const auto code = codeFromNotification(notification);
    if (!code)
        return;
    for (int i = 0; i < boxCount; ++i)
        m_digits[i] = code->at(i);
    emit digitsChanged();
}

// Only the two WhatsApp package names count. The pattern takes the first run of exactly six digits
// with no digit on either side, searched in the title and text joined by a newline. For example,
// "Code 123456" gives "123456", but "1234567" gives nothing.
std::optional<QString> OtpScreenState::codeFromNotification(const IncomingNotification &notification)
{
    static const QStringList whatsApp{QStringLiteral("com.whatsapp"), QStringLiteral("com.whatsapp.w4b")};
    if (!whatsApp.contains(notification.packageName))
        return std::nullopt;
    static const QRegularExpression sixDigits(QStringLiteral("(?<!\\d)(\\d{6})(?!\\d)"));
    const QRegularExpressionMatch match = sixDigits.match(notification.title + QLatin1Char('\n') + notification.text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}
