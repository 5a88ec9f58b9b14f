/*
 * Printing doubles: a Bluetooth link that logs each call and keeps written chunks, a spooler that
 * logs names and renders each document twice, and a localhost TCP printer that stores each closed
 * connection's bytes as a job. hold() pauses accepting and fills the listen queue with filler
 * sockets, which the newConnection handler later recognises by port and drops.
 */
#include "support/fake_printing.h"

#include <QHostAddress>

QCoro::Task<bool> FakeBluetoothLink::isEnabled()
{
    calls << QStringLiteral("enabled");
    co_return enabled;
}

QCoro::Task<PairedDevices> FakeBluetoothLink::pairedDevices()
{
    calls << QStringLiteral("paired");
    // With an error set the device list is empty, whatever paired holds.
    co_return PairedDevices{pairedError.isEmpty() ? paired : QList<PairedDevice>(), pairedError};
}

QCoro::Task<bool> FakeBluetoothLink::connectTo(QString address)
{
    calls << QStringLiteral("connect ") + address;
    co_return accepts;
}

QCoro::Task<bool> FakeBluetoothLink::write(QByteArray bytes)
{
    calls << QStringLiteral("write %1").arg(bytes.size());
    chunks << bytes;
    co_return true;
}

QCoro::Task<void> FakeBluetoothLink::disconnect()
{
    calls << QStringLiteral("disconnect");
    co_return;
}

QByteArray FakeBluetoothLink::received() const
{
    QByteArray all;
    for (const QByteArray &chunk : chunks)
        all += chunk;
    return all;
}

QCoro::Task<void> RecordingSpooler::print(QString documentName, std::function<QByteArray()> document)
{
    names << documentName;
    // Both renderings are kept, so documents gains two entries per print call.
    documents << document() << document();
    co_return;
}

namespace {
// The listen queue holds one connection more than this on Linux.
constexpr int listenBacklog = 0;
} // namespace

LoopbackPrinter::LoopbackPrinter()
{
    m_server.setListenBacklogSize(listenBacklog);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The queue's own fillers are no print jobs.
            if (m_fillerPorts.removeOne(socket->peerPort())) {
                socket->close();
                socket->deleteLater();
                continue;
            }
            // Each connection gets its own heap buffer, appended to on readyRead and freed once
            // the connection closes.
            auto *buffer = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] { *buffer += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                jobs << *buffer;
                delete buffer;
                socket->deleteLater();
                emit jobReceived();
            });
        }
    });
}

LoopbackPrinter::~LoopbackPrinter()
{
    // Deletes fillers left by a hold() that was never released.
    qDeleteAll(m_fillers);
}

bool LoopbackPrinter::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

bool LoopbackPrinter::hold()
{
    m_server.pauseAccepting();
    // With listenBacklog 0 this opens one filler.
    for (int i = 0; i <= listenBacklog; ++i) {
        auto *filler = new QTcpSocket;
        filler->connectToHost(QHostAddress::LocalHost, port());
        // The handshake of a queued connection completes in the kernel, accepted or not.
        if (!filler->waitForConnected(5000)) {
            delete filler;
            return false;
        }
        m_fillers << filler;
        m_fillerPorts << filler->localPort();
    }
    return true;
}

void LoopbackPrinter::release()
{
    m_server.resumeAccepting();
    for (QTcpSocket *filler : std::as_const(m_fillers))
        filler->disconnectFromHost();
    qDeleteAll(m_fillers);
    m_fillers.clear();
}
