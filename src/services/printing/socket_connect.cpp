/*
 * Waits for a TCP connect that has already been started and names socket errors in words.
 * awaitConnected turns three signals into one posted answer; errorText supplies its error texts
 * and those of the print roads.
 */
#include "services/printing/socket_connect.h"

#include "utils/completion.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

QString SocketConnect::errorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Connection refused");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("The printer closed the connection");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Printer address not found");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Timed out");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Network unreachable");
    default:
        // Any other error is shown only by its number in the enum.
        return QStringLiteral("Socket error %1").arg(int(error));
    }
}

QCoro::Task<QString> SocketConnect::awaitConnected(QTcpSocket *socket, std::chrono::milliseconds limit)
{
    // Already connected means the connected signal has passed and would never fire again, so the
    // answer is given at once.
    if (socket->state() == QAbstractSocket::ConnectedState)
        co_return QString();
    Completion<QString> outcome;
    auto answer = [outcome](QString text) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [outcome, text]() mutable { outcome.complete(text); },
            Qt::QueuedConnection);
    };
    // The timer is the context object of all three connections, so they are cut when it is
    // destroyed as the coroutine returns and a later signal reaches nothing.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(socket, &QAbstractSocket::connected, &timer, [answer] { answer(QString()); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &timer,
                     [answer](QAbstractSocket::SocketError e) { answer(errorText(e)); });
    QObject::connect(&timer, &QTimer::timeout, &timer, [answer, limit] {
        answer(QStringLiteral("Connection timed out after %1 ms").arg(limit.count()));
    });
    timer.start(limit);
    co_return co_await outcome;
}
