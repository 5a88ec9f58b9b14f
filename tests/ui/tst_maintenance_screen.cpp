/*
 * Drives the maintenance page's state object against a loopback HTTP server. It checks how a reply
 * is sorted into an outcome, which toast, colour and route a recheck produces, and how the
 * WhatsApp support link is built and opened. initTestCase hooks the API service, the toast hub and
 * the login check into this object once, so each toast lands in a list and each login check is
 * counted. init then resets config, platform, server, counters and the navigation stack before
 * each test. Tests build their own MaintenanceScreenState and either await it with QCoro::waitFor
 * or tap it and poll with QTRY, and pageInTheWindow loads the real window.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "screenshots.h"
#include "config/app_config.h"
#include "screens/maintenance/maintenance_screen.h"
#include "services/api_service.h"
#include "support/root_parts.h"
#include "support/scripted_tokens.h"
#include "support/fake_platform.h"
#include "loopback/test_server.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/one_shot.h"
#include "utils/toast_hub.h"

namespace {
using Outcome = MaintenanceScreenState::Outcome;
using Failure = ApiReply::Failure;

// The toast texts are compared verbatim with what the page sends. recheck also uses backText to
// decide whether a login check was expected.
const QString stillOffText = "Maintenance is still in progress. Please check again later.";
const QString backText = "System is back online! Welcome back.";
const QString noServerText = "Failed to connect to server. Please verify your connection.";
} // namespace

// Registering both enums lets QTest keep them as columns in the data tables below.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Failure)

// The maintenance page: the re-check against a loopback server, its toasts and routes, and
// the WhatsApp link.
class TestMaintenanceScreen : public QObject {
    Q_OBJECT

    TestServer server;
    // A token the API service could attach; recheck asserts that the status probe carries it
    // neither in the query nor as an Authorization header.
    ScriptedTokens tokens{QStringLiteral("stored-token-1")};
    // Rebuilt in init and dropped in cleanup, so the launcher's checked and launched lists and its
    // canOpen flag start fresh in each test.
    std::unique_ptr<FakePlatform> platform;
    // Filled by the toast hub connection made in initTestCase and emptied in init.
    QList<Toast> toasts;
    // Both are read and counted by the login check installed in initTestCase; tests set signedIn
    // to choose between /home and /login.
    bool signedIn = false;
    int loginChecks = 0;

    RootNavigator *nav() { return TovixApp::navigatorKey(); }

    // Replaces the whole AppConfig, not just the base URL. noServer calls it with an address of
    // its own, and init points it back at the loopback server before the next test.
    void useServer(const QString &base)
    {
        AppConfig::Values values;
        values.apiBaseUrl = base;
        values.appId = "482913570";
        values.serverKey = "c2VydmVyLWtleQ==";
        values.restApiKey = "tvxk_0123";
        AppConfig::set(values);
    }

    QStringList toastTexts() const
    {
        QStringList texts;
        for (const Toast &t : toasts)
            texts << t.message;
        return texts;
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted(); // the fonts, before any window
        // Every later test talks to this server, so a failed listen stops the run here.
        QVERIFY(server.listen());
        TovixApp::rootContext()->api()->setTokenSource(&tokens);
        TovixApp::rootContext()->api()->setNavigator(nav());
        connect(&Root::toasts(), &ToastHub::toastRequested, this,
                [this](const Toast &toast) { toasts.append(toast); });
        // Installed once for the whole case. The coroutine captures this, so cleanupTestCase swaps
        // it for an empty function before the test object goes away.
        MaintenanceScreenState::setLoginCheck([this]() -> QCoro::Task<bool> {
            ++loginChecks;
            co_return signedIn;
        });
    }

    void cleanupTestCase()
    {
        MaintenanceScreenState::setLoginCheck({});
        TovixApp::rootContext()->api()->setTokenSource(nullptr);
        TovixApp::rootContext()->api()->setNavigator(nullptr);
    }

    // The order keeps tests independent. A support number stored by an earlier maintenance reply
    // is cleared so whatsAppUnavailable falls back to the configured one. The stack is reset to
    // the single /maintenance route that routeNames comparisons start from.
    void init()
    {
        useServer(server.baseUrl());
        platform = std::make_unique<FakePlatform>();
        server.clearRequests();
        server.setHandler({});
        toasts.clear();
        signedIn = false;
        loginChecks = 0;
        TovixApp::rootContext()->api()->setSupportNumber(std::nullopt);
        nav()->pushNamedAndRemoveAll("/maintenance");
    }

    void cleanup() { platform.reset(); }

    // The re-check table: status, `success` and message decide. Still off is a reply whose
    // `success` is not true and whose message holds "disabled", "403", "401" or "maintenance"
    // in any letter case, or one the client diverted on; anything else that answered is back.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<Outcome>("outcome");

        const Failure none = Failure::None;
        const Failure diverted = Failure::Maintenance;
        const Failure status = Failure::HttpStatus;
        // With a Network, TimeOut or NotSent failure and status 0, the outcome is NoAnswer
        // whatever the message says.
        QTest::newRow("no answer") << QByteArray(R"({"success":false,"message":"Network error: Connection refused"})") << Failure::Network << 0 << Outcome::NoAnswer;
        QTest::newRow("timed out") << QByteArray(R"({"success":false,"message":"Network error: Request timed out"})") << Failure::TimeOut << 0 << Outcome::NoAnswer;
        QTest::newRow("not sent") << QByteArray(R"({"success":false,"message":"Secure storage stopped answering"})") << Failure::NotSent << 0 << Outcome::NoAnswer;
        // Diverted by the client: off, whatever it says.
        QTest::newRow("diverted, maintenance") << QByteArray(R"({"success":false,"message":"System under maintenance"})") << diverted << 403 << Outcome::StillOff;
        // A diversion wins even over success true: the outcome stays StillOff.
        QTest::newRow("diverted, success true") << QByteArray(R"({"success":true,"message":"Disabled"})") << diverted << 403 << Outcome::StillOff;
        // A 200 whose words say off.
        QTest::newRow("200, disabled") << QByteArray(R"({"success":false,"message":"Service disabled"})") << none << 200 << Outcome::StillOff;
        QTest::newRow("200, Error 401") << QByteArray(R"({"success":false,"message":"Error 401"})") << none << 200 << Outcome::StillOff;
        QTest::newRow("200, 403") << QByteArray(R"({"success":false,"message":"forbidden, 403"})") << none << 200 << Outcome::StillOff;
        QTest::newRow("200, MAINTENANCE") << QByteArray(R"({"success":false,"message":"MAINTENANCE MODE"})") << none << 200 << Outcome::StillOff;
        QTest::newRow("200, Disabled") << QByteArray(R"({"success":false,"message":"Account Disabled"})") << none << 200 << Outcome::StillOff;
        // A message that is a JSON number is still matched: 403 given as a number yields StillOff.
        QTest::newRow("200, 403 as a number") << QByteArray(R"({"success":false,"message":403})") << none << 200 << Outcome::StillOff;
        // The string "true" is not a true success, so the word "disabled" decides.
        QTest::newRow("200, success as text") << QByteArray(R"({"success":"true","message":"disabled"})") << none << 200 << Outcome::StillOff;
        // A 200 that answers.
        QTest::newRow("200, success whatever it says") << QByteArray(R"({"success":true,"message":"maintenance over, 403 fixed"})") << none << 200 << Outcome::BackOnline;
        QTest::newRow("200, other failure") << QByteArray(R"({"success":false,"message":"Invalid provider"})") << none << 200 << Outcome::BackOnline;
        // "Network error" words inside a 200 do not make NoAnswer; only the failure kind does.
        QTest::newRow("200, words of no answer") << QByteArray(R"({"success":false,"message":"Network error upstream"})") << none << 200 << Outcome::BackOnline;
        QTest::newRow("200, no message") << QByteArray(R"({"success":false})") << none << 200 << Outcome::BackOnline;
        // A Format failure on a 200 still counts as an answer, so the system is treated as back.
        QTest::newRow("200, not JSON") << QByteArray(R"({"success":false,"message":"Invalid response format"})") << Failure::Format << 200 << Outcome::BackOnline;
        // Other statuses: the words decide, not the status.
        QTest::newRow("401, Unauthorized") << QByteArray(R"({"success":false,"message":"Unauthorized"})") << status << 401 << Outcome::BackOnline;
        // A 403 status alone, with no message, is back, because the status never decides by
        // itself.
        QTest::newRow("403 without words") << QByteArray(R"({"success":false})") << status << 403 << Outcome::BackOnline;
        QTest::newRow("non-JSON 403") << QByteArray(R"({"success":false,"message":"Server Error 403: <html>Forbidden"})") << status << 403 << Outcome::StillOff;
        QTest::newRow("non-JSON 401") << QByteArray(R"({"success":false,"message":"Server Error 401: denied"})") << status << 401 << Outcome::StillOff;
        QTest::newRow("500, words of off") << QByteArray(R"({"success":false,"message":"upstream 403, account disabled"})") << status << 500 << Outcome::StillOff;
        // A 500 whose message has none of the four words is back.
        QTest::newRow("500 without words") << QByteArray(R"({"success":false,"message":"Server Error 500: boom"})") << status << 500 << Outcome::BackOnline;
    }

    void outcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(Failure, failure);
        QFETCH(int, status);
        QFETCH(Outcome, outcome);
        // Builds the ApiReply straight from parsed JSON, failure and status, so classify is
        // exercised with no network round trip.
        QCOMPARE(MaintenanceScreenState::classify(ApiReply(Json::parse(reply.toStdString()), failure, status)), outcome);
    }

    // Real round trips: the toast, the colour and where the page goes.
    void recheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("route");

        // backText always pairs with one background colour and stillOffText with another; the
        // route after a back answer follows the login check.
        QTest::newRow("back, signed in") << 200 << QByteArray(R"({"success":true,"data":[]})") << true << backText
                                         << QRgb(0xFF4CAF50) << "/home";
        QTest::newRow("back, signed out") << 200 << QByteArray(R"({"success":true,"data":[]})") << false << backText
                                          << QRgb(0xFF4CAF50) << "/login";
        // An HTML 500 leaves no keyword in the reply's message, so, as in the table's "500 without
        // words" row, it counts as back.
        QTest::newRow("server error counts as back") << 500 << QByteArray("<html>oops</html>") << false << backText
                                                     << QRgb(0xFF4CAF50) << "/login";
        QTest::newRow("disabled, 403") << 403 << QByteArray(R"({"success":false,"message":"Account disabled"})") << true
                                       << stillOffText << QRgb(0xFFFF9800) << "/maintenance";
        // The client diverts on this one; the page still reports it as off.
        QTest::newRow("maintenance, 403") << 403 << QByteArray(R"({"success":false,"message":"System under maintenance"})")
                                          << true << stillOffText << QRgb(0xFFFF9800) << "/maintenance";
        QTest::newRow("non-JSON 403") << 403 << QByteArray("Forbidden") << true << stillOffText << QRgb(0xFFFF9800)
                                      << "/maintenance";
        // "Unauthorized" holds none of the four words, so a 401 is back, and signed in leads to
        // /home.
        QTest::newRow("401 without words") << 401 << QByteArray(R"({"success":false,"message":"Unauthorized"})") << true
                                           << backText << QRgb(0xFF4CAF50) << "/home";
        QTest::newRow("disabled on a 200") << 200 << QByteArray(R"({"success":false,"message":"Service disabled"})")
                                           << false << stillOffText << QRgb(0xFFFF9800) << "/maintenance";
        QTest::newRow("Error 401 on a 200") << 200 << QByteArray(R"({"success":false,"message":"Error 401"})")
                                            << false << stillOffText << QRgb(0xFFFF9800) << "/maintenance";
    }

    void recheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(QString, toast);
        QFETCH(QRgb, colour);
        QFETCH(QString, route);
        // this-> is needed because QFETCH declared a local signedIn that hides the member.
        this->signedIn = signedIn;
        server.enqueue(ServerReply::text(body, "application/json", status));

        // A fresh state for each row, destroyed with stateOwned at the end of the row.
        auto stateOwned = ScreenState::make<MaintenanceScreenState>(TovixApp::rootContext());
        MaintenanceScreenState &state = *stateOwned;
        // waitFor spins the event loop until recheck finishes, so every assertion below sees the
        // finished check.
        QCoro::waitFor(state.recheck());

        QCOMPARE(toastTexts(), QStringList{toast});
        QCOMPARE(toasts.constFirst().background, QColor::fromRgba(colour));
        QCOMPARE(toasts.constFirst().length, Toast::Length::Short);
        QCOMPARE(nav()->routeNames(), QStringList{route});
        // The login check runs only on a back answer; a still-off answer leaves the page without
        // asking.
        QCOMPARE(loginChecks, toast == backText ? 1 : 0);
        QVERIFY(!state.isChecking());

        // The probe: the notices, never with the token.
        QCOMPARE(server.requests().size(), 1);
        const ServerRequest &request = server.requests().constFirst();
        // The probe asks for the banners endpoint.
        QCOMPARE(request.queryValue("endpoint"), std::optional<QString>("banners"));
        QVERIFY(!request.queryValue("token"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void noServer()
    {
        // Points the API at loopback port 9, where the test expects no listener, so the recheck
        // gets no answer.
        useServer("http://127.0.0.1:9");
        auto stateOwned = ScreenState::make<MaintenanceScreenState>(TovixApp::rootContext());
        MaintenanceScreenState &state = *stateOwned;
        QCoro::waitFor(state.recheck());
        QCOMPARE(toastTexts(), QStringList{noServerText});
        // No answer gets its own toast colour, and the page stays put.
        QCOMPARE(toasts.constFirst().background, QColor::fromRgba(0xFFF44336));
        QCOMPARE(nav()->routeNames(), QStringList{"/maintenance"});
        QVERIFY(!state.isChecking());
    }

    void onePressAtATime()
    {
        // The 100 ms delay keeps the first check in flight while the second tap arrives.
        server.enqueue(ServerReply::json({{"success", false}, {"message", "disabled"}}).withDelay(100));
        auto stateOwned = ScreenState::make<MaintenanceScreenState>(TovixApp::rootContext());
        MaintenanceScreenState &state = *stateOwned;
        QSignalSpy changes(&state, &MaintenanceScreenState::changed);
        // checkSystemStatus starts a check without waiting for it, so isChecking can be seen true
        // at once.
        state.checkSystemStatus();
        QVERIFY(state.isChecking());
        state.checkSystemStatus();
        QTRY_VERIFY(!state.isChecking());
        QCOMPARE(server.requests().size(), 1);
        // One check fires changed twice: once when checking starts and once when it ends.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(toasts.size(), 1);

        // The second tap of a double tap lands after a quick answer: it asks nothing.
        state.checkSystemStatus();
        // This tap lands within the OneShot rest after the first, so it starts nothing and
        // checking stays false.
        QVERIFY(!state.isChecking());
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(toasts.size(), 1);
        // A second later RECHECK asks again.
        QTest::qWait(int(OneShot::defaultRest.count()));
        // The reply is queued before the tap because the request goes out as soon as the check
        // starts.
        server.enqueue(ServerReply::json({{"success", false}, {"message", "disabled"}}));
        state.checkSystemStatus();
        QTRY_COMPARE(toasts.size(), 2);
        QCOMPARE(server.requests().size(), 2);
    }

    // A double tap on CONTACT WHATSAPP SUPPORT opens the chat once.
    void whatsAppOncePerDoubleTap()
    {
        auto stateOwned = ScreenState::make<MaintenanceScreenState>(TovixApp::rootContext());
        MaintenanceScreenState &state = *stateOwned;
        state.launchWhatsAppSupport();
        // The launch happens asynchronously, hence the polling compare.
        QTRY_COMPARE(platform->urlLauncher.launched.size(), 1);
        QTest::qWait(50);
        state.launchWhatsAppSupport();
        QTest::qWait(50);
        // The tap 50 ms later falls inside the rest, so the launcher is neither checked nor
        // launched again.
        QCOMPARE(platform->urlLauncher.launched.size(), 1);
        QCOMPARE(platform->urlLauncher.checked.size(), 1);
    }

    void whatsAppAddress()
    {
        // The number a maintenance reply named, here as a JSON number.
        server.enqueue(ServerReply::text(
            R"({"success":false,"message":"System under maintenance","data":{"whatsapp_support":94771234567}})",
            "application/json", 403));
        // Any request through the API service that gets this 403 maintenance reply stores
        // data.whatsapp_support. The numeric value comes back as the digit string checked below.
        QCoro::waitFor(TovixApp::rootContext()->api()->getReply(server.baseUrl() + "/api/index.php?endpoint=get_profile"));
        auto stateOwned = ScreenState::make<MaintenanceScreenState>(TovixApp::rootContext());
        MaintenanceScreenState &state = *stateOwned;
        QCOMPARE(state.supportNumber(), QStringLiteral("94771234567"));
        // openSupportChat uses the stored number and, with the launcher able to open it, launches
        // the link.
        QCoro::waitFor(state.openSupportChat());
        QCOMPARE(platform->urlLauncher.launched.size(), 1);
        const QByteArray expected =
            "https://wa.me/94771234567?text=Hello%20Tovix%20Support%2C%20I%20am%20trying%20to%20access%20the%20app"
            "%20but%20noticed%20it%20is%20temporarily%20offline%20for%20maintenance.%20Is%20there%20an%20estimated"
            "%20time%20for%20restoration%3F";
        QCOMPARE(platform->urlLauncher.launched.constFirst().toEncoded(), expected);
        // The static builder gives the same percent-encoded link, so the comparison is byte for
        // byte through toLatin1.
        QCOMPARE(MaintenanceScreenState::whatsAppAddress("94771234567").toLatin1(), expected);
        // A successful launch raises no toast.
        QVERIFY(toasts.isEmpty());
    }

    void whatsAppUnavailable()
    {
        // No number from the server: the configured one, in the link and the toast.
        platform->urlLauncher.canOpen = false;
        auto stateOwned = ScreenState::make<MaintenanceScreenState>(TovixApp::rootContext());
        MaintenanceScreenState &state = *stateOwned;
        QCoro::waitFor(state.openSupportChat());
        QCOMPARE(platform->urlLauncher.checked.size(), 1);
        // With no number from the server, as init ensures, the configured number goes into the
        // link.
        QVERIFY(platform->urlLauncher.checked.constFirst().toString().startsWith("https://wa.me/94112345678?text="));
        QVERIFY(platform->urlLauncher.launched.isEmpty());
        // The fallback toast shows the number with a leading plus and uses the long length.
        QCOMPARE(toastTexts(), QStringList{"Could not launch WhatsApp. Support number: +94112345678"});
        QCOMPARE(toasts.constFirst().length, Toast::Length::Long);
    }

    // In the window: a diversion that replaces the page mid-check, and a page that closes.
    void pageInTheWindow()
    {
        // The real window, with its QML page bound to a MaintenanceScreenState through the
        // screenState property.
        AppWindow app;
        QVERIFY(app.load());
        nav()->pushNamedAndRemoveAll("/maintenance");
        // Waits until the QML page exists and has its state, since loading is asynchronous.
        QTRY_VERIFY(nav()->topItem() && nav()->topItem()->property("screenState").isValid());
        // A QPointer turns null when the page is destroyed, which is how replacement and closing
        // are detected below.
        QPointer<QObject> page = nav()->topItem();
        auto *state = page->property("screenState").value<MaintenanceScreenState *>();
        QVERIFY(state);
        QQuickItem *button = findIn(qobject_cast<QQuickItem *>(page.data()), "recheckButton");
        QVERIFY(button);

        // Screenshots are taken only when wanted, in both themes, and the light theme is restored
        // afterwards.
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                QTest::qWait(300);
                Screenshots::save(app.window(), QStringLiteral("maintenance-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }

        // The 80 ms delay keeps the check running long enough to see the button disabled.
        server.enqueue(ServerReply::json({{"success", false}, {"message", "System under maintenance"}}, 403).withDelay(80));
        state->checkSystemStatus();
        QVERIFY(!button->isEnabled());
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.constFirst().message, stillOffText);
        // The client's maintenance diversion pushes a new /maintenance page in place of this one,
        // so the route list still holds one entry.
        QTRY_VERIFY(page.isNull()); // a fresh page took its place
        QCOMPARE(nav()->routeNames(), QStringList{"/maintenance"});

        // Closed while the check waits: no toast, no navigation.
        toasts.clear();
        QTRY_VERIFY(nav()->topItem() && nav()->topItem()->property("screenState").isValid());
        page = nav()->topItem();
        // Answered once the page is gone.
        auto gone = std::make_shared<std::atomic_bool>(false);
        server.enqueue(ServerReply::json({{"success", true}, {"data", Json::array()}}).heldBy(gone));
        page->property("screenState").value<MaintenanceScreenState *>()->checkSystemStatus();
        // Leaving for /login destroys the page while its check is still waiting.
        nav()->pushNamedAndRemoveAll("/login");
        QTRY_VERIFY(page.isNull());
        *gone = true;
        // The second request did reach the server, so the check really ran before the page closed.
        QTRY_COMPARE(server.requests().size(), 2);
        // Gives a late answer 400 ms to show a toast or navigate; neither may happen, and no login
        // check runs.
        QTest::qWait(400);
        QVERIFY(toasts.isEmpty());
        QCOMPARE(nav()->routeNames(), QStringList{"/login"});
        QCOMPARE(loginChecks, 0);
    }
};

// QTEST_MAIN creates the application and runs the slots in order. The moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestMaintenanceScreen)
#include "tst_maintenance_screen.moc"
