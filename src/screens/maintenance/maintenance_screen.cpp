/*
 * Drives the maintenance page. recheck sends a probe, and classify reduces the reply to one of
 * three outcomes. showOutcome toasts that outcome, and when the service is back a sign-in check
 * picks the next route. openSupportChat builds a click-to-chat address from the support number and
 * a fixed message, then asks the platform launcher to open it. Each action has its own OneShot
 * gate, so repeated taps start a single run. Both actions capture the toast hub, and recheck also
 * the navigator, in QPointers before waiting, because the page may be replaced meanwhile.
 */
#include "screens/maintenance/maintenance_screen.h"

#include "app/root_navigator.h"
#include "config/app_config.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "providers/auth_provider.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "utils/toast_hub.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>

#include <exception>
#include "utils/log.h"

namespace {
MaintenanceScreenState::LoginCheck &loginCheck()
{
    // This is a function-local static, so one override is shared by every instance for the whole
    // process. While it is empty, the context's AuthProvider is asked.
    static MaintenanceScreenState::LoginCheck check;
    return check;
}

void toast(ToastHub *hub, const QString &message, QRgb background, Toast::Length length)
{
    // The hub is passed from a QPointer, which reads null once the hub is gone; the toast is then
    // dropped.
    if (!hub)
        return;
    Toast t;
    t.message = message;
    t.background = QColor::fromRgba(background);
    t.textColor = Qt::white;
    t.length = length;
    hub->show(t);
}

const QString noAnswerText = QStringLiteral("Failed to connect to server. Please verify your connection.");
// The platform's own toast colours: a dark grey pill with white text.
constexpr QRgb defaultToastColour = 0xFF323232;
} // namespace

MaintenanceScreenState::MaintenanceScreenState(QObject *parent) : ScreenState(parent) {}

void MaintenanceScreenState::setLoginCheck(LoginCheck check)
{
    loginCheck() = std::move(check);
}

QCoro::Task<bool> MaintenanceScreenState::checkLoginStatus()
{
    if (loginCheck())
        co_return co_await loginCheck()();
    co_return co_await auth()->checkLoginStatus();
}

MaintenanceScreenState::Outcome MaintenanceScreenState::classify(const ApiReply &reply)
{
    // A request held back never reached the server either.
    if (reply.gotNoAnswer() || reply.failure() == ApiReply::Failure::NotSent)
        return Outcome::NoAnswer;
    // This is checked before success, so a maintenance failure is never taken as back online.
    if (reply.failure() == ApiReply::Failure::Maintenance)
        return Outcome::StillOff;
    if (reply.success())
        return Outcome::BackOnline;
    // The reply's own words decide, whatever the status: a 200 that says "disabled" is still
    // off, a 401 that says only "Unauthorized" is the service answering.
    const QString message = reply.message().value_or(QString());
    static const QLatin1String stillOffWords[] = {QLatin1String("disabled"), QLatin1String("403"),
                                                  QLatin1String("401"), QLatin1String("maintenance")};
    // Each word is a case-insensitive substring test. A missing message reads as empty and matches
    // nothing, so an unsuccessful reply without text counts as back online. A reply saying "Access
    // denied (403)" counts as still off.
    for (const QLatin1String word : stillOffWords) {
        if (message.contains(word, Qt::CaseInsensitive))
            return Outcome::StillOff;
    }
    return Outcome::BackOnline;
}

void MaintenanceScreenState::showOutcome(ToastHub *toasts, Outcome outcome)
{
    switch (outcome) {
    case Outcome::NoAnswer:
        toast(toasts, noAnswerText, 0xFFF44336, Toast::Length::Short);
        break;
    case Outcome::StillOff:
        toast(toasts, QStringLiteral("Maintenance is still in progress. Please check again later."), 0xFFFF9800,
              Toast::Length::Short);
        break;
    case Outcome::BackOnline:
        toast(toasts, QStringLiteral("System is back online! Welcome back."), 0xFF4CAF50, Toast::Length::Short);
        break;
    }
}

void MaintenanceScreenState::checkSystemStatus()
{
    recheck();
}

QCoro::Task<void> MaintenanceScreenState::recheck()
{
    // begin() refuses while a re-check runs or shortly after one has ended, so a second tap
    // returns without emitting anything.
    if (!m_check.begin())
        co_return;
    emit changed();
    QPointer<MaintenanceScreenState> self(this);
    // The root navigator outlives the page, which a diversion may replace mid-check.
    QPointer<RootNavigator> navigator(rootNavigator());
    QPointer<ToastHub> toasts(context()->toasts());
    try {
        ApiRequest probe = Endpoints::maintenanceProbe();
        // An exception thrown by the send or by the login check lands in the catch below. It shows
        // the no-answer toast only if the page still exists.
        const ApiReply reply = co_await context()->api()->send(std::move(probe));
        const Outcome outcome = classify(reply);
        if (!self) {
            // A maintenance reply makes the client open a fresh maintenance page in place of
            // this one; the agent still learns what the re-check found.
            if (outcome == Outcome::StillOff && navigator
                && navigator->currentRoute() == QLatin1String("/maintenance"))
                showOutcome(toasts, outcome);
            co_return;
        }
        showOutcome(toasts, outcome);
        // Only a back-online outcome moves on: the page is replaced by /home when a sign-in is
        // stored, otherwise by /login.
        if (outcome == Outcome::BackOnline) {
            const bool signedIn = co_await checkLoginStatus();
            if (!self || !navigator)
                co_return;
            navigator->pushReplacementNamed(signedIn ? QStringLiteral("/home") : QStringLiteral("/login"));
        }
    } catch (const std::exception &e) {
        qCDebug(lcScreens).noquote() << "DEBUG: Maintenance re-check failed:" << e.what();
        if (self)
            showOutcome(toasts, Outcome::NoAnswer);
    }
    // The gate is closed only on a live page; a destroyed page takes its gate with it.
    if (self) {
        m_check.end();
        emit changed();
    }
}

QString MaintenanceScreenState::supportNumber() const
{
    // Falls back to AppConfig when the client has not been given a number.
    return context()->api()->supportNumber().value_or(AppConfig::supportNumber());
}

QString MaintenanceScreenState::supportMessage()
{
    return QStringLiteral("Hello Tovix Support, I am trying to access the app but noticed it is temporarily "
                          "offline for maintenance. Is there an estimated time for restoration?");
}

QString MaintenanceScreenState::whatsAppAddress(const QString &number)
{
    // A URI component: everything but letters, digits and -_.!~*'() is escaped, a space as %20.
    const QByteArray text = QUrl::toPercentEncoding(supportMessage(), QByteArrayLiteral("!*'()"));
    // For example, "time for restoration?" becomes "time%20for%20restoration%3F". The number is
    // inserted unencoded between the base address and the query.
    return AppConfig::whatsAppChatUrl() + QLatin1Char('/') + number + QStringLiteral("?text=")
        + QString::fromLatin1(text);
}

void MaintenanceScreenState::launchWhatsAppSupport()
{
    openSupportChat();
}

QCoro::Task<void> MaintenanceScreenState::openSupportChat()
{
    if (!m_support.begin())
        co_return;
    // Nothing of this object but its gate is used after a wait: the page may close meanwhile.
    QPointer<MaintenanceScreenState> self(this);
    // Read before any wait, so the toasts below can still name the number after the page has gone.
    const QString number = supportNumber();
    QPointer<ToastHub> toasts(context()->toasts());
    const QUrl address(whatsAppAddress(number), QUrl::StrictMode);
    bool opened = false;
    // An address that StrictMode rejects is never offered to the launcher and ends in the "Could
    // not launch" toast.
    bool launchable = address.isValid();
    // If canLaunch throws, launchable keeps its true value and opened stays false, so the "Error
    // opening" toast follows. A false result from canLaunch gives "Could not launch" instead.
    try {
        UrlLauncher &launcher = Platform::urlLauncher();
        if (launchable)
            launchable = co_await launcher.canLaunch(address);
        if (launchable)
            opened = co_await launcher.launch(address);
    } catch (const std::exception &e) {
        qCDebug(lcScreens).noquote() << "DEBUG: WhatsApp support failed:" << e.what();
    }
    if (self)
        m_support.end();
    if (!launchable)
        toast(toasts, QStringLiteral("Could not launch WhatsApp. Support number: +") + number, defaultToastColour,
              Toast::Length::Long);
    else if (!opened)
        toast(toasts, QStringLiteral("Error opening WhatsApp. Support number: +") + number, defaultToastColour,
              Toast::Length::Long);
}
