/*
 * Runs the local back office on loopback and drives it through ApiService the way the app does,
 * covering sign-in, token rules, refused client credentials, the maintenance flag file, fault
 * lines and the update offer. Each test builds its own BackOffice from options() and calls
 * listen(). It then points AppConfig at that instance's baseUrl(), with matching or altered
 * credentials, before any ApiService request. Replies are awaited synchronously with
 * QCoro::waitFor and read as JSON maps.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include "backoffice.h"
#include "config/app_config.h"
#include "services/api_service.h"
#include "support/json_text.h"
#include "support/scripted_tokens.h"

// The local back office as the app meets it: through ApiService over loopback.
class TestBackOffice : public QObject {
    Q_OBJECT

    BackOfficeOptions options()
    {
        // Every test starts from these options; the credential triple must equal the one given to
        // AppConfig::set, or the back office refuses the client, as refusesWrongClientCredentials
        // shows.
        BackOfficeOptions o;
        o.credentials = {"482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"};
        o.agentUsername = "demo";
        o.agentPassword = "s3cret pass";
        o.quiet = true;
        return o;
    }

private slots:
    void signsInAndServesTheProfile()
    {
        BackOffice bo(options());
        QVERIFY(bo.listen());
        AppConfig::set({bo.baseUrl(), "482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        ScriptedTokens tokens;
        ApiService api;
        api.setTokenSource(&tokens);
        const QString base = bo.baseUrl() + "/api/index.php?endpoint=";

        // The default of true in value("success", true) makes a reply with no success field fail
        // the check, not pass it.
        Json wrong = QCoro::waitFor(api.postReply(base + "login", {{"username", "demo"}, {"password", "nope"}}, false)).map();
        QCOMPARE(wrong.value("success", true), false);
        QCOMPARE(stringAt(wrong, "message"), QString("Invalid username or password"));

        // The token source holds no token yet, so the profile request goes out unauthenticated and
        // is refused.
        Json noToken = QCoro::waitFor(api.getReply(base + "get_profile")).map();
        QVERIFY(stringAt(noToken, "message").contains("Unauthorized"));

        Json login =
            QCoro::waitFor(api.postReply(base + "login", {{"username", "demo"}, {"password", "s3cret pass"}}, false)).map();
        QCOMPARE(login.value("success", false), true);
        const Json &data = login["data"];
        QVERIFY(data["token"].is_string());
        QCOMPARE(data["user"]["username"], Json("demo"));
        // From here the token source hands this token to api, which is what lets the next
        // get_profile succeed.
        tokens.token = QString::fromStdString(data["token"].get<std::string>());

        Json profile = QCoro::waitFor(api.getReply(base + "get_profile")).map();
        QCOMPARE(profile.value("success", false), true);
        QCOMPARE(profile["data"], data["user"]);

        // An unknown endpoint still gets a JSON reply with a message, not a transport failure.
        Json unknown = QCoro::waitFor(api.getReply(base + "no_such_thing")).map();
        QCOMPARE(stringAt(unknown, "message"), QString("Unknown endpoint"));
    }

    void refusesWrongClientCredentials()
    {
        BackOffice bo(options());
        QVERIFY(bo.listen());
        // The server key here differs from the back office's by its last character, so login is
        // refused whatever the username and password.
        AppConfig::set({bo.baseUrl(), "482913570", "k+/=Base64Kez", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        ApiService api;
        Json reply = QCoro::waitFor(api.postReply(bo.baseUrl() + "/api/index.php?endpoint=login",
                                                  {{"username", "demo"}, {"password", "s3cret pass"}}, false))
                         .map();
        QCOMPARE(stringAt(reply, "message"), QString("Invalid application credentials"));
        // Exactly one request reached the server, so ApiService did not retry the refused call.
        QCOMPARE(bo.server().requests().size(), 1);
    }

    // The flag file switches maintenance on and off while the back office runs.
    void maintenanceSwitch()
    {
        QTemporaryDir dir;
        BackOfficeOptions o = options();
        o.maintenanceFlagPath = dir.filePath("maintenance");
        o.supportNumber = "94770000001";
        BackOffice bo(o);
        QVERIFY(bo.listen());
        AppConfig::set({bo.baseUrl(), "482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        ApiService api;
        const QString probe = bo.baseUrl() + "/api/index.php?endpoint=banners";

        Json open = QCoro::waitFor(api.getReply(probe, false)).map();
        QCOMPARE(open.value("success", false), true);
        QVERIFY(open["data"].is_array());

        // Creating the empty flag file is enough to switch maintenance on.
        QFile flag(o.maintenanceFlagPath);
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.close();
        // Clearing the support number first shows that the maintenance reply is what sets it back
        // to the configured 94770000001.
        api.setSupportNumber(std::nullopt);
        Json closed = QCoro::waitFor(api.getReply(probe, false)).map();
        QCOMPARE(closed.value("success", true), false);
        QCOMPARE(stringAt(closed, "message"), QString("System under maintenance"));
        QCOMPARE(api.supportNumber(), std::optional<QString>("94770000001"));

        // Removing the flag ends maintenance without restarting the back office, so the flag is
        // checked per request.
        QVERIFY(flag.remove());
        QCOMPARE(QCoro::waitFor(api.getReply(probe, false)).map().value("success", false), true);
    }

    // Fault lines that hold one endpoint in maintenance, make its reply late by the time they
    // name, or hang up on it (status 0: no answer), at once or that late; a delay that is no
    // number makes the line no fault.
    void faultLines_data()
    {
        // status is the expected outcome (403 maintenance, 200 normal, 0 no answer); minimumMs is
        // a lower bound on elapsed time, set a little under the delay named so timer jitter cannot
        // fail a row, e.g. 600 checked as 550.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("minimumMs");
        QTest::newRow("maintenance for banners") << "banners maintenance" << 403 << 0;
        QTest::newRow("maintenance elsewhere") << "login maintenance" << 200 << 0;
        QTest::newRow("slow by default") << "banners slow" << 200 << 2900;
        QTest::newRow("slow for a time") << "banners slow 600" << 200 << 550;
        // An unparsable delay voids the whole line, so the reply is normal and has no lower bound.
        QTest::newRow("a delay that is no number") << "banners slow soon" << 200 << 0;
        QTest::newRow("hung up on") << "banners drop" << 0 << 0;
        QTest::newRow("hung up on late") << "banners drop 600" << 0 << 550;
        QTest::newRow("a hang-up delay that is no number") << "banners drop soon" << 200 << 0;
    }

    void faultLines()
    {
        QFETCH(QString, line);
        QFETCH(int, status);
        QFETCH(int, minimumMs);
        QTemporaryDir dir;
        BackOfficeOptions o = options();
        // The fault file is written before BackOffice is constructed, so the line is already in
        // place when it starts.
        o.faultFilePath = dir.filePath("faults");
        QFile file(o.faultFilePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line.toUtf8() + "\n");
        file.close();
        BackOffice bo(o);
        QVERIFY(bo.listen());
        AppConfig::set({bo.baseUrl(), "482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        ApiService api;
        QElapsedTimer clock;
        clock.start();
        const ApiReply reply = QCoro::waitFor(api.getReply(bo.baseUrl() + "/api/index.php?endpoint=banners", false));
        // Maintenance may show as the Maintenance failure or as a bare 403; either counts, and
        // neither may appear in the other rows.
        QCOMPARE(reply.failure() == ApiReply::Failure::Maintenance || reply.httpStatus() == 403, status == 403);
        QCOMPARE(reply.success(), status == 200);
        QCOMPARE(reply.gotNoAnswer(), status == 0);
        QVERIFY2(clock.elapsed() >= minimumMs, qPrintable(QString::number(clock.elapsed())));
    }

    void updateOffer_data()
    {
        // Empty byte arrays leave the variable unset. The expected names rise with the build from
        // 5419 = 4.0.108: 5431 is 12 builds on, so 108 + 12 gives 4.0.120. An explicit latest
        // version replaces the derived name, and a build that is no number falls back to the
        // installed one.
        QTest::addColumn<QByteArray>("latestBuild");
        QTest::addColumn<QByteArray>("latestVersion");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("version");
        QTest::newRow("none: the installed build") << QByteArray() << QByteArray() << qint64(5419) << "4.0.108";
        QTest::newRow("the next build") << QByteArray("5420") << QByteArray() << qint64(5420) << "4.0.109";
        QTest::newRow("a few builds on") << QByteArray("5431") << QByteArray() << qint64(5431) << "4.0.120";
        QTest::newRow("a version of its own") << QByteArray("5420") << QByteArray("4.1.0") << qint64(5420) << "4.1.0";
        QTest::newRow("not a build number") << QByteArray("soon") << QByteArray() << qint64(5419) << "4.0.108";
    }

    // A later build is offered under a version name that is later too.
    void updateOffer()
    {
        QFETCH(QByteArray, latestBuild);
        QFETCH(QByteArray, latestVersion);
        QFETCH(qint64, build);
        QFETCH(QString, version);
        // An empty value unsets the variable, so a value left by an earlier row cannot leak into
        // this one.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("TOVIX_BACKOFFICE_LATEST_BUILD", latestBuild);
        set("TOVIX_BACKOFFICE_LATEST_VERSION", latestVersion);
        BackOffice bo(options());
        QVERIFY(bo.listen());
        AppConfig::set({bo.baseUrl(), "482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        ApiService api;
        Json reply = QCoro::waitFor(api.getReply(bo.baseUrl() + "/api/index.php?endpoint=check_update&platform=ios")).map();
        // Unset before the checks, because a failing QCOMPARE returns from the function and would
        // leave the variables set for later tests.
        qunsetenv("TOVIX_BACKOFFICE_LATEST_BUILD");
        qunsetenv("TOVIX_BACKOFFICE_LATEST_VERSION");
        QCOMPARE(reply.value("success", false), true);
        QCOMPARE(reply["data"]["build_number"], Json(build));
        QCOMPARE(reply["data"]["version_name"], Json(version.toStdString()));
        QCOMPARE(reply["data"]["is_force"], Json(false));
    }
};

// Creates a QCoreApplication, with no GUI, and runs each private slot as a test.
QTEST_GUILESS_MAIN(TestBackOffice)
#include "tst_backoffice.moc"
