/*
 * Opens an address outside the app after three checks: it must parse with a scheme, a server
 * address must be http or https with a host, and the platform launcher's canLaunch must agree. The
 * shared launcher keeps the last address and a OneShot gate that together absorb a repeat of it.
 * DesktopUrlLauncher accepts web, mailto and tel addresses.
 */
#include "platform/url_launcher.h"

#include "platform/platform.h"

#include <QDebug>
#include <QDesktopServices>
#include "utils/log.h"

bool UrlLauncher::isNetworkUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<bool> UrlLauncher::openExternal(QString address, UrlOrigin origin)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.scheme().isEmpty())
        co_return false;
    if (origin == UrlOrigin::Server && !isNetworkUrl(url)) {
        qCWarning(lcPlatform).noquote() << "Refused to open a server address with the scheme" << url.scheme();
        co_return false;
    }
    UrlLauncher &launcher = Platform::urlLauncher();
    if (url == launcher.m_opening && !launcher.m_openGate.isOpen())
        co_return true;
    // Set before the first co_await, so a repeat arriving while canLaunch runs already finds this
    // address.
    launcher.m_opening = url;
    launcher.m_openGate = OneShot();
    launcher.m_openGate.begin();
    bool opened = co_await launcher.canLaunch(url);
    if (opened)
        opened = co_await launcher.launch(url);
    // Another address may have replaced m_opening during the awaits; only the call that still owns
    // it ends the gate.
    if (launcher.m_opening == url) {
        launcher.m_openGate.end();
        // Only an address that opened rests; a retry of a failure is tried again.
        if (!opened)
            launcher.m_opening = QUrl();
    }
    co_return opened;
}

QCoro::Task<bool> DesktopUrlLauncher::canLaunch(QUrl url)
{
    // What a desktop browser or mail client takes; everything else (file:, javascript:,
    // custom schemes) is refused here.
    const QString scheme = url.scheme().toLower();
    if (isNetworkUrl(url))
        co_return true;
    co_return url.isValid()
        && (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"));
}

QCoro::Task<bool> DesktopUrlLauncher::launch(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}
