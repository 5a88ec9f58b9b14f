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
    documents << document() << document();
    co_return;
}

LoopbackPrinter::LoopbackPrinter()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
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

bool LoopbackPrinter::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}
