#pragma once
// A real HTTP/1.1 server on 127.0.0.1 whose replies tests script request by request,
// with a log of everything it received. Also the base of the local back office.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "utils/json.h"

class QTcpServer;
class QTcpSocket;
class QTimer;
struct TestCertificate;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as it arrived.
struct ServerRequest {
    QByteArray method;
    QByteArray target;   // path and query exactly as sent
    HeaderList headers;  // in the order sent, names as sent
    QByteArray body;     // raw bytes, after chunked transfer decoding

    QByteArray path() const;
    QByteArray rawQuery() const;
    // Query items decoded as a form: "+" is a space, then percent-decoding (UTF-8).
    QList<QPair<QString, QString>> queryItems() const;
    std::optional<QString> queryValue(const QString &name) const;
    // First header with that name, case-insensitive; empty when there is none.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QByteArray mediaType() const; // Content-Type without parameters, lower case
    // The body parsed as JSON; discarded when it is not JSON.
    Json json() const;
    // Method and target with the values of secret query items masked, for printed logs.
    QByteArray redactedLine() const;
};

// One part of a multipart/form-data body.
struct MultipartPart {
    QByteArray name;
    std::optional<QByteArray> fileName;
    QByteArray contentType;   // empty when the part names none
    HeaderList headers;
    QByteArray data;
};

// Splits a multipart/form-data body using the boundary of its Content-Type;
// nothing when the request is not a well-formed multipart body.
std::optional<QList<MultipartPart>> parseMultipart(const ServerRequest &request);

// What the server sends back for one request.
struct ServerReply {
    int status = 200;
    QByteArray reason;       // empty: the usual phrase for the status
    HeaderList headers;      // sent in order; Content-Length is added unless given
    QByteArray body;
    int delayMs = 0;         // wait before sending anything
    bool endless = false;    // send the head, then body bytes forever (the body repeats)
    bool closeAfter = false; // close the connection once sent
    bool resetAfter = false; // reset the connection once sent (a crash, a dropped route)
    std::optional<QByteArray> raw; // sent verbatim instead of a built response
    // A body made piece by piece as the connection drains, in place of `body`: piece(0),
    // piece(1)... up to the first empty one, `length` bytes in all (the Content-Length). A
    // reply of many megabytes is never held whole, and a client that refuses it by its head
    // costs the server a piece or two. Unannounced, the head names no length and the
    // connection closes after the last piece.
    struct Streamed {
        qsizetype length = 0;
        std::function<QByteArray(qsizetype index)> piece;
        bool announced = true;
    };
    std::optional<Streamed> streamed;
    // Kept back until this is set, then sent (after `delayMs`): a test sees what shows while
    // the request is out for as long as it looks, however slowly a crowded machine runs it.
    std::shared_ptr<const std::atomic_bool> heldUntil;

    static ServerReply json(const Json &value, int status = 200);
    static ServerReply text(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static ServerReply stream(Streamed body, const QByteArray &contentType, int status = 200);
    ServerReply &withHeader(const QByteArray &name, const QByteArray &value);
    ServerReply &withDelay(int ms);
    ServerReply &heldBy(std::shared_ptr<const std::atomic_bool> released);
    // Nothing sent back, the connection closed: a server that did the work and crashed, or a
    // proxy that lost the reply.
    static ServerReply hangUp();
    // The head and half of this reply's body, then a reset.
    ServerReply cutByReset() const;
};

class TestServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ServerReply(const ServerRequest &)>;

    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    // Listens on 127.0.0.1 (port 0 picks a free one). With a certificate, speaks TLS only.
    bool listen(quint16 port = 0);
    bool listenTls(const TestCertificate &certificate, quint16 port = 0);
    void close();
    quint16 port() const;
    // "http://127.0.0.1:<port>" or "https://..."
    QString baseUrl() const;

    // Replies given in order to the next requests, before the handler is asked.
    void enqueue(const ServerReply &reply);
    // Answers every request that no queued reply takes; without one: 404.
    void setHandler(Handler handler);
    // Called with every request as it arrives (after it is logged).
    void setObserver(std::function<void(const ServerRequest &)> observer);
    // A kept-alive connection that already answered closes, unanswered, as soon as its next
    // request arrives: the race of a server closing an idle connection while the client
    // writes on it. The request is still logged: it reached the server.
    void setCloseReusedConnections(bool close) { m_closeReused = close; }

    const QList<ServerRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Connections currently open (an endless body keeps one open until the client leaves).
    int openConnections() const;

    // Largest request the server accepts (head and body together).
    static constexpr qsizetype maxRequestBytes = 64 * 1024 * 1024;

private:
    struct Connection;
    void accept();
    void onReadable(Connection *c);
    void processBuffer(Connection *c);
    void respond(Connection *c, const ServerRequest &request);
    void sendWhenDue(Connection *c, const ServerReply &reply);
    void send(Connection *c, const ServerReply &reply);
    void sendStreamed(Connection *c, const ServerReply &reply);
    void finish(Connection *c, const ServerReply &reply);
    void drop(Connection *c);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    std::deque<ServerReply> m_queue;
    Handler m_handler;
    std::function<void(const ServerRequest &)> m_observer;
    QList<ServerRequest> m_requests;
    QList<Connection *> m_connections;
    bool m_closeReused = false;
};
