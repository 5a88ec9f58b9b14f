/*
 * Test doubles for discovery and settings: a prober answering from a script after a timer,
 * loopback TCP listeners sharing one port, and a settings channel that logs method names. The open
 * and mostOpen counters rise and fall around each await, so they show how many probes were in
 * flight at once.
 */
#include "support/fake_discovery.h"

#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

QCoro::Task<bool> ScriptedProber::probe(QString host, quint16 port, std::chrono::milliseconds limit)
{
    probes.append({host, port, limit});
    mostOpen = qMax(mostOpen, ++open);
    const auto scripted = answers.constFind(host);
    bool connects = false;
    std::chrono::milliseconds wait{0};
    // A scripted host wins over timeOut; an unlisted host without timeOut answers false after a
    // zero wait.
    if (scripted != answers.constEnd()) {
        connects = scripted->connects;
        wait = std::chrono::milliseconds(scripted->delayMs);
    } else if (timeOut) {
        wait = limit;
    }
    // Every answer comes from the event loop, as a real socket's would.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(wait);
    co_await qCoro(timer).waitForTimeout();
    --open;
    co_return connects;
}

bool LoopbackListeners::listen(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress(address), m_port))
            return false;
        // The first listener, asked for port 0, takes a free one, and each later address reuses
        // that port.
        m_port = server->serverPort();
        QObject::connect(server.get(), &QTcpServer::newConnection, server.get(), [this, s = server.get()] {
            while (QTcpSocket *socket = s->nextPendingConnection()) {
                ++m_accepted;
                socket->deleteLater();
            }
        });
        m_servers.push_back(std::move(server));
    }
    return true;
}

QCoro::Task<QString> FakeSettingsChannel::invoke(QString method)
{
    calls << method;
    co_return error;
}
