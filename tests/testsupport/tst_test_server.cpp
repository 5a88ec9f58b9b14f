/*
 * Drives the loopback TestServer over raw sockets to pin down its HTTP behaviour: pipelined
 * requests and their log, delayed, held, endless and streamed replies, the credential, token and
 * multipart helpers, and TLS with a generated certificate. Each test builds its own server, queues
 * replies with enqueue(), then talks to port() through exchange(), which spins the event loop
 * because server and client share one thread. Queued replies are taken in order, one per request,
 * and a reply's closeAfter is what lets exchange() end early.
 */
#include <QtTest>
#include <QSslSocket>
#include <QTcpSocket>

#include <functional>
#include <memory>

#include "loopback/client_check.h"
#include "loopback/test_certificate.h"
#include "loopback/test_server.h"
#include "support/waits.h"

// The loopback server that the client tests and the local back office stand on.
class TestTestServer : public QObject {
    Q_OBJECT

    // Sends raw bytes on a fresh connection and reads until the server closes it, or until
    // what came is `enough`.
    static QByteArray exchange(quint16 port, const QByteArray &bytes,
                               const std::function<bool(const QByteArray &)> &enough = {})
    {
        // Returns empty if no connection comes within the patience; the loop ends when the server
        // closes, the patience runs out or enough() accepts what arrived, and the last readAll()
        // keeps bytes that landed after the final pass.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(Waits::patienceMs))
            return {};
        socket.write(bytes);
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < Waits::patienceMs
               && !(enough && enough(got))) {
            // The server shares this thread: the loop runs it, and may read for the socket too.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            socket.waitForReadyRead(20);
            got += socket.readAll();
        }
        return got + socket.readAll();
    }

private slots:
    // Two pipelined requests, one sized by Content-Length and one chunked, each take the next
    // queued reply; the second reply's closeAfter adds Connection: close and ends the exchange.
    void logsAndScriptsTwoRequestsOnOneConnection()
    {
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ServerReply::text("first", "text/plain", 201).withHeader("X-One", "1"));
        ServerReply second = ServerReply::text("second", "text/plain", 500);
        second.closeAfter = true;
        server.enqueue(second);

        const QByteArray got = exchange(server.port(),
            "POST /api/index.php?endpoint=a+b&x=%2B HTTP/1.1\r\nHost: h\r\nX-Case: Keep\r\n"
            "Content-Length: 5\r\n\r\nhello"
            "POST /two HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");

        // The head carries the status text, Content-Type, extra headers, then Content-Length;
        // status 500 gets its standard reason phrase.
        QCOMPARE(got, QByteArray("HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\nX-One: 1\r\n"
                                 "Content-Length: 5\r\n\r\nfirst"
                                 "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n"
                                 "Content-Length: 6\r\nConnection: close\r\n\r\nsecond"));
        QCOMPARE(server.requests().size(), 2);
        const ServerRequest &first = server.requests()[0];
        QCOMPARE(first.method, QByteArray("POST"));
        // The target is logged raw, while queryValue decodes it: "+" becomes a space and %2B
        // becomes "+".
        QCOMPARE(first.target, QByteArray("/api/index.php?endpoint=a+b&x=%2B"));
        QCOMPARE(first.queryValue("endpoint"), std::optional<QString>("a b"));
        QCOMPARE(first.queryValue("x"), std::optional<QString>("+"));
        // Headers keep their case and order as sent, yet header() finds them case-insensitively.
        QCOMPARE(first.headers[1], (QPair<QByteArray, QByteArray>("X-Case", "Keep")));
        QCOMPARE(first.header("x-case"), QByteArray("Keep"));
        QCOMPARE(first.body, QByteArray("hello"));
        // Chunks of 3 and 2 bytes, ended by the zero chunk, join into "abcde".
        QCOMPARE(server.requests()[1].body, QByteArray("abcde"));
    }

    void delaysAndEndlessBodies()
    {
        TestServer server;
        QVERIFY(server.listen());
        ServerReply slow = ServerReply::text("late", "text/plain").withDelay(300);
        slow.closeAfter = true;
        server.enqueue(slow);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(exchange(server.port(), "GET / HTTP/1.1\r\n\r\n").endsWith("late"));
        // The 300 ms delay is checked as at least 290 ms, leaving room for timer granularity.
        QVERIFY(clock.elapsed() >= 290);

        // An endless reply keeps sending its text without closing, so exchange() stops once three
        // copies have arrived.
        ServerReply endless = ServerReply::text("z", "text/plain");
        endless.endless = true;
        server.enqueue(endless);
        const QByteArray got = exchange(server.port(), "GET / HTTP/1.1\r\n\r\n",
                                        [](const QByteArray &got) { return got.endsWith("zzz"); });
        QVERIFY(got.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(got.endsWith("zzz"));
    }

    // A held reply waits for its release however long that takes, and its delay runs after.
    void heldReplies()
    {
        TestServer server;
        QVERIFY(server.listen());
        auto released = std::make_shared<std::atomic_bool>(false);
        ServerReply held = ServerReply::text("let go", "text/plain").withDelay(100).heldBy(released);
        held.closeAfter = true;
        server.enqueue(held);
        QElapsedTimer clock;
        QByteArray before;
        // enough() always answers false, so only the close after the held reply ends the exchange;
        // once the request is logged it waits 400 ms, keeps what came meanwhile in before,
        // releases the reply and restarts the clock to time the delay.
        const QByteArray got = exchange(server.port(), "GET / HTTP/1.1\r\n\r\n", [&](const QByteArray &got) {
            if (!*released && !server.requests().isEmpty()) {
                // Well past the delay, nothing has come.
                if (!clock.isValid())
                    clock.start();
                if (clock.elapsed() > 400) {
                    before = got;
                    clock.start();
                    *released = true;
                }
            }
            return false;
        });
        QVERIFY2(released->load(), got.constData()); // nothing came before the release
        QCOMPARE(before, QByteArray());
        QVERIFY(got.endsWith("let go"));
        // At least 90 of the 100 ms delay pass after the release, so the delay counts from the
        // release, not from the request.
        QVERIFY(clock.elapsed() >= 90);
    }

    // A body made as the connection takes it: announced by its length and read whole, or
    // ended by the close; a client that hangs up after the head leaves most of it unmade.
    void streamedBodies()
    {
        TestServer server;
        QVERIFY(server.listen());
        const QByteArray piece(64 * 1024, 'x');
        constexpr int pieces = 1600; // 100 MiB
        // Shared with the piece lambda, which counts every piece the server asks for and answers
        // empty from index 1600 on.
        auto made = std::make_shared<int>(0);
        ServerReply::Streamed body;
        // 1600 pieces of 64 KiB give 104857600 bytes, the Content-Length the large reply
        // announces.
        body.length = qsizetype(pieces) * piece.size();
        body.piece = [piece, made](qsizetype index) {
            ++*made;
            return index < pieces ? piece : QByteArray();
        };
        // Five one-byte pieces with length 5: the head announces Content-Length: 5 and the body
        // reads "aaaaa".
        ServerReply small = ServerReply::stream({5, [](qsizetype i) { return i < 5 ? QByteArray("a") : QByteArray(); }},
                                                "text/plain");
        small.closeAfter = true;
        server.enqueue(small);
        const QByteArray whole = exchange(server.port(), "GET / HTTP/1.1\r\n\r\n");
        QVERIFY2(whole.contains("Content-Length: 5\r\n") && whole.endsWith("\r\n\r\naaaaa"), whole.constData());

        ServerReply::Streamed unannounced = body;
        // Unannounced, the head has no Content-Length but Connection: close, and the three "end"
        // pieces are ended by the close.
        unannounced.announced = false;
        unannounced.length = 0;
        unannounced.piece = [](qsizetype i) { return i < 3 ? QByteArray("end") : QByteArray(); };
        server.enqueue(ServerReply::stream(unannounced, "text/plain"));
        const QByteArray closed = exchange(server.port(), "GET / HTTP/1.1\r\n\r\n");
        QVERIFY2(!closed.contains("Content-Length") && closed.contains("Connection: close")
                     && closed.endsWith("\r\n\r\nendendend"), closed.constData());

        server.enqueue(ServerReply::stream(body, "application/json"));
        // Reading stops at the end of the head; the socket is destroyed when exchange() returns,
        // so the server drops the connection and, as checked below, has made under half of the
        // 1600 pieces.
        const QByteArray head = exchange(server.port(), "GET / HTTP/1.1\r\n\r\n",
                                         [](const QByteArray &got) { return got.contains("\r\n\r\n"); });
        QVERIFY(head.contains("Content-Length: 104857600\r\n"));
        QTRY_COMPARE(server.openConnections(), 0);
        QVERIFY2(*made < pieces / 2, qPrintable(QString::number(*made)));
    }

    void checksCredentialsAndTokens()
    {
        // refusal() yields nothing for accepted credentials and a reply carrying a status, such as
        // 401, for refused ones.
        const ClientCredentials creds{"123456789", "k+/=", "r"};
        TokenStore tokens;
        const QString token = tokens.issue("agent");
        auto request = [](QByteArray target, HeaderList headers) {
            ServerRequest r;
            r.method = "GET";
            r.target = target;
            r.headers = headers;
            return r;
        };
        // The server key "k+/=" percent-encoded; credentials may come in the query or in the
        // X-App-ID, X-Server-Key and X-Rest-API-Key headers.
        const QByteArray good = "/?app_id=123456789&server_key=k%2B%2F%3D&rest_api_key=r";
        QVERIFY(!creds.refusal(request(good, {})));
        QVERIFY(!creds.refusal(request("/", {{"X-App-ID", "123456789"}, {"X-Server-Key", "k+/="},
                                              {"X-Rest-API-Key", "r"}})));
        // A "+" sent unencoded arrives as a space and no longer matches.
        QVERIFY(creds.refusal(request("/?app_id=123456789&server_key=k+/=&rest_api_key=r", {})));
        // Query and header must agree.
        QVERIFY(creds.refusal(request(good, {{"X-Rest-API-Key", "other"}})));
        QCOMPARE(creds.refusal(request("/", {}))->status, 401);

        // A token is accepted from the query or a Bearer header; a query token with a differing
        // Bearer value yields no agent, as does an unknown token or one whose agent was revoked.
        QCOMPARE(tokens.agentOf(request("/?token=" + token.toLatin1(), {})), std::optional<QString>("agent"));
        QCOMPARE(tokens.agentOf(request("/", {{"Authorization", "Bearer " + token.toLatin1()}})),
                 std::optional<QString>("agent"));
        QVERIFY(!tokens.agentOf(request("/?token=" + token.toLatin1(), {{"Authorization", "Bearer x"}})));
        QVERIFY(!tokens.agentOf(request("/?token=nope", {})));
        tokens.revokeAgent("agent");
        QVERIFY(!tokens.agentOf(request("/?token=" + token.toLatin1(), {})));
    }

    void parsesMultipartBodies()
    {
        ServerRequest r;
        // A quoted boundary; each part's data ends before the CRLF that precedes the next
        // delimiter, so the image's own trailing CRLF is kept.
        r.headers = {{"Content-Type", "multipart/form-data; boundary=\"XyZ\""}};
        r.body = "--XyZ\r\nContent-Disposition: form-data; name=\"amount\"\r\n\r\n500.0\r\n"
                 "--XyZ\r\nContent-Type: image/png\r\nContent-Disposition: form-data; name=\"image\"; "
                 "filename=\"a.png\"\r\n\r\n\x89PNG\r\n\r\n--XyZ--\r\n";
        const auto parts = parseMultipart(r);
        QVERIFY(parts);
        QCOMPARE(parts->size(), 2);
        QCOMPARE((*parts)[0].name, QByteArray("amount"));
        QCOMPARE((*parts)[0].data, QByteArray("500.0"));
        QVERIFY(!(*parts)[0].fileName);
        QCOMPARE((*parts)[1].fileName, std::optional<QByteArray>("a.png"));
        QCOMPARE((*parts)[1].contentType, QByteArray("image/png"));
        QCOMPARE((*parts)[1].data, QByteArray("\x89PNG\r\n"));
    }

    void speaksTlsWithAGeneratedCertificate()
    {
        QString why;
        const auto cert = TestCertificate::generate(&why);
        QVERIFY2(cert, qPrintable(why));
        TestServer server;
        QVERIFY(server.listenTls(*cert));
        QVERIFY(server.baseUrl().startsWith("https://127.0.0.1:"));
        ServerReply r = ServerReply::text("secure", "text/plain");
        r.closeAfter = true;
        server.enqueue(r);

        QSslSocket socket;
        // The client trusts the generated certificate as its only CA, so the handshake succeeds
        // only if the server presents it.
        QSslConfiguration config = socket.sslConfiguration();
        config.setCaCertificates({cert->certificate});
        socket.setSslConfiguration(config);
        socket.connectToHostEncrypted("127.0.0.1", server.port());
        // The server shares this thread, so wait with the event loop running.
        QTRY_VERIFY2_WITH_TIMEOUT(socket.isEncrypted(), qPrintable(socket.errorString()), Waits::patienceMs);
        socket.write("GET /s HTTP/1.1\r\n\r\n");
        QByteArray got;
        QTRY_VERIFY((got += socket.readAll()).endsWith("secure"));
        // value(0) gives a default request when none was logged, so the comparison fails rather
        // than indexing an empty list.
        QCOMPARE(server.requests().value(0).target, QByteArray("/s"));
    }
};

// A QCoreApplication-based main, giving the event loop that server and sockets both run on.
QTEST_GUILESS_MAIN(TestTestServer)
#include "tst_test_server.moc"
