/*
 * Checks the Endpoints catalogue of ApiRequest builders at three levels. catalogue compares the
 * fields of each built request. onTheWire compares the bytes a loopback TestServer receives when
 * ApiService sends the request. changesLeaveAsReadsDo checks that a POST with AtMostOnce delivery
 * leaves with the same method, target, body and client headers as its MayRepeat copy. One table,
 * built in catalogue_data, drives all three. initTestCase starts the server and sets the global
 * base and script strings and AppConfig before any row is built, because the expected addresses
 * rely on them.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include "config/app_config.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "services/token_source.h"
#include "loopback/test_server.h"

// Lets ApiRequest be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(ApiRequest)

namespace {
const QString appId = QStringLiteral("123456789");
// The key and the token hold '+', '/', '=' and a space so that the expected queries below prove
// each value is percent-encoded and not sent raw.
const QString serverKey = QStringLiteral("k+/=");
const QString restApiKey = QStringLiteral("rest");
const QString storedToken = QStringLiteral("tok en+/=1");
// The credentials and the token as the client appends them to every address.
const QByteArray credentialQuery = "&app_id=123456789&server_key=k%2B%2F%3D&rest_api_key=rest";
// The stored token as it must appear: the space becomes '+', while '+', '/' and '=' become %2B,
// %2F and %3D, the same rules queryValuesAreEncoded pins.
const QByteArray tokenQuery = "&token=tok+en%2B%2F%3D1";

// Set once the loopback server listens, before any table is built.
QString base;
// Holds base plus "/api/index.php?endpoint=", so each expected url is script plus the endpoint
// name, plus any extra query pairs.
QString script;

class FakeTokenSource : public TokenSource {
public:
    // Completes at once with storedToken, so every send that needs auth has the same token to
    // append.
    QCoro::Task<TokenRead> readToken() override { co_return TokenRead{storedToken, {}}; }
};

// Only a ".png" path expects image/png. Any other name, such as the ".jpg" receipt, expects
// image/jpeg.
QByteArray contentTypeOf(const QString &path)
{
    return path.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
}

// Maps to the strings used in the table's method column. "MULTIPART" is not an HTTP method;
// onTheWire expects those requests to arrive as POST.
QString methodName(ApiRequest::Method m)
{
    switch (m) {
    case ApiRequest::Method::Get: return QStringLiteral("GET");
    case ApiRequest::Method::PostJson: return QStringLiteral("POST");
    case ApiRequest::Method::Multipart: return QStringLiteral("MULTIPART");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

// JSON text written with single quotes, to keep the table readable.
QString j(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

// The headers as a set, names in lower case; "Connection" names only how the transport
// keeps the connection.
QList<QByteArray> headerSet(const HeaderList &headers)
{
    // Lower-cases names and sorts the lines, so two header lists compare equal when they hold the
    // same headers in any order or letter case.
    QList<QByteArray> out;
    for (const auto &[name, value] : headers) {
        if (name.compare("Connection", Qt::CaseInsensitive) != 0)
            out << name.toLower() + ": " + value;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The client's own headers in the order sent.
HeaderList clientHeaders(const HeaderList &headers)
{
    // Keeps the sent order of the headers the client sets itself, so comparing two results also
    // checks their order. headerSet covers the rest without order.
    static const QList<QByteArray> names = {"content-type", "accept", "x-app-id", "x-server-key",
                                            "x-rest-api-key", "authorization"};
    HeaderList out;
    for (const auto &h : headers) {
        if (names.contains(h.first.toLower()))
            out.append(h);
    }
    return out;
}

// One "name=value" string per field, in order. An empty value still yields an entry such as
// "bank_name=".
QStringList fieldList(const ApiRequest &r)
{
    QStringList out;
    for (const auto &[name, value] : r.fields)
        out << name + QLatin1Char('=') + value;
    return out;
}
} // namespace

// Every request the app sends, exactly as it must leave the catalogue and as the server
// then receives it.
class TestEndpoints : public QObject {
    Q_OBJECT

    TestServer server;
    FakeTokenSource tokens;
    ApiService api;
    QTemporaryDir files;

private slots:
    // QtTest runs this before any _data function, so base and script are set before the rows that
    // embed them are built. AppConfig gets the same base, which the catalogue's urls must match.
    void initTestCase()
    {
        QVERIFY(server.listen());
        QVERIFY(files.isValid());
        base = server.baseUrl();
        script = base + QStringLiteral("/api/index.php?endpoint=");
        AppConfig::set({base, appId, serverKey, restApiKey});
        api.setTokenSource(&tokens);
    }

    void catalogue_data()
    {
        QTest::addColumn<ApiRequest>("request");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("withAuth");
        QTest::addColumn<QString>("body"); // JSON text, or "" for GET and multipart
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("file"); // "field:path" of the file part
        using namespace Endpoints;
        // An empty string stands for no JSON body in the body column, and for no file part in the
        // file column.
        const QString none;
        const QStringList noFields;

        // Sign-in and profile.
        QTest::newRow("login") << login("agent01", "s3cret") << script + "login" << "POST"
            << false << j("{'username':'agent01','password':'s3cret'}") << noFields << none;
        QTest::newRow("request_otp") << requestOtp("0771234567") << script + "request_otp"
            << "POST" << false << j("{'phone':'0771234567'}") << noFields << none;
        QTest::newRow("verify_otp") << verifyOtp("0771234567", "0420") << script + "verify_otp"
            << "POST" << false << j("{'phone':'0771234567','otp':'0420'}") << noFields << none;
        QTest::newRow("get_profile") << getProfile() << script + "get_profile" << "GET" << true
            << none << noFields << none;
        // Password, username and OTP phone changes all post to update_profile. The first two carry
        // an "action" key; the OTP phone body has none.
        QTest::newRow("update_password") << updatePassword("n3w") << script + "update_profile"
            << "POST" << true << j("{'action':'update_password','password':'n3w'}") << noFields
            << none;
        QTest::newRow("update_username") << updateUsername("kamal") << script + "update_profile"
            << "POST" << true << j("{'action':'update_username','username':'kamal'}")
            << noFields << none;
        QTest::newRow("update_otp_phone") << updateOtpPhone("94771234567")
            << script + "update_profile" << "POST" << true << j("{'otp_phone':'94771234567'}")
            << noFields << none;
        // A multipart request with no text fields, only a file part named "image".
        QTest::newRow("upload_profile_image") << uploadProfileImage("/tmp/me.png")
            << script + "upload_profile_image" << "MULTIPART" << true << none << noFields
            << "image:/tmp/me.png";
        // Removal posts JSON to the upload endpoint and is told apart only by {"action":"remove"}.
        QTest::newRow("remove_profile_image") << deleteProfileImage()
            << script + "upload_profile_image" << "POST" << true << j("{'action':'remove'}")
            << noFields << none;

        // Settings, notices and operators.
        const std::pair<const char *, ApiRequest> gets[] = {
            {"ui_settings", uiSettings()},       {"get_target", getTarget()},
            {"generate_autofund", generateAutofund()}, {"image_banners", imageBanners()},
            {"notifications", notifications()},  {"banners", banners()},
            {"providers", providers()},          {"categories", categories()},
            {"bank_list", bankList()},           {"commissions", commissions()},
            {"transactions", transactions()},    {"list_complaints", listComplaints()},
            {"ai_handler", chatHistory()},
        };
        for (const auto &[name, request] : gets)
            QTest::newRow(name) << request << script + name << "GET" << true << none
                                << noFields << none;

        // Recharges.
        QTest::newRow("get_packages") << getPackages("DIA") << script + "get_packages" << "POST"
            << true << j("{'provider_code':'DIA'}") << noFields << none;
        // A whole amount is written as 500.0 and not 500. Every recharge also carries
        // "source":"windows". The body is compared as text, so the key order is fixed too.
        QTest::newRow("recharge whole amount") << recharge("0771234567", 500, "MOB")
            << script + "recharge" << "POST" << true
            << j("{'number':'0771234567','amount':500.0,'provider_code':'MOB','source':'windows'}")
            << noFields << none;
        QTest::newRow("recharge fraction") << recharge("0711234567", 1250.5, "DIA")
            << script + "recharge" << "POST" << true
            << j("{'number':'0711234567','amount':1250.5,'provider_code':'DIA','source':'windows'}")
            << noFields << none;
        // The action and the job id travel in the query string of a GET, not in a body.
        QTest::newRow("job_status") << jobStatus(8812) << script + "ai_handler&action=job_status&job_id=8812"
            << "GET" << true << none << noFields << none;
        // Absent filters are sent as JSON null, not left out of the body.
        QTest::newRow("history recharge empty") << rechargeHistory({}, {}, {}) << script + "history"
            << "POST" << true << j("{'type':'recharge','from_date':null,'to_date':null,'search':null}")
            << noFields << none;
        QTest::newRow("history recharge filtered")
            << rechargeHistory(QString("2024-03-01"), QString("2024-03-31"), QString("0771"))
            << script + "history" << "POST" << true
            << j("{'type':'recharge','from_date':'2024-03-01','to_date':'2024-03-31','search':'0771'}")
            << noFields << none;
        // The global search sends no date keys, and adds global:1 and the provider.
        QTest::newRow("history global") << globalHistorySearch("07712", "MOB") << script + "history"
            << "POST" << true << j("{'type':'recharge','search':'07712','global':1,'provider':'MOB'}")
            << noFields << none;

        // Funds and earnings.
        QTest::newRow("history fund") << fundHistory(QString("2024-01-01"), {}, {})
            << script + "history" << "POST" << true
            << j("{'type':'fund','from_date':'2024-01-01','to_date':null,'search':null}")
            << noFields << none;
        QTest::newRow("fund_request no bank") << fundRequest(500, "Cash Deposit", {})
            << script + "fund_request" << "POST" << true
            << j("{'amount':500.0,'method':'Cash Deposit','bank_name':null}") << noFields << none;
        QTest::newRow("fund_request bank") << fundRequest(2500.75, "Bank Transfer", QString("BOC"))
            << script + "fund_request" << "POST" << true
            << j("{'amount':2500.75,'method':'Bank Transfer','bank_name':'BOC'}") << noFields
            << none;
        // With a receipt the same data goes as text parts. The amount keeps its JSON spelling
        // ("500.0"), and an absent bank becomes an empty "bank_name=" part.
        QTest::newRow("fund_request receipt no bank")
            << fundRequestWithReceipt(500, "Cash Deposit", {}, "/tmp/slip.jpg")
            << script + "fund_request" << "MULTIPART" << true << none
            << QStringList{"amount=500.0", "method=Cash Deposit", "bank_name="}
            << "image:/tmp/slip.jpg";
        QTest::newRow("fund_request receipt bank")
            << fundRequestWithReceipt(1250.5, "Bank Transfer", QString("Sampath Bank"), "/tmp/s.png")
            << script + "fund_request" << "MULTIPART" << true << none
            << QStringList{"amount=1250.5", "method=Bank Transfer", "bank_name=Sampath Bank"}
            << "image:/tmp/s.png";
        // Deletion puts action=delete in the query and the id in the JSON body.
        QTest::newRow("fund_request delete") << deleteFundRequest(7)
            << script + "fund_request&action=delete" << "POST" << true << j("{'id':7}")
            << noFields << none;
        QTest::newRow("earnings period") << earnings(QString("month"), {}, {})
            << script + "earnings" << "POST" << true
            << j("{'period':'month','from_date':null,'to_date':null}") << noFields << none;
        // Period and date range are each nullable, and the one not given is sent as null.
        QTest::newRow("earnings range") << earnings({}, QString("2024-02-01"), QString("2024-02-29"))
            << script + "earnings" << "POST" << true
            << j("{'period':null,'from_date':'2024-02-01','to_date':'2024-02-29'}") << noFields
            << none;

        // Complaints and the assistant.
        QTest::newRow("complaint_messages") << complaintMessages(42)
            << script + "complaint_messages&complaint_id=42" << "GET" << true << none << noFields
            << none;
        QTest::newRow("create_complaint") << createComplaint(8812) << script + "create_complaint"
            << "POST" << true << j("{'job_id':8812}") << noFields << none;
        QTest::newRow("send_complaint_message") << sendComplaintMessage(42, "Not received")
            << script + "send_complaint_message" << "POST" << true
            << j("{'complaint_id':42,'message':'Not received'}") << noFields << none;
        // An empty message is still sent as a text part. This request names its file field "file",
        // where the others use "image".
        QTest::newRow("send_complaint_message file")
            << sendComplaintMessageWithFile(42, "", "/tmp/shot.png")
            << script + "send_complaint_message" << "MULTIPART" << true << none
            << QStringList{"complaint_id=42", "message="} << "file:/tmp/shot.png";
        QTest::newRow("delete_complaint") << deleteComplaint(42) << script + "delete_complaint"
            << "POST" << true << j("{'complaint_id':42}") << noFields << none;
        QTest::newRow("ai_handler send") << sendChatMessage("Ayubowan \"bot\" ශ්‍රී")
            << script + "ai_handler" << "POST" << true
            << "{\"message\":\"Ayubowan \\\"bot\\\" ශ්‍රී\"}" << noFields << none;
        QTest::newRow("ai_handler clear") << clearChatHistory() << script + "ai_handler&action=clear"
            << "GET" << true << none << noFields << none;

        // App frame.
        QTest::newRow("maintenance probe") << maintenanceProbe() << script + "banners" << "GET"
            << false << none << noFields << none;
        // The platform travels as a fixed query pair of the check_update address.
        QTest::newRow("check_update") << checkUpdate() << script + "check_update&platform=ios"
            << "GET" << true << none << noFields << none;
    }

    void catalogue()
    {
        QFETCH(ApiRequest, request);
        QFETCH(QString, url);
        QFETCH(QString, method);
        QFETCH(bool, withAuth);
        QFETCH(QString, body);
        QFETCH(QStringList, fields);
        QFETCH(QString, file);

        QCOMPARE(request.url, url);
        QCOMPARE(methodName(request.method), method);
        QCOMPARE(request.withAuth, withAuth);
        // Only reads may be sent twice by the transport; every other POST changes something.
        static const QStringList readsByPost = {"get_packages", "history", "earnings"};
        // Worked case: "...endpoint=fund_request&action=delete" gives "fund_request&action=delete"
        // after the marker, then "fund_request" before the first '&'. That name is not in
        // readsByPost, so the request must not be MayRepeat.
        const QString endpoint = url.section(QStringLiteral("endpoint="), 1).section(QLatin1Char('&'), 0, 0);
        // Only JSON POSTs have their delivery checked. GET and multipart rows may use either
        // delivery.
        if (method == QLatin1String("POST"))
            QCOMPARE(request.delivery == Http::Delivery::MayRepeat, readsByPost.contains(endpoint));
        if (method == QLatin1String("POST")) {
            QVERIFY(request.body.is_object());
            QCOMPARE(QString::fromStdString(request.body.dump()), body);
        } else {
            // GET and multipart requests must carry a null body; multipart content lives in fields
            // and fileField.
            QVERIFY(request.body.is_null());
        }
        QCOMPARE(fieldList(request), fields);
        // Rebuilt as "field:path" only when a file field is set, to compare with the row's file
        // column.
        const QString part = request.fileField.isEmpty()
                                 ? QString()
                                 : request.fileField + QLatin1Char(':') + request.filePath;
        QCOMPARE(part, file);
    }

    void onTheWire_data() { catalogue_data(); }

    // Through the real client to a loopback server: the exact target, body bytes and parts.
    void onTheWire()
    {
        QFETCH(ApiRequest, request);
        QFETCH(QString, url);
        QFETCH(QString, method);
        QFETCH(bool, withAuth);
        QFETCH(QString, body);
        QFETCH(QStringList, fields);

        QByteArray fileBytes;
        // Table paths point under /tmp, so each one is moved into the temporary folder under the
        // same file name. The file is filled with bytes that include its path, so the file part
        // can be matched exactly. The QFile closes at the end of this block, before the send reads
        // it.
        if (!request.filePath.isEmpty()) {
            request.filePath = files.filePath(QFileInfo(request.filePath).fileName());
            fileBytes = "picture bytes of " + request.filePath.toUtf8();
            QFile f(request.filePath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes);
        }
        // Exactly one reply is queued for the one send. waitFor blocks until the coroutine
        // finishes, so the recorded requests are complete when checked.
        server.clearRequests();
        server.enqueue(ServerReply::json({{"success", true}}));
        const ApiReply reply = QCoro::waitFor(api.send(request));
        QCOMPARE(QString::fromStdString(reply.map().dump()), QStringLiteral("{\"success\":true}"));
        QVERIFY(reply.success());
        QCOMPARE(server.requests().size(), 1);
        const ServerRequest &got = server.requests().first();

        // The expected request target: the url without base, then the credentials, then the token
        // only for auth rows. For login that is "/api/index.php?endpoint=login" followed by
        // credentialQuery.
        const QByteArray target = url.mid(base.size()).toUtf8() + credentialQuery
                                  + (withAuth ? tokenQuery : QByteArray());
        QCOMPARE(got.target, target);
        // The Authorization header must be present exactly when the request needs auth.
        QCOMPARE(got.hasHeader("Authorization"), withAuth);
        QCOMPARE(got.method, method == QLatin1String("GET") ? QByteArray("GET") : QByteArray("POST"));
        if (method == QLatin1String("GET")) {
            QVERIFY(got.body.isEmpty());
        } else if (method == QLatin1String("POST")) {
            QCOMPARE(got.mediaType(), QByteArray("application/json"));
            QCOMPARE(got.body, body.toUtf8());
        } else {
            // Exactly one part may carry a file name. The other parts, taken in order, must equal
            // the row's fields.
            const auto parts = parseMultipart(got);
            QVERIFY(parts);
            QStringList textParts;
            const MultipartPart *filePart = nullptr;
            for (const MultipartPart &part : *parts) {
                if (part.fileName) {
                    QVERIFY(!filePart);
                    filePart = &part;
                } else {
                    textParts << QString::fromUtf8(part.name + '=' + part.data);
                }
            }
            QCOMPARE(textParts, fields);
            QVERIFY(filePart);
            QCOMPARE(QString::fromUtf8(filePart->name), request.fileField);
            // The part's file name is only the base name of the path that was read.
            QCOMPARE(QString::fromUtf8(*filePart->fileName), QFileInfo(request.filePath).fileName());
            QCOMPARE(filePart->contentType, contentTypeOf(request.filePath));
            QCOMPARE(filePart->data, fileBytes);
        }
    }

    void changesLeaveAsReadsDo_data() { catalogue_data(); }

    // A change travels on a connection of its own, through another transport, yet its bytes
    // are the ones Qt's transport sends for the same request.
    void changesLeaveAsReadsDo()
    {
        QFETCH(ApiRequest, request);
        // Only JSON POSTs with AtMostOnce delivery are compared. Every other row returns here and
        // passes with nothing checked.
        if (request.method != ApiRequest::Method::PostJson || request.delivery != Http::Delivery::AtMostOnce)
            return;
        // The MayRepeat copy is sent first, so requests()[0] is the one sent by Qt's transport.
        // One reply is queued for each of the two sends.
        ApiRequest asRead = request;
        asRead.delivery = Http::Delivery::MayRepeat;
        server.clearRequests();
        server.enqueue(ServerReply::json({{"success", true}}));
        server.enqueue(ServerReply::json({{"success", true}}));
        QVERIFY(QCoro::waitFor(api.send(asRead)).success());
        QVERIFY(QCoro::waitFor(api.send(request)).success());
        QCOMPARE(server.requests().size(), 2);
        const ServerRequest &viaQt = server.requests()[0];
        const ServerRequest &once = server.requests()[1];
        QCOMPARE(once.method, viaQt.method);
        QCOMPARE(once.target, viaQt.target);
        QCOMPARE(once.body, viaQt.body);
        // clientHeaders checks the order of the client's own headers; headerSet checks the full
        // set except Connection, in any order.
        QCOMPARE(clientHeaders(once.headers), clientHeaders(viaQt.headers));
        QCOMPARE(headerSet(once.headers), headerSet(viaQt.headers));
    }

    void amountText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // An amount always shows at least one decimal (500 gives "500.0"). A fraction keeps only
        // the digits it was written with, so 0.1 gives "0.1" without binary rounding tails.
        QTest::newRow("whole") << 500.0 << "500.0";
        QTest::newRow("half") << 1250.5 << "1250.5";
        QTest::newRow("cents") << 99.99 << "99.99";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("zero") << 0.0 << "0.0";
    }

    void amountText()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(Endpoints::amountText(amount), text);
    }

    void queryValuesAreEncoded_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "a b" << "a+b";
        // Reserved characters are escaped while letters, digits and "-._~" stay as they are (see
        // the plain row), and a space becomes '+'.
        QTest::newRow("reserved") << "k+/=&?" << "k%2B%2F%3D%26%3F";
        QTest::newRow("utf8") << "ශ්" << "%E0%B7%81%E0%B7%8A";
        QTest::newRow("plain") << "job_status-1.~" << "job_status-1.~";
    }

    void queryValuesAreEncoded()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(Endpoints::encodeQueryValue(value), encoded);
        // address builds on the same script prefix and appends each pair as "&name=value" with the
        // value encoded.
        QCOMPARE(Endpoints::address("x", {{"q", value}}), script + "x&q=" + encoded);
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
