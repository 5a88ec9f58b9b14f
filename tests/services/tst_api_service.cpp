/*
 * Exercises ApiService against a loopback TestServer: each test queues scripted replies or
 * connection failures, sends through getReply, postReply, multipartPostReply or send, and checks
 * both the request the server recorded (query order, headers, body, multipart layout) and the
 * ApiReply returned (map, failure kind, HTTP status, size and delivery flags). init builds a new
 * service before every test, points AppConfig at the server, and wires in ScriptedTokens for the
 * bearer token and a RecordingNavigator that records redirects such as /maintenance. The call
 * helper maps a method name from the data tables onto the matching service call, so one table
 * covers get, post, list and upload paths.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <limits>

#include "config/app_config.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "services/navigator.h"
#include "loopback/client_check.h"
#include "support/json_text.h"
#include "support/scripted_tokens.h"
#include "loopback/test_certificate.h"
#include "loopback/test_server.h"

namespace {
// AppConfig receives these credentials in init. buildsTheQuery expects them percent-encoded in the
// query and verbatim in the X-App-ID, X-Server-Key and X-Rest-API-Key headers.
const QString appId = "482913570";
const QString serverKey = "zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR+j+LGoA7YtSZUdNm2aWj/44oGk8zPCQ=";
const QString restApiKey = "tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d";
// The token holds a space, '+', '/' and '=', so the expected query in buildsTheQuery shows how
// each is encoded: the space becomes '+' and the other three become percent escapes.
const QString storedToken = "tok en+/=9f2c";

// Records each route instead of navigating, so tests can check whether a reply diverted the app to
// /maintenance.
class RecordingNavigator : public Navigator {
public:
    QStringList routes;
    void pushNamedAndRemoveAll(const QString &route) override { routes.append(route); }
};

// The shape every client-side failure takes. Tests compare its dump with the dump of the reply's
// map, so key order and text must match exactly.
Json failureMap(const QString &message)
{
    return Json{{"success", false}, {"message", message.toStdString()}};
}

// Turns the failure enum into short names, so the data tables can hold strings and a failing
// QCOMPARE prints readable values. "?" is reached only for a value outside the listed enumerators.
QString kindOf(const ApiReply &reply)
{
    switch (reply.failure()) {
    case ApiReply::Failure::None: return "none";
    case ApiReply::Failure::Network: return "network";
    case ApiReply::Failure::TimeOut: return "timeout";
    case ApiReply::Failure::HttpStatus: return "status";
    case ApiReply::Failure::Maintenance: return "maintenance";
    case ApiReply::Failure::Format: return "format";
    case ApiReply::Failure::NotSent: return "not sent";
    }
    return "?";
}

// A namespace-level list, because qInstallMessageHandler takes a plain function pointer that
// cannot capture a test object.
QStringList capturedLog;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedLog.append(text);
}
} // namespace

class TestApiService : public QObject {
    Q_OBJECT

    TestServer server;
    // The service reads the bearer token through this source. Resetting the optional token stands
    // for being signed out.
    ScriptedTokens tokens;
    RecordingNavigator navigator;
    // Held by pointer so init can build a fresh service for every test, which drops deadlines,
    // body limits and the support number set by earlier tests.
    std::unique_ptr<ApiService> api;
    // Holds the files the upload tests write. The directory is removed when the test object is
    // destroyed.
    QTemporaryDir files;

    // Defaults to the history endpoint, which is the address most reply-shape tests hit.
    QString url(const QString &query = "endpoint=history") const
    {
        return server.baseUrl() + "/api/index.php?" + query;
    }

    // Takes a list's elements and keeps none.
    struct DroppedItems : ReplyReader::ListSink {
        void restart() override {}
        void begin() override {}
        bool item(Json &&) override { return true; }
    };

    // Maps a table's method name onto a service call: "get", "post", "list get" and "list post"
    // are matched here, and any other name is treated as an upload.
    ApiReply call(const QString &method, const QString &address)
    {
        if (method == "get")
            return QCoro::waitFor(api->getReply(address));
        if (method == "post")
            return QCoro::waitFor(api->postReply(address, Json{{"type", "recharge"}}));
        // A history's list, read as the reply is parsed.
        const ReplyReader::ListRead list{{"data"}, std::make_shared<DroppedItems>()};
        if (method == "list get")
            return QCoro::waitFor(api->getReply(address, true, list));
        if (method == "list post")
            return QCoro::waitFor(api->postReply(address, Json{{"type", "recharge"}}, true,
                                                 Http::Delivery::MayRepeat, list));
        // For uploads a small receipt.png is written first, so multipartPostReply has a readable
        // file and the request goes out.
        const QString path = files.filePath("receipt.png");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("png-bytes");
        f.close();
        return QCoro::waitFor(api->multipartPostReply(address, {{"amount", "500.0"}}, path));
    }

private slots:
    void initTestCase()
    {
        // Every upload test writes into this directory, so a failure here would break them all.
        QVERIFY(files.isValid());
        // The server listens once for the whole class; init only clears its recorded requests and
        // reply settings between tests.
        QVERIFY(server.listen());
    }

    void init()
    {
        // Every test starts with the service's base address pointing at the loopback server.
        // sendsAChangeAtMostOnce temporarily points it elsewhere.
        AppConfig::set({server.baseUrl(), appId, serverKey, restApiKey});
        api = std::make_unique<ApiService>();
        tokens.token = storedToken;
        api->setTokenSource(&tokens);
        api->setNavigator(&navigator);
        navigator.routes.clear();
        // A known starting value lets turnsRepliesIntoReplyMaps tell whether a 403 reply replaced
        // the support number or kept the old one.
        api->setSupportNumber(QStringLiteral("before"));
        server.clearRequests();
        // The handler is cleared and reused connections are kept open, undoing settings that
        // refusesAnUntrustedCertificate's server handler and sendsAChangeAtMostOnce's closing mode
        // rely on.
        server.setHandler({});
        server.setCloseReusedConnections(false);
    }

    // Every request that changes something on the server, as the app builds it.
    ApiRequest change(const QString &name)
    {
        using namespace Endpoints;
        // The multipart changes (receipt, complaint file, profile picture) need a real file on
        // disk when the request is built.
        const QString picture = files.filePath("picture.png");
        QFile f(picture);
        f.open(QIODevice::WriteOnly);
        f.write("png-bytes");
        f.close();
        if (name == "recharge") return recharge("0771234567", 500.0, "DLG");
        if (name == "fund request") return fundRequest(4321.0, "bank", QStringLiteral("BOC"));
        if (name == "fund request with receipt") return fundRequestWithReceipt(4321.0, "bank", std::nullopt, picture);
        if (name == "fund request delete") return deleteFundRequest(7);
        if (name == "create complaint") return createComplaint(42);
        if (name == "complaint message") return sendComplaintMessage(3, "hello");
        if (name == "complaint file") return sendComplaintMessageWithFile(3, "see", picture);
        if (name == "delete complaint") return deleteComplaint(3);
        if (name == "assistant") return sendChatMessage("status of my last recharge?");
        if (name == "update profile") return updateUsername("nimal");
        if (name == "profile picture") return uploadProfileImage(picture);
        if (name == "login") return login("demo", "pass word");
        if (name == "request otp") return requestOtp("0771234567");
        // Any name not matched above falls through to verifyOtp, which is the "verify otp" row.
        return verifyOtp("0771234567", "4821");
    }

    // The expected target keeps the endpoint first and the caller's parameters in their order,
    // then appends app_id, server_key and rest_api_key. It adds the token last, and only when
    // authentication is requested and a token is stored.
    void buildsTheQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("withAuth");
        QTest::addColumn<bool>("hasToken");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray creds = "app_id=482913570"
                                 "&server_key=zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR%2Bj%2BLGoA7YtSZUdNm2aWj%2F44oGk8zPCQ%3D"
                                 "&rest_api_key=tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d";
        const QByteArray token = "&token=tok+en%2B%2F%3D9f2c";
        QTest::newRow("endpoint first, token last")
            << "endpoint=history" << true << true << "endpoint=history&" + creds + token;
        QTest::newRow("extra parameters keep their order")
            << "endpoint=ai_handler&action=job_status&job_id=42" << true << true
            << "endpoint=ai_handler&action=job_status&job_id=42&" + creds + token;
        // Worked case: endpoint keeps its first place but takes the last value, b. The caller's
        // app_id=0 stays in its third place but gets the configured value, so no second app_id is
        // appended.
        QTest::newRow("repeated name: first place, last value")
            << "endpoint=a&x=1&endpoint=b&app_id=0" << true << true
            << "endpoint=b&x=1&app_id=482913570&server_key="
               "zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR%2Bj%2BLGoA7YtSZUdNm2aWj%2F44oGk8zPCQ%3D"
               "&rest_api_key=tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d" + token;
        // An existing '+' stays a space, %2B stays an escaped plus, and %20 is rewritten as '+',
        // so only the encoding form changes, never the meaning.
        QTest::newRow("plus, space and escapes survive")
            << "endpoint=x&q=a+b%2Bc%20d" << true << true << "endpoint=x&q=a+b%2Bc+d&" + creds + token;
        // Characters the caller left raw are encoded: the space becomes '+' and the accented
        // letter becomes its two UTF-8 bytes, %C3%A9.
        QTest::newRow("raw space and non-ASCII from the caller")
            << "endpoint=x&q=Nimal P\u00e9rera" << true << true << "endpoint=x&q=Nimal+P%C3%A9rera&" + creds + token;
        // Without a stored token the credentials still go out, but no token parameter is added.
        QTest::newRow("no stored token") << "endpoint=get_profile" << true << false
                                         << "endpoint=get_profile&" + creds;
        // withAuth false leaves the token out even when one is stored, as login needs.
        QTest::newRow("without auth while signed in") << "endpoint=login" << false << true
                                                      << "endpoint=login&" + creds;
    }

    void buildsTheQuery()
    {
        QFETCH(QString, query);
        QFETCH(bool, withAuth);
        QFETCH(bool, hasToken);
        QFETCH(QByteArray, expected);
        if (!hasToken)
            tokens.token.reset();
        // The reply is an empty object, so the reply map dumps as "{}" and the test only looks at
        // what was sent.
        server.enqueue(ServerReply::json(Json::object()));

        QCOMPARE(dump(QCoro::waitFor(api->getReply(url(query), withAuth)).map()), QString("{}"));

        QCOMPARE(server.requests().size(), 1);
        const ServerRequest &got = server.requests().first();
        QCOMPARE(got.method, QByteArray("GET"));
        QCOMPARE(got.target, "/api/index.php?" + expected);

        // Only these six headers are compared, and in order. Lower-casing the name makes the match
        // case-insensitive, and headers the transport adds, such as Host or lengths, are ignored.
        HeaderList ours;
        for (const auto &h : got.headers) {
            static const QList<QByteArray> names = {"content-type", "accept", "x-app-id", "x-server-key",
                                                    "x-rest-api-key", "authorization"};
            if (names.contains(h.first.toLower()))
                ours.append(h);
        }
        HeaderList want = {{"Content-Type", "application/json"},
                           {"Accept", "application/json"},
                           {"X-App-ID", appId.toUtf8()},
                           {"X-Server-Key", serverKey.toUtf8()},
                           {"X-Rest-API-Key", restApiKey.toUtf8()}};
        // The bearer header follows the same rule as the token parameter: it is sent only with
        // authentication and a stored token.
        if (withAuth && hasToken)
            want.append({"Authorization", "Bearer " + storedToken.toUtf8()});
        QCOMPARE(ours, want);
    }

    // The body must come out byte for byte in insertion order. 500.0 keeps its decimal point, null
    // and the integer 1 keep their kinds, and the en dash is sent as its three UTF-8 bytes.
    void sendsCredentialsTwiceAndTheBodyExactly()
    {
        server.enqueue(ServerReply::json({{"success", true}}));
        Json body = Json::object();
        body["number"] = "0771234567";
        body["amount"] = 500.0;
        body["provider_code"] = "DLG";
        body["source"] = "windows";
        body["search"] = nullptr;
        body["global"] = 1;
        body["note"] = "Rs. 1,250.50 – ok";

        const Json reply = QCoro::waitFor(api->postReply(url("endpoint=recharge"), body)).map();
        QCOMPARE(dump(reply), QString(R"({"success":true})"));

        const ServerRequest &got = server.requests().value(0);
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.body, QByteArray(R"({"number":"0771234567","amount":500.0,"provider_code":"DLG",)"
                                      R"("source":"windows","search":null,"global":1,)"
                                      "\"note\":\"Rs. 1,250.50 \xE2\x80\x93 ok\"}"));
        // A real back office accepts them, and each comes both ways with the same value.
        QVERIFY(!(ClientCredentials{appId, serverKey, restApiKey}.refusal(got)));
        // The query values are compared decoded, so the '+', '/' and '=' in the server key must
        // survive the percent-encoding seen in buildsTheQuery.
        QCOMPARE(got.queryValue("app_id"), std::optional(appId));
        QCOMPARE(got.queryValue("server_key"), std::optional(serverKey));
        QCOMPARE(got.queryValue("rest_api_key"), std::optional(restApiKey));
        QCOMPARE(got.header("X-App-ID"), appId.toUtf8());
        QCOMPARE(got.header("X-Server-Key"), serverKey.toUtf8());
        QCOMPARE(got.header("X-Rest-API-Key"), restApiKey.toUtf8());
        // The token is read from the request as the test token store would read it, so it must
        // arrive decoded and unchanged.
        QCOMPARE(TokenStore::tokenOf(got), std::optional(storedToken));
    }

    // Each row queues one reply and checks the resulting map, whether the navigator was diverted,
    // the support number afterwards and the failure kind. A 200 object passes through unchanged,
    // and other 200 bodies become fixed failure maps.
    void turnsRepliesIntoReplyMaps_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("diverts");
        QTest::addColumn<QString>("supportNumber");
        QTest::addColumn<QString>("kind"); // how the client says the exchange went

        // The text used whenever a 200 body cannot be read as JSON, or cannot be decoded.
        const QString format = dump(failureMap("Format Error: Server returned non-JSON response."));
        const QByteArray json = "application/json";
        const QByteArray html = "text/html";
        // 6 + 87 + 7 = 100 bytes, exactly the length an error text keeps from a body.
        const QByteArray page100 = "<html>" + QByteArray(87, 'x') + "</html>";
        QVERIFY(page100.size() == 100);

        QTest::newRow("200 object unchanged, kinds and order kept")
            << "get" << 200 << json << QByteArray(R"({"z":9.0,"success":"yes","data":[1,2.5]})")
            << R"({"z":9.0,"success":"yes","data":[1,2.5]})" << false << "before" << "none";
        QTest::newRow("200 empty list") << "get" << 200 << json << QByteArray("[]")
                                        << dump(failureMap("Invalid response format")) << false << "before" << "format";
        QTest::newRow("200 number") << "post" << 200 << json << QByteArray("42")
                                    << dump(failureMap("Invalid response format")) << false << "before" << "format";
        QTest::newRow("200 html page") << "get" << 200 << html << QByteArray("<html>oops</html>") << format
                                       << false << "before" << "format";
        QTest::newRow("200 empty body") << "upload" << 200 << json << QByteArray() << format << false
                                        << "before" << "format";
        // Error statuses whose body is not a JSON object become "Server Error <status>: " plus the
        // body's first 100 characters, so the 101-character body below is cut to page100.
        QTest::newRow("500 with 100 characters")
            << "get" << 500 << html << page100 << dump(failureMap("Server Error 500: " + page100)) << false
            << "before" << "status";
        QTest::newRow("500 with 101 characters")
            << "post" << 500 << html << page100 + "!" << dump(failureMap("Server Error 500: " + page100))
            << false << "before" << "status";
        QTest::newRow("500 empty") << "get" << 500 << html << QByteArray()
                                   << dump(failureMap("Server Error 500: ")) << false << "before" << "status";
        QTest::newRow("500 json list") << "get" << 500 << json << QByteArray("[1]")
                                       << dump(failureMap("Server Error 500: [1]")) << false << "before" << "status";
        // A JSON object under any error status is passed through as it is, even one claiming
        // success, but the failure kind still says "status".
        QTest::newRow("404 object with success true unchanged")
            << "get" << 404 << json << QByteArray(R"({"success":true,"data":{}})")
            << R"({"success":true,"data":{}})" << false << "before" << "status";
        QTest::newRow("401 object unchanged")
            << "get" << 401 << json << QByteArray(R"({"success":false,"message":"Unauthorized"})")
            << R"({"success":false,"message":"Unauthorized"})" << false << "before" << "status";
        // The Location header set in the test function would lead elsewhere. Only one request is
        // recorded, so the 301 is reported rather than followed.
        QTest::newRow("301 is not followed")
            << "get" << 301 << QByteArray("text/plain") << QByteArray("moved")
            << dump(failureMap("Server Error 301: moved")) << false << "before" << "status";

        // A 403 whose message holds "disabled" or "maintenance" in any case diverts to
        // /maintenance. A support number in the data is adopted even when given as a JSON number,
        // and read back as text.
        const QByteArray disabled = R"({"success":false,"message":"Account DisAbled","data":{"whatsapp_support":94771234567}})";
        QTest::newRow("403 disabled names a support number")
            << "get" << 403 << json << disabled << QString::fromUtf8(disabled) << true << "94771234567" << "maintenance";
        // A null number leaves the earlier value "before" in place, while the divert still
        // happens.
        QTest::newRow("403 maintenance without number keeps the old one")
            << "post" << 403 << json << QByteArray(R"({"success":false,"message":"Under MAINTENANCE","data":{"whatsapp_support":null}})")
            << R"({"success":false,"message":"Under MAINTENANCE","data":{"whatsapp_support":null}})" << true
            << "before" << "maintenance";
        // Other 403 messages neither divert nor take the support number offered with them.
        QTest::newRow("403 other words do not divert")
            << "get" << 403 << json << QByteArray(R"({"success":false,"message":"Forbidden","data":{"whatsapp_support":"0770000000"}})")
            << R"({"success":false,"message":"Forbidden","data":{"whatsapp_support":"0770000000"}})" << false
            << "before" << "status";
        // In the early page the word starts at character 10, inside the first 100, so the page
        // diverts. In the late page, 6 + 94 characters come first, so the word starts at position
        // 100 and is not seen.
        const QByteArray early = "<html><h1>Maintenance</h1>" + QByteArray(100, ' ') + "</html>";
        QTest::newRow("403 page, word within 100 characters")
            << "get" << 403 << html << early
            << dump(failureMap("Server Error 403: " + early.left(100))) << true << "before" << "maintenance";
        const QByteArray late = "<html>" + QByteArray(94, ' ') + "Maintenance</html>";
        QTest::newRow("403 page, word after 100 characters")
            << "get" << 403 << html << late << dump(failureMap("Server Error 403: " + late.left(100)))
            << false << "before" << "status";

        // Long enough to be parsed on the worker thread: the same texts, from the bodies' heads.
        const QByteArray tail(300 * 1024, ' ');
        QTest::newRow("403 long page, word within 100 characters")
            << "get" << 403 << html << early + tail
            << dump(failureMap("Server Error 403: " + early.left(100))) << true << "before" << "maintenance";
        // Each character takes three UTF-8 bytes, so the kept head is 100 characters (300 bytes),
        // not 100 bytes. The 300 KiB tail makes the body large enough for worker-thread parsing.
        QTest::newRow("500 long page of multi-byte characters")
            << "post" << 500 << QByteArray("text/plain; charset=utf-8") << QString(150, QChar(0x0DC1)).toUtf8() + tail
            << dump(failureMap("Server Error 500: " + QString(100, QChar(0x0DC1)))) << false << "before" << "status";

        QTest::newRow("utf-8 by default for json")
            << "get" << 200 << json << QByteArray("{\"m\":\"\xC3\xA9\"}") << "{\"m\":\"\xC3\xA9\"}" << false
            << "before" << "none";
        // Invalid, overlong and surrogate UTF-8 all fail decoding; on a 200 reply each gives the
        // format failure.
        QTest::newRow("bad utf-8 on 200") << "get" << 200 << json << QByteArray("{\"m\":\"\xE9\"}") << format
                                          << false << "before" << "format";
        QTest::newRow("overlong utf-8 on 200") << "get" << 200 << json << QByteArray("{\"m\":\"\xC0\xAF\"}")
                                               << format << false << "before" << "format";
        QTest::newRow("utf-8 surrogate on 200") << "get" << 200 << json
                                                << QByteArray("{\"m\":\"\xED\xA0\x80\"}") << format << false
                                                << "before" << "format";
        QTest::newRow("500 page, multi-byte characters counted as characters")
            << "get" << 500 << QByteArray("text/plain; charset=utf-8") << QString(101, QChar(0x0DC1)).toUtf8()
            << dump(failureMap("Server Error 500: " + QString(100, QChar(0x0DC1)))) << false << "before" << "status";
        // A named Latin-1 charset decodes the byte 0xE9 as é, which the map then holds as the two
        // UTF-8 bytes C3 A9.
        QTest::newRow("named latin-1")
            << "get" << 200 << QByteArray("application/json; charset=\"ISO-8859-1\"")
            << QByteArray("{\"m\":\"\xE9\"}") << "{\"m\":\"\xC3\xA9\"}" << false << "before" << "none";
        // A non-JSON type without a charset is read as Latin-1, so the two UTF-8 bytes of é become
        // two characters and are re-encoded as four bytes.
        QTest::newRow("latin-1 without charset for other types")
            << "get" << 200 << QByteArray("text/plain") << QByteArray("{\"m\":\"\xC3\xA9\"}")
            << "{\"m\":\"\xC3\x83\xC2\xA9\"}" << false << "before" << "none";
        // An unrecognised charset name falls back to Latin-1, so byte 0x80 becomes the character
        // U+0080, encoded as C2 80.
        QTest::newRow("unknown charset read as latin-1")
            << "get" << 200 << QByteArray("application/json; charset=windows-1252")
            << QByteArray("{\"m\":\"\x80\"}") << "{\"m\":\"\xC2\x80\"}" << false << "before" << "none";
        QTest::newRow("us-ascii clean") << "get" << 200 << QByteArray("application/json;charset=US-ASCII")
                                        << QByteArray(R"({"m":"ok"})") << R"({"m":"ok"})" << false << "before" << "none";
        // US-ASCII rejects any byte above 0x7F, so this 200 body gives the format failure.
        QTest::newRow("us-ascii high byte on 200")
            << "get" << 200 << QByteArray("application/json; charset=us-ascii")
            << QByteArray("{\"m\":\"\xE9\"}") << format << false << "before" << "format";

        // A reply with another status that does not decode: each method its own text.
        const QByteArray badUtf8 = "{\"message\":\"maintenance \xC3\"}";
        // The same undecodable body gives a network failure text for get, the format text for
        // post, and the upload prefix for uploads.
        QTest::newRow("undecodable 403, get")
            << "get" << 403 << json << badUtf8
            << dump(failureMap("Network error: Reply text could not be decoded")) << false << "before" << "network";
        QTest::newRow("undecodable 500, post") << "post" << 500 << json << badUtf8 << format << false
                                               << "before" << "format";
        QTest::newRow("undecodable us-ascii 500, upload")
            << "upload" << 500 << QByteArray("text/html; charset=ascii") << QByteArray("caf\xE9")
            << dump(failureMap("Upload error: Reply text could not be decoded")) << false << "before" << "network";
    }

    void turnsRepliesIntoReplyMaps()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(bool, diverts);
        QFETCH(QString, supportNumber);
        QFETCH(QString, kind);
        ServerReply reply = ServerReply::text(body, contentType, status);
        // The Location header gives the client somewhere to go. The single recorded request then
        // shows the redirect was not followed.
        if (status == 301)
            reply.withHeader("Location", "/api/index.php?endpoint=elsewhere");
        server.enqueue(reply);

        const ApiReply got = call(method, url());
        QCOMPARE(dump(got.map()), expected);
        QCOMPARE(kindOf(got), kind);
        // The HTTP status is kept only for the status and maintenance kinds; it reads 0 for
        // replies that succeeded or failed in format.
        const bool hasStatus = kind == "status" || kind == "maintenance";
        QCOMPARE(got.httpStatus(), hasStatus ? status : 0);
        QCOMPARE(navigator.routes, diverts ? QStringList{"/maintenance"} : QStringList{});
        // The support number is compared as a set optional, so every row, even one that never
        // diverts, must leave "before" or the new number in place.
        QCOMPARE(api->supportNumber(), std::optional(supportNumber));
        QCOMPARE(server.requests().size(), 1);
    }

    // A reply map read the way every caller reads it.
    void readsAReplyMap_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message"); // null: none
        QTest::addColumn<bool>("hasData");
        QTest::newRow("success with data") << QByteArray(R"({"success":true,"message":"OK","data":[]})") << true << "OK" << true;
        QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{}})") << false << QString() << true;
        QTest::newRow("success as one") << QByteArray(R"({"success":1})") << false << QString() << false;
        QTest::newRow("message as a number") << QByteArray(R"({"success":false,"message":403})") << false << "403" << false;
        // Raw JSON is no text for the agent: callers fall back to their own failure text.
        QTest::newRow("message as an object") << QByteArray(R"({"success":false,"message":{"text":"no"}})") << false << QString() << false;
        QTest::newRow("message as a list") << QByteArray(R"({"success":false,"message":["a","b"]})") << false << QString() << false;
        QTest::newRow("message as a flag") << QByteArray(R"({"success":false,"message":false})") << false << "false" << false;
        QTest::newRow("null message and data") << QByteArray(R"({"success":true,"message":null,"data":null})") << true << QString() << false;
        QTest::newRow("not an object") << QByteArray("[true]") << false << QString() << false;
    }

    void readsAReplyMap()
    {
        QFETCH(QByteArray, map);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(bool, hasData);
        // Built straight from a parsed map with no exchange, so the failure kind stays None and
        // the map is kept exactly as given.
        const ApiReply reply(Json::parse(map.toStdString()));
        QCOMPARE(reply.success(), success);
        QCOMPARE(reply.message(), message.isNull() ? std::nullopt : std::optional<QString>(message));
        QCOMPARE(reply.data() != nullptr, hasData);
        QCOMPARE(reply.failure(), ApiReply::Failure::None);
        QCOMPARE(dump(reply.map()), dump(Json::parse(map.toStdString())));
    }

    // Each row names a method and how the connection fails. Gets and posts use the "Network error:
    // " prefix and uploads use "Upload error: ", except that a post to an unparsable address
    // reports the format text.
    void describesTransportFailuresByKind_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("kind");

        QTest::newRow("get, refused") << "get" << "refused" << "Network error: Connection refused" << "network";
        QTest::newRow("post, refused") << "post" << "refused" << "Network error: Connection refused" << "network";
        QTest::newRow("upload, refused") << "upload" << "refused" << "Upload error: Connection refused" << "network";
        QTest::newRow("get, cut off") << "get" << "cut" << "Network error: Connection closed by the server" << "network";
        QTest::newRow("upload, cut off") << "upload" << "cut" << "Upload error: Connection closed by the server" << "network";
        QTest::newRow("get, unparsable address") << "get" << "bad" << "Network error: Invalid address" << "network";
        QTest::newRow("post, unparsable address")
            << "post" << "bad" << "Format Error: Server returned non-JSON response." << "format";
        QTest::newRow("upload, unparsable address") << "upload" << "bad" << "Upload error: Invalid address" << "network";
    }

    void describesTransportFailuresByKind()
    {
        QFETCH(QString, method);
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QFETCH(QString, kind);
        QString address;
        if (where == "refused") {
            // This server goes out of scope at the end of the block, before call runs, and the row
            // expects the connection to its port to be refused.
            TestServer closed;
            QVERIFY(closed.listen());
            address = closed.baseUrl() + "/api/index.php?endpoint=history";
        } else if (where == "cut") {
            ServerReply r;
            // The raw reply announces 500 bytes but sends only a few before closeAfter closes the
            // connection, so the client sees the body cut off.
            r.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"succ";
            r.closeAfter = true;
            server.enqueue(r);
            address = url();
        } else {
            // Port 99999 is above 65535, so the address cannot be used for a connection.
            address = "http://127.0.0.1:99999/api/index.php?endpoint=history";
        }

        const ApiReply reply = call(method, address);
        QCOMPARE(dump(reply.map()), dump(failureMap(expected)));
        QCOMPARE(kindOf(reply), kind);
        // gotNoAnswer is true exactly when the kind is "network", including a post to a bad
        // address only when it is reported as such.
        QVERIFY(reply.gotNoAnswer() == (kind == "network"));
        // No failure text may repeat the credentials, the token or the host the request went to.
        for (const QString &secret : {serverKey, restApiKey, storedToken, QString("127.0.0.1")})
            QVERIFY(!dump(reply.map()).contains(secret));
    }

    // The file part's type follows the last extension, ignoring case: .JPG gives image/jpeg and
    // .m4a gives audio/mp4. An unknown extension or none falls back to application/octet-stream.
    // fieldName sets the name of the file part.
    void uploadsAFilePart_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow(".JPG") << "Receipt.JPG" << "image" << QByteArray("image/jpeg");
        QTest::newRow(".m4a") << "voice.note.m4a" << "file" << QByteArray("audio/mp4");
        QTest::newRow(".txt") << "notes.txt" << "image" << QByteArray("application/octet-stream");
        QTest::newRow("no extension") << "scan" << "image" << QByteArray("application/octet-stream");
    }

    void uploadsAFilePart()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, fieldName);
        QFETCH(QByteArray, contentType);
        const QString path = files.filePath(fileName);
        // NUL, 0xFF, CRLF and "--" show the file bytes are sent raw and unescaped. The explicit
        // length 13 is needed because the literal holds a NUL.
        const QByteArray content("\x00\x01\xFFpicture\r\n--", 13);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Uploads have no time limit: a reply slower than the deadline still arrives.
        api->setDeadline(std::chrono::milliseconds(100));
        // The 400 ms delay is four times the 100 ms deadline set above, yet the reply must still
        // arrive.
        server.enqueue(ServerReply::json({{"success", true}}).withDelay(400));

        const ApiReply sent = QCoro::waitFor(api->multipartPostReply(
            url("endpoint=fund_request"), {{"amount", "500.0"}, {"method", "bank"}, {"bank_name", ""}}, path,
            fieldName));
        const Json &reply = sent.map();
        QCOMPARE(dump(reply), QString(R"({"success":true})"));

        const ServerRequest &got = server.requests().value(0);
        QCOMPARE(got.method, QByteArray("POST"));
        QVERIFY(!(ClientCredentials{appId, serverKey, restApiKey}.refusal(got)));
        QCOMPARE(got.header("Authorization"), "Bearer " + storedToken.toUtf8());
        QCOMPARE(got.queryValue("token"), std::optional(storedToken));
        // parseMultipart returns nothing for a malformed body, so this QVERIFY also checks the
        // layout before the parts are indexed.
        const auto parts = parseMultipart(got);
        QVERIFY(parts);
        // The three form fields come first in the order given, including the empty bank_name part,
        // and the file part comes last.
        QCOMPARE(parts->size(), 4);
        QCOMPARE((*parts)[0].name, QByteArray("amount"));
        QCOMPARE((*parts)[0].data, QByteArray("500.0"));
        QCOMPARE((*parts)[1].name, QByteArray("method"));
        QCOMPARE((*parts)[2].name, QByteArray("bank_name"));
        QCOMPARE((*parts)[2].data, QByteArray());
        QCOMPARE((*parts)[3].name, fieldName.toUtf8());
        QCOMPARE((*parts)[3].fileName, std::optional(fileName.toUtf8()));
        QCOMPARE((*parts)[3].contentType, contentType);
        QCOMPARE((*parts)[3].data, content);
    }

    void uploadOfAMissingFile()
    {
        // A file that cannot be read fails before any connection is made, which the empty request
        // log confirms.
        const Json reply = QCoro::waitFor(api->multipartPostReply(url(), {}, files.filePath("absent.png"))).map();
        QCOMPARE(dump(reply), dump(failureMap("Upload error: The file could not be read")));
        QVERIFY(server.requests().isEmpty());
    }

    void givesUpAtTheDeadline_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("endless");
        QTest::newRow("get, slow server") << "get" << false;
        QTest::newRow("post, body that never ends") << "post" << true;
    }

    void givesUpAtTheDeadline()
    {
        QFETCH(QString, method);
        QFETCH(bool, endless);
        // The 200 ms deadline is far below the 3000 ms delay, and an endless body never finishes,
        // so both rows must end by timing out.
        api->setDeadline(std::chrono::milliseconds(200));
        // Over loopback an endless body would pass the size limit first.
        api->setBodyLimit(std::numeric_limits<qint64>::max());
        ServerReply r = ServerReply::json({{"success", true}});
        if (endless)
            r.endless = true;
        else
            r.delayMs = 3000;
        server.enqueue(r);
        const ApiReply reply = call(method, url());
        // The time-out has its own kind but still counts as no answer, and the single recorded
        // request shows it was not retried.
        QCOMPARE(dump(reply.map()), dump(failureMap("Network error: Request timed out")));
        QCOMPARE(kindOf(reply), QString("timeout"));
        QVERIFY(reply.gotNoAnswer());
        QCOMPARE(server.requests().size(), 1);
    }

    // The normal limit is checked against each body row, as are the list limit, an announced
    // length, an endless body and an error page. An empty expected text means the reply must
    // succeed.
    void refusesABodyPastTheLimit_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const QString tooLarge = "Network error: Reply too large";
        QTest::newRow("get, at the limit") << "get" << "at" << QString();
        QTest::newRow("get, one byte over") << "get" << "over" << tooLarge;
        QTest::newRow("get, length announced") << "get" << "announced" << tooLarge;
        QTest::newRow("post, one byte over") << "post" << "over" << tooLarge;
        QTest::newRow("get, body that never ends") << "get" << "endless" << tooLarge;
        QTest::newRow("error page over the limit") << "get" << "error page" << tooLarge;
        QTest::newRow("upload, one byte over") << "upload" << "over" << "Upload error: Reply too large";
        // A list's reply has a limit of its own.
        QTest::newRow("list get, past the other limit") << "list get" << "over" << QString();
        QTest::newRow("list post, past the other limit") << "list post" << "over" << QString();
        QTest::newRow("list get, one byte over its own") << "list get" << "list over" << tooLarge;
        QTest::newRow("list post, one byte over its own") << "list post" << "list over" << tooLarge;
        QTest::newRow("list get, its length announced") << "list get" << "announced" << tooLarge;
        QTest::newRow("list get, a body that never ends") << "list get" << "endless" << tooLarge;
    }

    void refusesABodyPastTheLimit()
    {
        QFETCH(QString, method);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // The built-in limits are 8 MiB normally and 64 MiB for list replies; the test then lowers
        // them to 64 KiB and 256 KiB.
        QCOMPARE(ApiService::defaultBodyLimit, qint64(8 * 1024 * 1024));
        QCOMPARE(ApiService::defaultListBodyLimit, qint64(64 * 1024 * 1024));
        constexpr qint64 limit = 64 * 1024;
        constexpr qint64 listLimit = 4 * limit;
        api->setBodyLimit(limit);
        api->setListBodyLimit(listLimit);
        // A valid reply map of exactly `size` bytes.
        auto replyOf = [](qint64 size) {
            const QByteArray head = "{\"success\":true,\"data\":\"";
            // The head is 24 bytes and the closing quote and brace are 2, so the data string is
            // size - 26 long. At the limit that is 65536 - 26 = 65510 x's.
            return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
        };
        // "at" gives exactly 65536 bytes, "list over" gives 262145, and every other row 65537. For
        // list calls, 65537 is past the normal limit but within their own, so those rows succeed.
        const qint64 size = body == "at" ? limit : body == "list over" ? listLimit + 1 : limit + 1;
        ServerReply r = ServerReply::text(replyOf(size), "application/json");
        if (body == "announced") {
            // The length alone says it: refused before the body comes.
            r.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 900000000\r\n\r\n{";
        } else if (body == "endless") {
            // Pieces large enough to pass the limit well before the deadline.
            r.body = QByteArray("{\"id\":1},").repeated(2000);
            r.endless = true;
        } else if (body == "error page") {
            // A 128 KiB error page is refused as too large rather than turned into a Server Error
            // text.
            r = ServerReply::text(QByteArray(limit * 2, 'x'), "text/html", 500);
        }
        server.enqueue(r);
        const ApiReply reply = call(method, url());
        if (expected.isEmpty()) {
            QVERIFY(reply.success());
            // The data string's length proves the whole body arrived, not a cut-off prefix.
            QCOMPARE(qint64(reply.data()->get<std::string>().size()), size - 26);
            QVERIFY(!reply.tooLarge());
            return;
        }
        QCOMPARE(dump(reply.map()), dump(failureMap(expected)));
        QCOMPARE(kindOf(reply), QString("network"));
        QVERIFY(reply.tooLarge());
    }

    void logsCarryNoSecrets()
    {
        // Turning on the API category's debug output makes the service log as much as it can, so
        // the check covers its most verbose lines.
        QLoggingCategory::setFilterRules("tovix.api.debug=true");
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureMessage);
        server.enqueue(ServerReply::json({{"success", true}}));
        call("get", url());
        server.enqueue(ServerReply::text("boom", "text/plain", 500));
        call("post", url());
        // Port 1 gives an upload that fails to connect, adding a failure path to the success and
        // 500 paths above.
        call("upload", "http://127.0.0.1:1/api/index.php?endpoint=fund_request");
        // The handler and rules are restored before any check, so a failing QVERIFY cannot leave
        // the capture installed for later tests.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(capturedLog.size() >= 3);
        for (const QString &line : std::as_const(capturedLog)) {
            for (const QString &secret : {appId, serverKey, restApiKey, storedToken})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    // A change reaches the server at most once, whatever the connection does; a reply that
    // never came whole leaves its outcome unknown, unless the request was never written.
    void sendsAChangeAtMostOnce_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("fault");
        const QStringList calls = {"recharge", "fund request", "fund request with receipt", "fund request delete",
                                   "create complaint", "complaint message", "complaint file", "delete complaint",
                                   "assistant", "update profile", "profile picture", "login", "request otp",
                                   "verify otp"};
        for (const QString &call : calls) {
            for (const char *fault : {"acted, then hung up", "idle connection closed", "reset mid-reply",
                                      "time-out", "refused"}) {
                const bool upload = call.contains("receipt") || call.contains("file") || call.contains("picture");
                if (upload && QByteArray(fault) == "time-out")
                    continue; // uploads have no time limit
                QTest::addRow("%s, %s", qPrintable(call), fault) << call << QString(fault);
            }
        }
    }

    void sendsAChangeAtMostOnce()
    {
        QFETCH(QString, call);
        QFETCH(QString, fault);
        // The 300 ms deadline is well below the 3000 ms delay used by the time-out row.
        api->setDeadline(std::chrono::milliseconds(300));
        TestServer closed;
        const ServerReply done = ServerReply::json({{"success", true}, {"data", {{"jobId", 88}}}});
        if (fault == "acted, then hung up") {
            // The server takes the request and closes without answering, so the change may have
            // been carried out.
            server.enqueue(ServerReply::hangUp());
        } else if (fault == "idle connection closed") {
            // A read first leaves a kept-alive connection that the server drops at the next request.
            server.setCloseReusedConnections(true);
            server.enqueue(ServerReply::json({{"success", true}}));
            QVERIFY(QCoro::waitFor(api->getReply(url("endpoint=banners"))).success());
            server.enqueue(done);
        } else if (fault == "reset mid-reply") {
            // The reply starts but the connection is reset before it is complete.
            server.enqueue(done.cutByReset());
        } else if (fault == "time-out") {
            server.enqueue(ServerReply(done).withDelay(3000));
        } else {
            // The request is built below while AppConfig points here, so its URL carries this
            // port. Once the port is closed, the connection is refused.
            QVERIFY(closed.listen());
            AppConfig::set({closed.baseUrl(), appId, serverKey, restApiKey});
        }
        const ApiRequest request = change(call);
        // The first query pair, "endpoint=...", is used to count only this change's POSTs, not the
        // banners GET sent earlier.
        const QByteArray endpoint = QUrl(request.url).query().section('&', 0, 0).toUtf8();
        closed.close(); // nothing listens there any more
        // The request keeps the address it was built with; this only restores the configuration
        // for the rest of the test.
        AppConfig::set({server.baseUrl(), appId, serverKey, restApiKey});

        const ApiReply reply = QCoro::waitFor(api->send(request));

        qsizetype arrived = 0;
        for (const ServerRequest &r : server.requests())
            arrived += r.method == "POST" && r.rawQuery().startsWith(endpoint);
        const QString prefix = request.method == ApiRequest::Method::Multipart ? "Upload error: " : "Network error: ";
        if (fault == "refused") {
            QCOMPARE(arrived, 0);
            QCOMPARE(dump(reply.map()), dump(failureMap(prefix + "Connection refused")));
            // A refused connection means nothing was written, so the outcome is known: the change
            // did not arrive.
            QVERIFY(!reply.mayHaveArrived());
            return;
        }
        QCOMPARE(arrived, 1);
        if (fault == "idle connection closed") {
            // A fresh connection of its own: the closed one never carried it.
            QVERIFY(reply.success());
            return;
        }
        const bool late = fault == "time-out";
        QCOMPARE(dump(reply.map()),
                 dump(failureMap(prefix + (late ? "Request timed out" : "Connection closed by the server"))));
        QCOMPARE(kindOf(reply), QString(late ? "timeout" : "network"));
        // The server got the change but no whole reply came back, so the reply reports that it may
        // have arrived.
        QVERIFY(reply.mayHaveArrived());
    }

    // The fault above is real: Qt's own transport sends a request twice when the server acts
    // and hangs up, which is why changes never go through it.
    void qtSendsARequestTwiceWhenTheServerHangsUp()
    {
        // A hang-up is followed by a success. With MayRepeat the post goes through Qt's transport,
        // which sends the same body again, and the success comes from the second copy.
        server.enqueue(ServerReply::hangUp());
        server.enqueue(ServerReply::json({{"success", true}}));
        const ApiReply reply =
            QCoro::waitFor(api->postReply(url("endpoint=history"), Json::object(), true, Http::Delivery::MayRepeat));
        QVERIFY(reply.success());
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[0].body, server.requests()[1].body);
    }

    // An upload's body is laid out exactly as Qt's multipart writer laid it out.
    void laysOutAFormAsBefore()
    {
        // The file bytes contain CRLF and "--x", which must appear in the body unescaped and
        // unchanged.
        const QString path = files.filePath("Receipt.PNG");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n--x", 10));
        f.close();
        server.enqueue(ServerReply::json({{"success", true}}));
        QVERIFY(QCoro::waitFor(api->multipartPostReply(url("endpoint=fund_request"),
                                                       {{"amount", "500.0"}, {"bank \"name\"", "B\r\nX"}}, path))
                    .success());
        const ServerRequest &got = server.requests().value(0);
        const QByteArray type = got.header("Content-Type");
        // The boundary is quoted and consists of a fixed prefix plus 32 characters from the base64
        // alphabet; the captured value is reused to build the expected body.
        const QRegularExpression form(R"re(^multipart/form-data; boundary="(boundary_\.oOo\._[A-Za-z0-9+/]{32})"$)re");
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(type));
        QVERIFY2(match.hasMatch(), type.constData());
        const QByteArray b = match.captured(1).toLatin1();
        QCOMPARE(got.header("MIME-Version"), QByteArray("1.0"));
        // Quotes in a field name become %22, and a value's CRLF is sent as is. The file part lists
        // Content-Type before Content-Disposition and uses the field name "image" when none is
        // given.
        QCOMPARE(got.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"amount\"\r\n\r\n500.0\r\n"
                           "--" + b + "\r\nContent-Disposition: form-data; name=\"bank %22name%22\"\r\n\r\nB\r\nX\r\n"
                           "--" + b + "\r\nContent-Type: image/png\r\n"
                                      "Content-Disposition: form-data; name=\"image\"; filename=\"Receipt.PNG\"\r\n\r\n"
                           + QByteArray("\x89PNG\r\n--x", 10) + "\r\n--" + b + "--\r\n");
        // Without an Expect header the client does not wait for a 100 Continue before sending the
        // body.
        QVERIFY(!got.hasHeader("Expect"));
    }

    // Runs last: it changes the process-wide default TLS configuration.
    void refusesAnUntrustedCertificate()
    {
        QString why;
        // generate gives an empty result when no certificate can be made, and puts the reason in
        // why for the message below.
        const auto cert = TestCertificate::generate(&why);
        QVERIFY2(cert, qPrintable(why));
        TestServer tls;
        QVERIFY(tls.listenTls(*cert));
        tls.setHandler([](const ServerRequest &) { return ServerReply::json({{"success", true}}); });
        const QString address = tls.baseUrl() + "/api/index.php?endpoint=get_profile";

        // The certificate is not trusted, so the handshake fails before any request is written.
        QCOMPARE(dump(QCoro::waitFor(api->getReply(address)).map()), dump(failureMap("Network error: TLS handshake failed")));
        // A change goes through the other transport, which trusts no more.
        const ApiReply refused = QCoro::waitFor(api->postReply(address, Json::object()));
        QCOMPARE(dump(refused.map()), dump(failureMap("Network error: TLS handshake failed")));
        QVERIFY(!refused.mayHaveArrived());
        // The TLS server's log stays empty, showing that neither transport sent a request before
        // trust was settled.
        QVERIFY(tls.requests().isEmpty());

        // The same server is reached once its certificate is trusted: the refusal was about trust.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(cert->certificate);
        QSslConfiguration::setDefaultConfiguration(config);
        // A separate service is used for the trusted calls, after the default configuration
        // already holds the new certificate.
        ApiService trusting;
        QCOMPARE(dump(QCoro::waitFor(trusting.getReply(address, false)).map()), QString(R"({"success":true})"));
        QCOMPARE(dump(QCoro::waitFor(trusting.postReply(address, Json::object(), false)).map()), QString(R"({"success":true})"));
        // Both transports now reach the same server, one request each, which shows the earlier
        // refusals came from the certificate alone.
        QCOMPARE(tls.requests().size(), 2);
    }
};

// Like the splash tests, this runs under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestApiService)
#include "tst_api_service.moc"
