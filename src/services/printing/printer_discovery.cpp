/*
 * Finds printers by trying one TCP port on each host number from firstHost to lastHost, under the
 * first three parts of a local IPv4 address. networkPrefix takes that prefix from the lister's
 * addresses. sweep starts one probe per host through the prober and calls onHit for each host that
 * accepts. The lister, prober and port are process-wide and are replaced by setLister, setProber
 * and setSweepPort.
 */
#include "services/printing/printer_discovery.h"

#include "services/printing/socket_connect.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace {
// These are not owned, so an installed lister or prober must stay alive while it is installed;
// null means the built-in one.
InterfaceLister *installedLister = nullptr;
PortProber *installedProber = nullptr;
quint16 port = PrinterDiscovery::printerPort;

bool isLinkLocal(const QHostAddress &address)
{
    return address.isLinkLocal();
}

// One probe of the sweep; tells of a hit as soon as it connects.
QCoro::Task<void> probeHost(PortProber &prober, QString host, quint16 port, std::chrono::milliseconds limit,
                            std::function<void(QString)> onHit)
{
    const bool connected = co_await prober.probe(host, port, limit);
    // onHit is called as soon as the host connects, while the other probes may still be running.
    if (connected)
        onHit(host);
}
} // namespace

QCoro::Task<InterfaceList> SystemInterfaceLister::list()
{
    InterfaceList out;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : all) {
        // Only interfaces that are up are listed. Loopback and link-local addresses are skipped,
        // and an interface left with no address is left out entirely.
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        QList<InterfaceAddress> addresses;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isLoopback() || isLinkLocal(ip))
                continue;
            addresses.append({ip.toString(), false});
        }
        if (!addresses.isEmpty())
            out.interfaces.append(addresses);
    }
    co_return out;
}

QCoro::Task<InterfaceList> FixedInterfaceLister::list()
{
    QList<InterfaceAddress> addresses;
    for (const QString &text : m_addresses)
        addresses.append({text, false});
    InterfaceList out;
    if (!addresses.isEmpty())
        out.interfaces.append(addresses);
    co_return out;
}

QCoro::Task<bool> TcpPortProber::probe(QString host, quint16 port, std::chrono::milliseconds limit)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, port);
    const QString error = co_await SocketConnect::awaitConnected(socket.get(), limit);
    // Aborted whatever the outcome, so that a late connect does not stay open.
    socket->abort();
    co_return error.isEmpty();
}

InterfaceLister &PrinterDiscovery::lister()
{
    if (installedLister)
        return *installedLister;
    // Built only the first time it is needed with no lister installed.
    static SystemInterfaceLister system;
    return system;
}

PortProber &PrinterDiscovery::prober()
{
    static TcpPortProber tcp;
    return installedProber ? *installedProber : tcp;
}

void PrinterDiscovery::setLister(InterfaceLister *lister)
{
    installedLister = lister;
}

void PrinterDiscovery::setProber(PortProber *prober)
{
    installedProber = prober;
}

quint16 PrinterDiscovery::sweepPort()
{
    return port;
}

void PrinterDiscovery::setSweepPort(quint16 value)
{
    // A value of 0 restores the default printerPort.
    port = value == 0 ? printerPort : value;
}

std::optional<QString> PrinterDiscovery::networkPrefix(const InterfaceList &interfaces)
{
    for (const QList<InterfaceAddress> &addresses : interfaces.interfaces) {
        for (const InterfaceAddress &address : addresses) {
            if (address.loopback)
                continue;
            // The first non-loopback address decides. One without a dot, such as IPv6 text, gives
            // nullopt even if a later address is IPv4.
            if (!address.text.contains(QLatin1Char('.')))
                return std::nullopt;
            return address.text.section(QLatin1Char('.'), 0, 2);
        }
    }
    return std::nullopt;
}

QCoro::Task<void> PrinterDiscovery::sweep(PortProber &prober, QString prefix, quint16 port,
                                          std::chrono::milliseconds limit, std::function<void(QString)> onHit)
{
    std::vector<QCoro::Task<void>> probes;
    probes.reserve(lastHost - firstHost + 1);
    for (int host = firstHost; host <= lastHost; ++host) {
        QString address = prefix + QLatin1Char('.') + QString::number(host);
        // Every probe is started before any is awaited. Because QCoro tasks run at once up to
        // their first suspension, the connects overlap instead of running one after another. Hits
        // reach onHit in the order hosts connect, not in address order.
        probes.push_back(probeHost(prober, std::move(address), port, limit, onHit));
    }
    for (QCoro::Task<void> &probe : probes)
        co_await probe;
}
