#pragma once
#include "platform/bluetooth_link.h"
#include "platform/print_spooler.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A Bluetooth printer link that records what it is asked to do.
class FakeBluetoothLink : public BluetoothLink {
public:
    bool enabled = true;
    bool accepts = true;
    QList<PairedDevice> paired;
    QString pairedError;       // set: listing the paired devices fails with it
    QStringList calls;         // "enabled", "paired", "connect <address>", "write <n>", "disconnect"
    QList<QByteArray> chunks;

    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<PairedDevices> pairedDevices() override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<void> disconnect() override;
    QByteArray received() const;
};

// The print dialog stand-in: records the document name and asks for the document twice,
// as a dialog that previews and then prints would.
class RecordingSpooler : public PrintSpooler {
public:
    QStringList names;
    QList<QByteArray> documents;
    QCoro::Task<void> print(QString documentName, std::function<QByteArray()> document) override;
};

// A socket whose connection attempt never completes (no answer, no error).
class SilentSocket : public QTcpSocket {
public:
    void connectToHost(const QString &, quint16, OpenMode = ReadWrite,
                       NetworkLayerProtocol = AnyIPProtocol) override
    {
        setSocketState(ConnectingState);
    }
};

// A printer on 127.0.0.1: keeps every byte of each connection until it closes.
class LoopbackPrinter : public QObject {
    Q_OBJECT
public:
    LoopbackPrinter();
    ~LoopbackPrinter() override;
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> jobs; // one per closed connection

    // A printer busy with another job: it stops taking connections and its queue is filled,
    // so a new connect waits unanswered (the kernel drops its SYN and the sender retries
    // about a second later) until release(). False when the queue could not be filled.
    bool hold();
    void release();
signals:
    void jobReceived();

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_fillers;
    QList<quint16> m_fillerPorts;
};
