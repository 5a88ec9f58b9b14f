/*
 * Exposes UtilityBalanceProvider state to QML once the screen context is ready. Holder properties
 * notify on every provider change. draw() runs batched through a zero-delay timer and announces a
 * reset only when no utility is active and the reset counter has moved. The file also builds
 * portal addresses from configured hosts and opens them outside the app.
 */
#include "widgets/utility_persistent_viewer.h"

#include "config/app_config.h"
#include "platform/url_launcher.h"
#include "providers/utility_balance_provider.h"

#include <QTimer>

UtilityPersistentViewerState::UtilityPersistentViewerState(QObject *parent) : ScreenState(parent) {}

void UtilityPersistentViewerState::contextReady()
{
    // Without a provider nothing is connected, and the holder properties read 0 or false.
    m_provider = utility();
    if (!m_provider)
        return;
    // The same signal drives both: the draw waits for the event loop, while holderChanged goes out
    // at once.
    connect(m_provider, &UtilityBalanceProvider::changed, this,
            &UtilityPersistentViewerState::scheduleDraw);
    connect(m_provider, &UtilityBalanceProvider::changed, this, &UtilityPersistentViewerState::holderChanged);
}

int UtilityPersistentViewerState::activeUtility() const
{
    return m_provider ? int(m_provider->activeUtility()) : 0;
}

bool UtilityPersistentViewerState::isWarm() const
{
    return m_provider && m_provider->isWarm();
}

int UtilityPersistentViewerState::resetCounter() const
{
    return m_provider ? m_provider->resetCounter() : 0;
}

QString UtilityPersistentViewerState::portalAddress(int utilityType)
{
    QString host;
    QString path;
    // Any other type leaves the host empty, so the result is empty.
    if (utilityType == int(UtilityType::ceb)) {
        host = AppConfig::electricityPortalHost();
        path = QStringLiteral("/instantpay");
    } else if (utilityType == int(UtilityType::nws)) {
        host = AppConfig::waterPortalHost();
        path = QStringLiteral("/smartzone/English/OnlinePayments");
    }
    host = host.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return {};
    if (!host.contains(QLatin1String("://")))
        host.prepend(QLatin1String("https://"));
    return host + path;
}

void UtilityPersistentViewerState::openPortal(int utilityType)
{
    const QString address = portalAddress(utilityType);
    if (!address.isEmpty())
        launch(address);
}

// openPortal drops the returned task, so the launch's outcome is never read.
QCoro::Task<void> UtilityPersistentViewerState::launch(QString address)
{
    co_await UrlLauncher::openExternal(address, UrlOrigin::App);
}

// Notifications that come together are drawn once, as one frame would show them.
void UtilityPersistentViewerState::scheduleDraw()
{
    // Several changed() signals in one event-loop turn lead to a single draw.
    if (m_drawPending)
        return;
    m_drawPending = true;
    QTimer::singleShot(0, this, [this] {
        m_drawPending = false;
        draw();
    });
}

void UtilityPersistentViewerState::draw()
{
    if (!m_provider)
        return;
    // The counter is compared at draw time, so a move that happens while a utility is active is
    // still announced by a later draw once none is.
    if (m_provider->activeUtility() == UtilityType::none
        && m_provider->resetCounter() != m_lastResetCounter) {
        m_lastResetCounter = m_provider->resetCounter();
        // changed goes first so lastResetCounter already holds the new value when resetStarted is
        // handled.
        emit changed();
        emit resetStarted();
    }
}
