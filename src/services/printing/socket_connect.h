#pragma once
#include <QAbstractSocket>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

class QTcpSocket;

// Waiting for a TCP connect that was already started, shared by the printer roads and the
// printer discovery.
namespace SocketConnect {
// Resolves with the first of: connected (empty text), a socket error, the time limit. The
// answer is posted, so the caller never resumes inside the socket's own signal (where
// deleting the socket would be unsafe).
QCoro::Task<QString> awaitConnected(QTcpSocket *socket, std::chrono::milliseconds limit);
// A socket error in words, without the address.
QString errorText(QAbstractSocket::SocketError error);
} // namespace SocketConnect
