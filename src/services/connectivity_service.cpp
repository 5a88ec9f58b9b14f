/*
 * Keeps the application's online flag in step with link reports from a LinkSource and tells
 * listeners when it changes. init subscribes to the source's linksChanged signal and also asks
 * once for the current links, so the flag is set without waiting for the first change. Both paths
 * end in updateConnectionStatus, which shows a toast on going offline, runs onReconnected on
 * coming online, and emits changed. tearDown runs at application quit and sets monitoring to
 * false, so an initial check still awaiting its answer then drops it.
 */
#include "services/connectivity_service.h"

#include <QCoreApplication>
#include <QPointer>

#include "services/network_information_link_source.h"
#include "utils/toast_hub.h"

ConnectivityService::ConnectivityService(ToastHub *toasts, QObject *parent) : QObject(parent), toasts(toasts)
{
    Q_ASSERT(toasts);
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &ConnectivityService::tearDown);
    }
}

void ConnectivityService::setLinkSource(LinkSource *source)
{
    injectedSource = source;
}

LinkSource *ConnectivityService::source()
{
    // An injected source always wins; otherwise the platform monitor is built on first use and
    // kept for later calls.
    if (injectedSource)
        return injectedSource;
    if (!platformSource)
        platformSource = std::make_unique<NetworkInformationLinkSource>();
    return platformSource.get();
}

void ConnectivityService::init()
{
    // Without this, a second init would leave two connections and report every change twice.
    if (subscription)
        disconnect(subscription);
    monitoring = true;
    LinkSource *links = source();
    subscription = connect(links, &LinkSource::linksChanged, this,
                           &ConnectivityService::updateConnectionStatus);
    checkInitialStatus(links);
}

void ConnectivityService::tearDown()
{
    if (subscription)
        disconnect(subscription);
    subscription = {};
    monitoring = false;
}

QCoro::Task<> ConnectivityService::checkInitialStatus(QPointer<LinkSource> links)
{
    // The service can be destroyed while currentLinks is pending, so this guard is checked after
    // the await before touching members.
    QPointer<ConnectivityService> self(this);
    if (!links)
        co_return;
    const QList<LinkKind> kinds = co_await links->currentLinks();
    if (!self || !monitoring)
        co_return;
    updateConnectionStatus(kinds);
}

void ConnectivityService::updateConnectionStatus(const QList<LinkKind> &links)
{
    // Online means no reported link is None, so an empty list also counts as online.
    const bool nowOnline = !links.contains(LinkKind::None);
    // The first report always goes through, even when it matches the default online value of true:
    // a first report of online still runs onReconnected and emits changed.
    if (nowOnline == online && !isFirstCheck)
        return;
    online = nowOnline;
    isFirstCheck = false;
    if (online) {
        if (onReconnected)
            onReconnected();
    } else {
        showNoInternetToast();
    }
    emit changed();
}

void ConnectivityService::showNoInternetToast()
{
    Toast toast;
    toast.message = QStringLiteral("No Internet Connection");
    toast.background = QColor::fromRgba(0xFFFFD700);
    toast.textColor = Qt::black;
    toast.fontSize = 14;
    toast.position = Toast::Position::Top;
    toast.length = Toast::Length::Long;
    toasts->show(toast);
}
