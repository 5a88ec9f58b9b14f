#pragma once
// Printer discovery and the settings channel, for the settings suites: probes answered as a
// test scripts them, listeners on loopback addresses of the test's choosing, and a settings
// channel that records its calls.
#include "platform/settings_channel.h"
#include "services/printing/printer_discovery.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>

#include <chrono>
#include <memory>

// Probes answered by script: a host listed in `answers` connects (true) or not after its
// delay; any other host is refused at once. With `timeOut`, unlisted hosts wait out the limit
// instead, as hosts that never answer do.
class ScriptedProber final : public PortProber {
public:
    struct Answer {
        bool connects = false;
        int delayMs = 0;
    };
    QHash<QString, Answer> answers;
    bool timeOut = false;

    struct Probe {
        QString host;
        quint16 port;
        std::chrono::milliseconds limit;
    };
    QList<Probe> probes; // in the order they were started
    int open = 0;        // started, not answered yet
    int mostOpen = 0;    // the most that were open at once

    QCoro::Task<bool> probe(QString host, quint16 port, std::chrono::milliseconds limit) override;
};

// TCP listeners on one port at several loopback addresses (127.0.0.x), the port picked free
// by the first. They take connections and drop them.
class LoopbackListeners {
public:
    // False when a listener could not be opened (the port was taken at another address).
    bool listen(const QStringList &addresses);
    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    quint16 m_port = 0;
    int m_accepted = 0;
};

// The settings channel: records every method called and answers `error` (empty: it went
// through).
class FakeSettingsChannel final : public SettingsChannel {
public:
    QStringList calls;
    QString error;
    QCoro::Task<QString> invoke(QString method) override;
};
