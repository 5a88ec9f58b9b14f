/*
 * Turns QNetworkInformation's reachability and transport medium into link kinds. It reports them
 * on request and emits linksChanged whenever either one changes. When no backend loads, it reports
 * no links and never emits.
 */
#include "services/network_information_link_source.h"

#include <QDebug>
#include <QNetworkInformation>
#include "utils/log.h"

namespace {
QNetworkInformation *loadBackend()
{
    // Qt keeps one instance per process, so one already loaded is reused.
    if (QNetworkInformation::instance())
        return QNetworkInformation::instance();
    // Without NetworkManager the default backend fails; glib still reports reachability.
    if (QNetworkInformation::loadDefaultBackend()
        || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return QNetworkInformation::instance();
    qCDebug(lcServices) << "DEBUG: no network information backend; counting the link as online";
    return nullptr;
}

// Mediums without a matching kind, Unknown among them, become Other.
LinkKind kindOf(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return LinkKind::Ethernet;
    case QNetworkInformation::TransportMedium::Cellular:
        return LinkKind::Mobile;
    case QNetworkInformation::TransportMedium::WiFi:
        return LinkKind::Wifi;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return LinkKind::Bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return LinkKind::Other;
}
} // namespace

NetworkInformationLinkSource::NetworkInformationLinkSource(QObject *parent)
    : LinkSource(parent), info(loadBackend())
{
    if (!info)
        return;
    const auto report = [this] { emit linksChanged(links()); };
    connect(info, &QNetworkInformation::reachabilityChanged, this, report);
    connect(info, &QNetworkInformation::transportMediumChanged, this, report);
}

QCoro::Task<QList<LinkKind>> NetworkInformationLinkSource::currentLinks()
{
    co_return links();
}

QList<LinkKind> NetworkInformationLinkSource::links() const
{
    if (!info)
        return {};
    // Only a definite Disconnected reports None. Any other known level goes on to the medium.
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {LinkKind::None};
    case QNetworkInformation::Reachability::Unknown:
        // The backend cannot tell: no report of "no link".
        return {LinkKind::Other};
    default:
        break;
    }
    // A backend that cannot name the medium still reports a link, as Other.
    if (!info->supports(QNetworkInformation::Feature::TransportMedium))
        return {LinkKind::Other};
    return {kindOf(info->transportMedium())};
}
