/*
 * Runs the splash page's start-up road. started() starts the elapsed timer and launches the
 * package-info log and initializeApp without awaiting either. initializeApp runs the post-update
 * notice and then checkAuth. checkAuth waits out the rest of pauseMs and any test hold, then
 * checks the sign-in, fetches the interface settings, loads the cache, precaches the icons and
 * checks the permissions before replacing the route. After each await it calls isShown, so a
 * destroyed or covered splash stops without navigating. The pause hold is one process-wide object
 * shared by every splash.
 */
#include "screens/splash/splash_screen.h"

#include "app/root_navigator.h"
#include "platform/package_info.h"
#include "platform/permissions.h"
#include "platform/platform.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "services/storage_service.h"
#include "utils/toast_hub.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QPointer>

#include <chrono>
#include "utils/log.h"

SplashScreenState::SplashScreenState(QObject *parent) : ScreenState(parent) {}

namespace {
class PauseHold : public QObject {
    Q_OBJECT
public:
    bool held = false;
signals:
    void released();
};

PauseHold &pauseHold()
{
    // A function-local static, made on first use, so holdAfterPause works before any splash
    // exists.
    static PauseHold hold;
    return hold;
}
} // namespace

void SplashScreenState::holdAfterPause(bool held)
{
    pauseHold().held = held;
    // Only clearing the hold emits; setting it emits nothing. Waiters re-read the flag in their
    // loop, so a hold set again right after a release keeps them waiting.
    if (!held)
        emit pauseHold().released();
}

QString SplashScreenState::versionLine()
{
    return QStringLiteral("Version ") + appVersion() + QStringLiteral(" (Build ") + appBuildNumber()
        + QLatin1Char(')');
}

void SplashScreenState::started()
{
    // The timer starts before the coroutines, so checkAuth's pause counts from this moment.
    m_road.start();
    loadPackageInfo();
    initializeApp();
}

QCoro::Task<void> SplashScreenState::loadPackageInfo()
{
    const std::optional<PackageInfo> info = co_await Platform::packageInfo().read();
    // The result is only logged; the shown version comes from the compile-time constants.
    if (info)
        qCDebug(lcScreens).noquote() << QStringLiteral("DEBUG: App Version: %1 (%2) (Ignored UI override)")
                                  .arg(info->version, info->buildNumber);
    else
        qCDebug(lcScreens).noquote() << "DEBUG: Error loading package info: the platform gave none";
}

QCoro::Task<void> SplashScreenState::initializeApp()
{
    QPointer<SplashScreenState> self(this);
    co_await checkPostUpdate();
    if (self)
        co_await checkAuth();
}

QCoro::Task<void> SplashScreenState::checkPostUpdate()
{
    const StorageService storage = context()->storage();
    // Looked up now: the splash page is usually gone by the time the build number is read.
    const QPointer<ToastHub> toasts = context()->toasts();
    const std::optional<PackageInfo> info = co_await Platform::packageInfo().read();
    if (!info)
        co_return;
    bool parsed = false;
    // An unreadable build number becomes 0, and that 0 is what gets stored.
    int current = info->buildNumber.toInt(&parsed);
    if (!parsed)
        current = 0;
    const int last = co_await storage.getLastSeenBuildNumber();
    // For example, current 42 and last 41 shows the toast, while last 0 shows none but still
    // stores 42.
    if (current > last && last > 0) {
        Toast toast;
        toast.message = QStringLiteral("Tovix updated to version ") + info->version + QStringLiteral(" successfully!");
        toast.background = QColor::fromRgba(0xFF4CAF50);
        toast.textColor = Qt::white;
        toast.fontSize = 14;
        toast.position = Toast::Position::Bottom;
        toast.length = Toast::Length::Long;
        if (toasts)
            toasts->show(toast);
    }
    // Stored on every run where the info was read, even when it is lower than the stored value.
    co_await storage.setLastSeenBuildNumber(current);
}

bool SplashScreenState::isShown(const QPointer<SplashScreenState> &self)
{
    if (!self)
        return false;
    // On its page, the road also stops once another page covers the splash.
    QObject *page = self->parent();
    QObject *top = self->rootNavigator()->topItem();
    // A state with no parent, or a navigator with no top item, counts as shown.
    return !page || !top || page == top;
}

QCoro::Task<void> SplashScreenState::checkAuth()
{
    QPointer<SplashScreenState> self(this);
    // The pause counts from the road's start when there is one (the notice's store, which
    // waits for the disk, takes its time meanwhile); called alone, it is the whole pause.
    const qint64 pause = m_road.isValid() ? qMax<qint64>(0, pauseMs - m_road.elapsed()) : pauseMs;
    co_await QCoro::sleepFor(std::chrono::milliseconds(pause));
    // Once the page is destroyed the loop ends, and the isShown check below returns early.
    while (self && pauseHold().held)
        co_await qCoro(&pauseHold(), &PauseHold::released);
    if (!isShown(self))
        co_return;
    const bool signedIn = co_await auth()->checkLoginStatus();
    if (!isShown(self))
        co_return;

    // The first lookup: the app data holder is made here, and its heartbeat starts.
    AppDataProvider *data = appData();
    co_await data->fetchUiSettings();
    if (!isShown(self))
        co_return;
    const DataOutcome cache = co_await data->loadFromCache();
    if (!isShown(self))
        co_return;
    // A cache failure is only logged; the icons are skipped, but navigation still goes on.
    if (!cache) {
        qCDebug(lcScreens).noquote() << QStringLiteral("DEBUG: Error pre-caching on splash screen: ") + cache.error;
    } else {
        const QPointer<QObject> screen(this);
        co_await data->precacheAllIconsFuture(screen);
        if (!isShown(self))
            co_return;
    }

    const bool granted = co_await areRequiredPermissionsGranted();
    if (!isShown(self))
        co_return;
    // Missing permissions win over the sign-in state, so a signed-in agent still goes to
    // "/permissions".
    const QString route = !granted ? QStringLiteral("/permissions")
                        : signedIn ? QStringLiteral("/home")
                                   : QStringLiteral("/login");
    rootNavigator()->pushReplacementNamed(route);
}

QCoro::Task<bool> SplashScreenState::areRequiredPermissionsGranted()
{
    Permissions &permissions = Platform::permissions();
    // Checked in this order, and the first permission not granted ends the check.
    for (const AppPermission permission : {AppPermission::Contacts, AppPermission::Camera, AppPermission::Storage}) {
        // A status that cannot be read counts as not granted: the permission page shows it.
        const std::optional<bool> granted = co_await permissions.isGranted(permission);
        if (!granted || !*granted)
            co_return false;
    }
    co_return true;
}

#include "splash_screen.moc"
