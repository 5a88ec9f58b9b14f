/*
 * Talks to a serial-port device over one RFCOMM socket in m_socket, which connectTo creates, write
 * uses and disconnect or the destructor releases. Adapter state and paired devices come from BlueZ
 * readings on the system bus. Each socket wait ends on its signal, a socket error or a time limit,
 * whichever comes first.
 */
#include "platform/ui/qt_bluetooth_link.h"

#include "platform/ui/bluez_adapter.h"
#include "utils/completion.h"

#include <QBluetoothAddress>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace {
using namespace std::chrono_literals;
// Limits for connecting, for the send buffer to drain and for a clean disconnect.
constexpr auto connectLimit = 10s;
constexpr auto writeLimit = 10s;
constexpr auto disconnectLimit = 3s;

// Waits for one of the socket's signals (or the limit) and answers on a posted call, so the
// caller never resumes inside the socket's own signal.
template <typename Connect>
QCoro::Task<bool> awaitSocket(QBluetoothSocket *socket, std::chrono::milliseconds limit, Connect connectSignals)
{
    Completion<bool> outcome;
    auto answer = [outcome](bool value) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [outcome, value]() mutable { outcome.complete(value); },
            Qt::QueuedConnection);
    };
    // The timer lives in the coroutine and is the context of every connection, so all of them are
    // dropped once the wait returns.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, [answer] { answer(false); });
    QObject::connect(socket, &QBluetoothSocket::errorOccurred, &timer, [answer] { answer(false); });
    connectSignals(&timer, answer);
    timer.start(limit);
    co_return co_await outcome;
}
} // namespace

QtBluetoothLink::~QtBluetoothLink()
{
    delete m_socket.data();
}

QCoro::Task<bool> QtBluetoothLink::isEnabled()
{
    // A failed reading has powered false, so a bus or BlueZ that does not answer counts as off.
    const BluezReading reading = co_await BluezAdapter::read(QDBusConnection::systemBus());
    co_return reading.powered;
}

QCoro::Task<PairedDevices> QtBluetoothLink::pairedDevices()
{
    const BluezReading reading = co_await BluezAdapter::read(QDBusConnection::systemBus());
    if (reading.failed())
        co_return PairedDevices{{}, reading.error};
    co_return PairedDevices{reading.paired, {}};
}

QCoro::Task<bool> QtBluetoothLink::connectTo(QString address)
{
    // Text that is not a Bluetooth address fails before the current socket is touched.
    const QBluetoothAddress device(address.trimmed());
    if (device.isNull())
        co_return false;
    delete m_socket.data();
    auto *socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
    m_socket = socket;
    socket->connectToService(device, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    const bool connected = co_await awaitSocket(socket, connectLimit, [socket](QObject *context, auto answer) {
        QObject::connect(socket, &QBluetoothSocket::connected, context, [answer] { answer(true); });
    });
    // Checked again because disconnect() may have cleared m_socket during the wait; a failed
    // attempt leaves no socket behind.
    if (!connected && m_socket) {
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    co_return connected;
}

QCoro::Task<bool> QtBluetoothLink::write(QByteArray bytes)
{
    QBluetoothSocket *socket = m_socket;
    // A short write into the socket buffer fails without waiting.
    if (!socket || socket->write(bytes) != bytes.size())
        co_return false;
    if (socket->bytesToWrite() == 0)
        co_return true;
    co_return co_await awaitSocket(socket, writeLimit, [socket](QObject *context, auto answer) {
        QObject::connect(socket, &QBluetoothSocket::bytesWritten, context, [socket, answer] {
            // bytesWritten can come for part of the data; only an empty buffer answers true.
            if (socket->bytesToWrite() == 0)
                answer(true);
        });
    });
}

QCoro::Task<void> QtBluetoothLink::disconnect()
{
    QBluetoothSocket *socket = m_socket;
    if (!socket)
        co_return;
    if (socket->state() != QBluetoothSocket::SocketState::UnconnectedState) {
        socket->disconnectFromService();
        // disconnectFromService can finish at once; the wait runs only when it did not.
        if (socket->state() != QBluetoothSocket::SocketState::UnconnectedState) {
            co_await awaitSocket(socket, disconnectLimit, [socket](QObject *context, auto answer) {
                QObject::connect(socket, &QBluetoothSocket::disconnected, context, [answer] { answer(true); });
            });
        }
    }
    // The socket is released whether or not the disconnect finished within its limit.
    if (m_socket) {
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}
