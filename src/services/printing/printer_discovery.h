#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// One address of a local network interface.
struct InterfaceAddress {
    QString text;          // "192.168.1.23", "fe80::1"
    bool loopback = false;
};

// The local network interfaces with their addresses, in the platform's order, or why they
// could not be listed.
struct InterfaceList {
    QList<QList<InterfaceAddress>> interfaces; // each interface's addresses, in order
    QString error;

    bool failed() const { return !error.isEmpty(); }
};

// Lists the local network interfaces, loopback and link-local addresses left out.
class InterfaceLister {
public:
    virtual ~InterfaceLister() = default;
    virtual QCoro::Task<InterfaceList> list() = 0;
};

// The machine's own interfaces. Only the app builds it, when a scan runs with nothing else
// installed: tests and the automation hook install a FixedInterfaceLister first.
class SystemInterfaceLister final : public InterfaceLister {
public:
    QCoro::Task<InterfaceList> list() override;
};

// One interface with the addresses it is given, none of them counted as loopback: a test or
// the hook gives 127.0.0.23, and the sweep then probes 127.0.0.1 to 127.0.0.254.
class FixedInterfaceLister final : public InterfaceLister {
public:
    explicit FixedInterfaceLister(QStringList addresses = {}) : m_addresses(std::move(addresses)) {}
    void setAddresses(QStringList addresses) { m_addresses = std::move(addresses); }
    QCoro::Task<InterfaceList> list() override;

private:
    QStringList m_addresses;
};

// Whether a host accepts a TCP connection on a port within the limit. A connection that
// succeeds is closed at once: nothing is sent or read.
class PortProber {
public:
    virtual ~PortProber() = default;
    virtual QCoro::Task<bool> probe(QString host, quint16 port, std::chrono::milliseconds limit) = 0;
};

class TcpPortProber final : public PortProber {
public:
    QCoro::Task<bool> probe(QString host, quint16 port, std::chrono::milliseconds limit) override;
};

// The network printer sweep: TCP probes of port 9100 on every host of the local /24 network,
// all started at once.
class PrinterDiscovery {
public:
    static constexpr quint16 printerPort = 9100;
    static constexpr std::chrono::milliseconds probeLimit{300};
    static constexpr int firstHost = 1;
    static constexpr int lastHost = 254;

    // The lister and prober in use (not owned; nullptr restores the system ones), and the port
    // the sweep probes (tests and the hook use a port of their own on loopback).
    static InterfaceLister &lister();
    static PortProber &prober();
    static void setLister(InterfaceLister *lister);
    static void setProber(PortProber *prober);
    static quint16 sweepPort();
    static void setSweepPort(quint16 port);

    // The first three parts of the first address that is not loopback, walking the interfaces
    // and their addresses in order ("192.168.1" for 192.168.1.23); nothing when there is no
    // such address or it holds no "." (an IPv6 address that comes first ends the walk too).
    static std::optional<QString> networkPrefix(const InterfaceList &interfaces);

    // Probes prefix.1 to prefix.254 on `port`, all started before any is awaited; `onHit` is
    // told each host that connects, in the order they connect. Ends when every probe has.
    static QCoro::Task<void> sweep(PortProber &prober, QString prefix, quint16 port,
                                   std::chrono::milliseconds limit, std::function<void(QString)> onHit);
};
