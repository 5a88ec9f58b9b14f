/*
 * Serves scripted HTTP/1.1 over a loopback socket, plain or TLS, for tests that need a back office
 * whose replies they control. Each accepted socket gets a Connection that buffers incoming bytes.
 * processBuffer cuts whole requests out of that buffer, with Content-Length or chunked bodies
 * under size limits, and respond records each request, shows it to the observer and picks a reply
 * from the queue, then the handler, then a 404. The busy flag makes a connection answer one
 * request at a time and in order: it is set before a reply goes out and cleared in finish, which
 * then looks at the buffer again. Replies can be held by a flag, delayed, streamed in pieces, sent
 * endlessly, written raw or cut off by a reset, and the dead flag turns late timers and signals
 * for a dropped connection into no-ops.
 */
#include "test_server.h"

#include "test_certificate.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>

namespace {
// A head still missing its blank line after this many buffered bytes gets a 431 and the connection
// is closed.
constexpr qsizetype maxHeadBytes = 64 * 1024;
// An endless body goes out in 1 KiB pieces every 20 ms, while the socket's backlog stays small.
constexpr qsizetype endlessChunk = 1024;
constexpr int endlessIntervalMs = 20;

// '+' becomes a space before percent-decoding, so "a%2Bb+c" decodes to "a+b c"; doing it the other
// way round would turn the decoded plus into a space.
QByteArray formDecode(QByteArray part)
{
    part.replace('+', ' ');
    return QByteArray::fromPercentEncoding(part);
}

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool isSecretName(const QString &name)
{
    // Compared in lower case, so "Token" or "SERVER_KEY" are hidden as well.
    static const QStringList secret = {"app_id", "server_key", "rest_api_key", "token", "password", "otp"};
    return secret.contains(name.toLower());
}

// Decodes a chunked body from the start of data. Returns the bytes consumed, 0 when more
// bytes are needed, -1 when the encoding is broken.
qsizetype decodeChunked(const QByteArray &data, QByteArray &body)
{
    // Runs from the start of the body each time more bytes arrive, which is why body is cleared
    // first. For "5\r\nhello\r\n0\r\n\r\n" it fills body with "hello" and returns 15.
    qsizetype pos = 0;
    body.clear();
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return 0;
        QByteArray sizeText = data.mid(pos, lineEnd - pos);
        const qsizetype semi = sizeText.indexOf(';');
        // Chunk extensions after ';' are ignored; only the hex size counts.
        if (semi >= 0)
            sizeText.truncate(semi);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        // A size that is not hex, or that alone exceeds the request limit, marks the encoding as
        // broken.
        if (!ok || size < 0 || size > TestServer::maxRequestBytes)
            return -1;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailers end with an empty line.
            const qsizetype end = data.indexOf("\r\n", pos);
            if (end < 0)
                return 0;
            if (end == pos)
                return end + 2;
            // With trailer lines present, the body ends only after the first blank line.
            const qsizetype trailersEnd = data.indexOf("\r\n\r\n", pos);
            return trailersEnd < 0 ? 0 : trailersEnd + 4;
        }
        // Waits until the whole chunk and its closing CRLF have arrived.
        if (data.size() < pos + size + 2)
            return 0;
        body.append(data.constData() + pos, size);
        if (data.mid(pos + size, 2) != "\r\n")
            return -1;
        pos += size + 2;
        // The limit also applies to the sum of all chunks, not only to each one.
        if (body.size() > TestServer::maxRequestBytes)
            return -1;
    }
}
} // namespace

// ---- ServerRequest ----

QByteArray ServerRequest::path() const
{
    // Everything before the first '?'; the whole target when there is none.
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray ServerRequest::rawQuery() const
{
    const qsizetype q = target.indexOf('?');
    if (q < 0)
        return {};
    QByteArray query = target.mid(q + 1);
    // A fragment after '#' is not part of the query.
    const qsizetype hash = query.indexOf('#');
    if (hash >= 0)
        query.truncate(hash);
    return query;
}

QList<QPair<QString, QString>> ServerRequest::queryItems() const
{
    QList<QPair<QString, QString>> items;
    const QList<QByteArray> pairs = rawQuery().split('&');
    for (const QByteArray &pair : pairs) {
        // Empty pairs, as between "&&", are skipped; a name without '=' gets an empty value.
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.append({QString::fromUtf8(formDecode(name)), QString::fromUtf8(formDecode(value))});
    }
    return items;
}

std::optional<QString> ServerRequest::queryValue(const QString &name) const
{
    std::optional<QString> found;
    for (const auto &item : queryItems()) {
        if (item.first == name)
            found = item.second; // the last one counts, as in PHP
    }
    return found;
}

QByteArray ServerRequest::header(const QByteArray &name) const
{
    // The first header with that name, whatever its case; an absent header and an empty one both
    // give empty bytes, which is why hasHeader exists.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool ServerRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray ServerRequest::mediaType() const
{
    QByteArray type = header("Content-Type");
    const qsizetype semi = type.indexOf(';');
    if (semi >= 0)
        type.truncate(semi);
    // "Multipart/Form-Data; boundary=x" gives "multipart/form-data".
    return type.trimmed().toLower();
}

Json ServerRequest::json() const
{
    // With exceptions off, malformed JSON yields a discarded value instead of throwing.
    return Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

// Names are decoded only to test them; pairs go out as received. "GET /x?token=abc&page=2" becomes
// "GET /x?token=***&page=2".
QByteArray ServerRequest::redactedLine() const
{
    QByteArray line = method + ' ' + path();
    const QByteArray query = rawQuery();
    if (query.isEmpty())
        return line;
    QList<QByteArray> out;
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        if (isSecretName(QString::fromUtf8(formDecode(name))))
            out.append(name + "=***");
        else
            out.append(pair);
    }
    return line + '?' + out.join('&');
}

// ---- multipart ----

std::optional<QList<MultipartPart>> parseMultipart(const ServerRequest &request)
{
    if (request.mediaType() != "multipart/form-data")
        return std::nullopt;
    QByteArray boundary;
    const QList<QByteArray> params = request.header("Content-Type").split(';');
    for (const QByteArray &param : params) {
        const QByteArray p = param.trimmed();
        if (p.toLower().startsWith("boundary=")) {
            boundary = p.mid(9);
            // A quoted boundary has its quotes removed.
            if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
                boundary = boundary.mid(1, boundary.size() - 2);
        }
    }
    if (boundary.isEmpty())
        return std::nullopt;

    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;
    // Anything before the first delimiter, a preamble, is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    QList<MultipartPart> parts;
    for (;;) {
        pos += delimiter.size();
        // "--" right after a delimiter marks the closing one: the parts gathered so far are the
        // result, and a body that opens with it yields none.
        if (body.mid(pos, 2) == "--")
            return parts;
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return std::nullopt;
        // A part ends at the CRLF before the next delimiter; that CRLF is not part of its data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            return std::nullopt;

        MultipartPart part;
        // Split on '\n' alone; trimming then removes each '\r'. Lines with no name before a colon
        // are skipped.
        const QList<QByteArray> lines = body.mid(pos, headEnd - pos).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            part.headers.append(qMakePair(name, value));
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                part.contentType = value;
            if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                for (const QByteArray &attr : value.split(';')) {
                    const QByteArray a = attr.trimmed();
                    const qsizetype eq = a.indexOf('=');
                    if (eq < 0)
                        continue;
                    QByteArray v = a.mid(eq + 1);
                    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                        v = v.mid(1, v.size() - 2);
                    const QByteArray key = a.left(eq).toLower();
                    if (key == "name")
                        part.name = v;
                    else if (key == "filename")
                        part.fileName = v;
                }
            }
        }
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Points at the next delimiter itself, so the loop's first step skips over it.
        pos = next + 2;
    }
}

// ---- ServerReply ----

ServerReply ServerReply::json(const Json &value, int status)
{
    ServerReply r;
    r.status = status;
    r.headers.append(qMakePair("Content-Type", "application/json"));
    // Invalid UTF-8 in strings is replaced instead of throwing.
    r.body = QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    return r;
}

ServerReply ServerReply::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    ServerReply r;
    r.status = status;
    if (!contentType.isEmpty())
        r.headers.append(qMakePair("Content-Type", contentType));
    r.body = body;
    return r;
}

ServerReply ServerReply::stream(Streamed body, const QByteArray &contentType, int status)
{
    // The body is left empty; its bytes come from the streamed pieces.
    ServerReply r = text({}, contentType, status);
    r.streamed = std::move(body);
    return r;
}

ServerReply &ServerReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append(qMakePair(name, value));
    return *this;
}

ServerReply &ServerReply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

ServerReply &ServerReply::heldBy(std::shared_ptr<const std::atomic_bool> released)
{
    // The reply waits until this flag turns true; sendWhenDue polls it.
    heldUntil = std::move(released);
    return *this;
}

ServerReply ServerReply::hangUp()
{
    ServerReply reply;
    // An engaged but empty raw makes send write nothing, and closeAfter then ends the connection:
    // the client sees a close with no reply at all.
    reply.raw = QByteArray();
    reply.closeAfter = true;
    return reply;
}

ServerReply ServerReply::cutByReset() const
{
    ServerReply cut = *this;
    // The head announces the full body length but only half the body follows, then the connection
    // is reset: a 10-byte body goes out as Content-Length 10 with 5 bytes sent.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
    for (const auto &h : headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    cut.raw = head + body.left(body.size() / 2);
    cut.resetAfter = true;
    return cut;
}

// ---- TestServer ----

struct TestServer::Connection : QObject {
    // The socket is parented to this object, so deleting the connection deletes the socket and
    // every lambda connected with it as context.
    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    // Set while a reply is being sent; while it is set, processBuffer leaves further buffered
    // requests alone.
    bool busy = false;
    // Once set, every handler, timer and pump for this connection returns without acting.
    bool dead = false;
    // Replies already sent on this connection, used to close reused connections when m_closeReused
    // is set.
    int answered = 0;
};

TestServer::TestServer(QObject *parent) : QObject(parent) {}

TestServer::~TestServer()
{
    close();
}

bool TestServer::listen(quint16 port)
{
    close();
    m_tls = false;
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::newConnection, this, &TestServer::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool TestServer::listenTls(const TestCertificate &certificate, quint16 port)
{
    close();
    m_tls = true;
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate.certificate);
    config.setPrivateKey(certificate.key);
    // The server asks no client certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    m_server = std::move(server);
    // A TLS connection becomes pending only after its handshake, later than newConnection.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestServer::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

void TestServer::close()
{
    for (Connection *c : std::as_const(m_connections)) {
        // Marked dead before the abort so the disconnected handler, drop, returns at once instead
        // of removing items from the list being walked.
        c->dead = true;
        c->socket->abort();
        // Deleted later because close may run inside one of this connection's own signal handlers.
        c->deleteLater();
    }
    m_connections.clear();
    if (m_server)
        m_server->close();
    m_server.reset();
}

quint16 TestServer::port() const
{
    // 0 when not listening.
    return m_server ? m_server->serverPort() : 0;
}

QString TestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(port());
}

void TestServer::enqueue(const ServerReply &reply)
{
    m_queue.push_back(reply);
}

void TestServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void TestServer::setObserver(std::function<void(const ServerRequest &)> observer)
{
    m_observer = std::move(observer);
}

int TestServer::openConnections() const
{
    return int(m_connections.size());
}

void TestServer::accept()
{
    // Takes every pending socket; one signal can stand for several connections.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        auto *c = new Connection;
        c->setParent(this);
        c->socket = socket;
        socket->setParent(c);
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, c, [this, c] { onReadable(c); });
        connect(socket, &QTcpSocket::disconnected, c, [this, c] { drop(c); });
        // Bytes that came before the readyRead connection was made would otherwise wait for the
        // next readyRead.
        if (socket->bytesAvailable() > 0)
            onReadable(c);
    }
}

void TestServer::drop(Connection *c)
{
    // A second disconnect or a close that already ran finds dead set and does nothing.
    if (c->dead)
        return;
    c->dead = true;
    m_connections.removeOne(c);
    c->deleteLater();
}

void TestServer::onReadable(Connection *c)
{
    if (c->dead)
        return;
    c->buffer.append(c->socket->readAll());
    processBuffer(c);
}

void TestServer::processBuffer(Connection *c)
{
    // Handles pipelined requests one after another; it stops while a reply is outstanding so
    // replies leave in request order.
    while (!c->dead && !c->busy) {
        const qsizetype headEnd = c->buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (c->buffer.size() > maxHeadBytes) {
                ServerReply r = ServerReply::text("request head too large", "text/plain", 431);
                r.closeAfter = true;
                send(c, r);
            }
            return;
        }
        const QList<QByteArray> lines = c->buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // The request line must have exactly three parts and an HTTP/1.x version, as in "GET /a
        // HTTP/1.1".
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            ServerReply r = ServerReply::text("bad request line", "text/plain", 400);
            r.closeAfter = true;
            send(c, r);
            return;
        }
        ServerRequest request;
        request.method = requestLine[0];
        request.target = requestLine[1];
        // Lines are split on '\n' and trimmed, which removes '\r'; lines whose colon is missing or
        // first are dropped.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
        }

        const qsizetype bodyStart = headEnd + 4;
        qsizetype consumed = 0;
        // Chunked encoding takes precedence over any Content-Length.
        if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
            const qsizetype used = decodeChunked(c->buffer.mid(bodyStart), request.body);
            if (used < 0) {
                ServerReply r = ServerReply::text("bad chunked body", "text/plain", 400);
                r.closeAfter = true;
                send(c, r);
                return;
            }
            // The chunked body is incomplete: wait for more bytes.
            if (used == 0)
                return;
            consumed = bodyStart + used;
        } else {
            qlonglong length = 0;
            if (request.hasHeader("Content-Length")) {
                bool ok = false;
                length = request.header("Content-Length").toLongLong(&ok);
                if (!ok || length < 0 || length > maxRequestBytes) {
                    // A length that is not a number gives 400; a negative or oversized one gives
                    // 413.
                    ServerReply r = ServerReply::text("bad length", "text/plain", ok ? 413 : 400);
                    r.closeAfter = true;
                    send(c, r);
                    return;
                }
            }
            // Without Content-Length the body is empty; otherwise wait until all of it has
            // arrived.
            if (c->buffer.size() < bodyStart + length)
                return;
            request.body = c->buffer.mid(bodyStart, length);
            consumed = bodyStart + length;
        }
        // Removed before responding so the next loop pass starts at the following request.
        c->buffer.remove(0, consumed);
        respond(c, request);
    }
}

void TestServer::respond(Connection *c, const ServerRequest &request)
{
    // Every request is recorded and observed, even one that the reuse rule below closes without a
    // reply.
    m_requests.append(request);
    if (m_observer)
        m_observer(request);
    // With m_closeReused set, a second request on a kept-alive connection gets a disconnect
    // instead of an answer.
    if (m_closeReused && c->answered > 0) {
        c->socket->disconnectFromHost();
        return;
    }

    ServerReply reply;
    // A queued reply is used first, then the handler, then a fallback 404.
    if (!m_queue.empty()) {
        reply = m_queue.front();
        m_queue.pop_front();
    } else if (m_handler) {
        reply = m_handler(request);
    } else {
        reply = ServerReply::text("no reply scripted", "text/plain", 404);
    }
    // A client's "Connection: close" closes the connection after the reply.
    if (request.header("Connection").toLower() == "close")
        reply.closeAfter = true;

    // Cleared only in finish; until then later requests stay buffered.
    c->busy = true;
    sendWhenDue(c, reply);
}

void TestServer::sendWhenDue(Connection *c, const ServerReply &reply)
{
    if (c->dead)
        return;
    if (reply.heldUntil && !*reply.heldUntil) {
        // Looked at again shortly: the holder may be on another thread.
        QTimer::singleShot(5, c, [this, c, reply] { sendWhenDue(c, reply); });
        return;
    }
    // Precise: a coarse timer may fire 5 % early, and a reply "3 s late" must be.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, Qt::PreciseTimer, c, [this, c, reply] { send(c, reply); });
    else
        send(c, reply);
}

void TestServer::send(Connection *c, const ServerReply &reply)
{
    if (c->dead)
        return;
    QTcpSocket *socket = c->socket;
    ++c->answered;
    // A raw reply is written verbatim: no status line, headers or length are added.
    if (reply.raw) {
        socket->write(*reply.raw);
    } else {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + (reply.reason.isEmpty() ? reasonFor(reply.status) : reply.reason) + "\r\n";
        bool hasLength = false;
        for (const auto &h : reply.headers) {
            head += h.first + ": " + h.second + "\r\n";
            if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                hasLength = true;
        }
        // An endless body announces no length (it ends with the connection): a huge announced
        // length would be refused by the client's size limit before any byte came.
        const bool unannounced = reply.streamed && !reply.streamed->announced;
        // Content-Length is added unless a header already sets it, the body is endless, or the
        // stream announces no length; for a stream it is the stream's stated length.
        if (!hasLength && !reply.endless && !unannounced)
            head += "Content-Length: " + QByteArray::number(reply.streamed ? reply.streamed->length : reply.body.size())
                + "\r\n";
        // A body without a length can only end with the connection, so the client is told so.
        if (reply.closeAfter || reply.endless || unannounced)
            head += "Connection: close\r\n";
        head += "\r\n";
        socket->write(head);
        if (reply.endless) {
            // The reply body repeats as the chunk; without one, 1 KiB of spaces is sent.
            const QByteArray chunk = reply.body.isEmpty() ? QByteArray(endlessChunk, ' ') : reply.body;
            auto *pump = new QTimer(c);
            connect(pump, &QTimer::timeout, c, [c, chunk] {
                // Writes only while under 64 KiB is waiting to go out, so a slow reader does not
                // make the buffer grow without bound.
                if (!c->dead && c->socket->bytesToWrite() < 64 * 1024)
                    c->socket->write(chunk);
            });
            pump->start(endlessIntervalMs);
            return; // the connection stays busy until the client goes away
        }
        if (reply.streamed) {
            sendStreamed(c, reply);
            return;
        }
        socket->write(reply.body);
    }
    finish(c, reply);
}

void TestServer::sendStreamed(Connection *c, const ServerReply &reply)
{
    // A few pieces ahead of what the kernel took; more as it takes them. The connection stays
    // busy until the last piece, and the pump goes with it when the client hangs up.
    constexpr qsizetype ahead = 256 * 1024;
    // Shared so every call of fill continues from the same piece index and can disconnect itself
    // through the same connection handle.
    auto next = std::make_shared<qsizetype>(0);
    auto pump = std::make_shared<QMetaObject::Connection>();
    const auto fill = [this, c, reply, next, pump] {
        if (c->dead)
            return;
        // Keeps up to 256 KiB queued; bytesWritten calls fill again as the kernel takes data.
        while (c->socket->bytesToWrite() < ahead) {
            const QByteArray piece = reply.streamed->piece((*next)++);
            // An empty piece ends the stream: an announced length lets the connection go on to
            // finish, while an unannounced one ends the body by disconnecting.
            if (piece.isEmpty()) {
                QObject::disconnect(*pump);
                if (reply.streamed->announced)
                    finish(c, reply);
                else
                    c->socket->disconnectFromHost();
                return;
            }
            c->socket->write(piece);
        }
    };
    *pump = connect(c->socket, &QIODevice::bytesWritten, c, fill);
    // Primes the first pieces; bytesWritten fires only after something has been written.
    fill();
}

void TestServer::finish(Connection *c, const ServerReply &reply)
{
    QTcpSocket *socket = c->socket;
    if (reply.resetAfter) {
        // Linger off with a zero timeout: closing sends a reset, not an orderly end.
        socket->flush();
        // Waits up to 1 s for the partial reply to leave before the reset, so the client sees
        // those bytes first.
        socket->waitForBytesWritten(1000);
        const linger off{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        // busy stays set: the connection is gone and nothing more is read.
        socket->abort();
        return;
    }
    if (reply.closeAfter) {
        // busy stays set here too, so no further buffered request gets an answer.
        socket->disconnectFromHost();
        return;
    }
    c->busy = false;
    // On the next turn of the event loop rather than inside send, so requests already buffered are
    // handled without waiting for readyRead, which will not fire again for them.
    QTimer::singleShot(0, c, [this, c] { processBuffer(c); });
}
