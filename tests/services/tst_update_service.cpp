/*
 * Tests the update check against a loopback HTTP server. Each test queues a JSON reply, calls
 * checkForUpdate with a prompt built over the suite's DialogHost and ToastHub, and answers any
 * dialog that opens. It then inspects the recorded requests, open dialogs, toasts, launched URLs
 * and captured console text. init rebuilds the config, API, service and fake platform and clears
 * what the last test recorded, while cleanup closes leftover dialogs. A chained message handler
 * keeps every logged line so failure messages can be counted.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "config/app_config.h"
#include "services/api_service.h"
#include "services/update_service.h"
#include "support/fake_platform.h"
#include "loopback/test_server.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"
#include "widgets/update_dialog_prompt.h"

namespace {
// Text of every message logged while captureMessage is installed; init clears it so each test
// counts only its own lines.
QStringList consoleLines;
// Handler that was active before initTestCase; messages are passed on to it, and cleanupTestCase
// puts it back.
QtMessageHandler previousHandler = nullptr;
// Records the text first, then forwards, so captured output still reaches the earlier handler.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    consoleLines.append(text);
    if (previousHandler)
        previousHandler(type, context, text);
}

// Wraps a payload in the success envelope, e.g. reply({{"build_number",5420}}) gives
// {"success":true,"data":{"build_number":5420}}.
Json reply(const Json &data)
{
    return Json{{"success", true}, {"data", data}};
}
} // namespace

// The update check against a loopback server, with the dialog answered through DialogHost.
class TestUpdateService : public QObject {
    Q_OBJECT

    TestServer server;
    // Declared before service, so reverse-order destruction removes the service before the
    // ApiService whose pointer it was given.
    std::unique_ptr<ApiService> api;
    std::unique_ptr<UpdateService> service;
    std::unique_ptr<FakePlatform> platform;
    DialogHost dialogs;
    ToastHub hub;
    // Filled by the toastRequested connection made in initTestCase.
    QList<Toast> toasts;

    DialogHost &host() { return dialogs; }
    // The pages' prompt, over the suite's dialog host and toasts.
    std::unique_ptr<UpdatePrompt> prompt() { return std::make_unique<UpdateDialogPrompt>(&dialogs, &hub); }

    // Properties of the newest dialog, at row count()-1; this only makes sense while at least one
    // dialog is open.
    QVariantMap dialogProperties()
    {
        return host().data(host().index(host().count() - 1), DialogHost::PropertiesRole).toMap();
    }

    // Runs a check whose dialog, if any, is answered by `answer` once it opens.
    void runCheck(const Json &serverReply, bool manual, std::function<void()> answer = {})
    {
        // Queued before the request goes out, so the server has the reply ready.
        server.enqueue(ServerReply::json(serverReply));
        // A null page gives the check no page to watch, unlike closedPageGetsNoDialog.
        auto task = service->checkForUpdate(nullptr, prompt(), manual);
        if (answer) {
            // Answering needs an open dialog, so this waits for one; a check that never opens a
            // dialog fails here after the timeout.
            QTRY_COMPARE(host().count(), 1);
            answer();
        }
        // Waits only after answering, because an open dialog may keep the task from finishing.
        QCoro::waitFor(task);
    }

private slots:
    void initTestCase()
    {
        // Must succeed before init reads baseUrl.
        QVERIFY(server.listen());
        // The update check's debug lines this suite counts are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true"));
        // Stores the previous handler so captureMessage can forward to it.
        previousHandler = qInstallMessageHandler(captureMessage);
        connect(&hub, &ToastHub::toastRequested, this,
                [this](const Toast &toast) { toasts.append(toast); });
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        // Points the config at the loopback server for each test; failuresStayOnTheConsole changes
        // it briefly and then sets it back.
        AppConfig::set({server.baseUrl(), "482913570", "c2DarzYbLRemtC==", "tvxk_0123"});
        api = std::make_unique<ApiService>();
        // Build values that versionOfThisBuild expects to read as 4.0.108, build 5419.
        service = std::make_unique<UpdateService>(api.get(), BuildPackageInfo::buildValues());
        platform = std::make_unique<FakePlatform>();
        server.clearRequests();
        toasts.clear();
        consoleLines.clear();
    }

    void cleanup()
    {
        // Closes dialogs left by a failed test, so the next test's count() starts at 0.
        host().dismissAll();
        platform.reset();
    }

    // The build values it is given, the real ones in the app.
    void versionOfThisBuild()
    {
        QCOMPARE(service->currentVersion(), QStringLiteral("4.0.108"));
        QCOMPARE(service->currentBuildNumber(), 5419);
        // The build number is given as text, "7001", and read back as the integer 7001.
        const UpdateService other(api.get(), {QStringLiteral("9.1.0"), QStringLiteral("7001"), {}});
        QCOMPARE(other.currentVersion(), QStringLiteral("9.1.0"));
        QCOMPARE(other.currentBuildNumber(), 7001);
    }

    void asksForTheIosBuild()
    {
        // Manual check with a failure reply; only the request itself is examined.
        runCheck(Json{{"success", false}, {"message", "nothing"}}, true);
        QCOMPARE(server.requests().size(), 1);
        const ServerRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path(), QByteArray("/api/index.php"));
        // The query must begin with these two parameters; the trailing & shows more parameters
        // follow.
        QVERIFY(request.rawQuery().startsWith("endpoint=check_update&platform=ios&"));
        // A failed reply shows nothing, even for a manual check.
        QCOMPARE(host().count(), 0);
        QVERIFY(toasts.isEmpty());
    }

    // Each build number is compared with this build's 5419: only text or integer values above it
    // offer a dialog, and only a JSON true in is_force marks it forced.
    void replyFields_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("forced");

        QTest::newRow("build as text") << QByteArray(R"({"build_number":"5420"})") << true << false;
        QTest::newRow("build as integer") << QByteArray(R"({"build_number":5420})") << true << false;
        // A real number is not read as a build, even when whole; manualCheckSaysWhenUpToDate shows
        // it counts as 0.
        QTest::newRow("whole real does not read") << QByteArray(R"({"build_number":5420.0})") << false << false;
        QTest::newRow("same build") << QByteArray(R"({"build_number":5419})") << false << false;
        QTest::newRow("older build") << QByteArray(R"({"build_number":"12"})") << false << false;
        QTest::newRow("not a number") << QByteArray(R"({"build_number":"5420b"})") << false << false;
        QTest::newRow("absent") << QByteArray(R"({"version_name":"4.1.0"})") << false << false;
        QTest::newRow("null") << QByteArray(R"({"build_number":null})") << false << false;
        QTest::newRow("forced") << QByteArray(R"({"build_number":6000,"is_force":true})") << true << true;
        QTest::newRow("force as text") << QByteArray(R"({"build_number":6000,"is_force":"true"})") << true << false;
        QTest::newRow("force as one") << QByteArray(R"({"build_number":6000,"is_force":1})") << true << false;
        QTest::newRow("force false") << QByteArray(R"({"build_number":6000,"is_force":false})") << true << false;
    }

    void replyFields()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, offered);
        QFETCH(bool, forced);

        bool opened = false;
        // The answer is passed only when a dialog is expected; otherwise runCheck does not wait,
        // and the count check below catches any dialog that opens anyway.
        runCheck(reply(Json::parse(data.toStdString())), false, offered ? std::function<void()>([&] {
            opened = true;
            QCOMPARE(host().topComponent(), QStringLiteral("UpdateDialog"));
            QCOMPARE(dialogProperties().value("isForce").toBool(), forced);
            // Closed here so the later count check sees 0.
            host().dismiss(host().topDialogId());
        }) : std::function<void()>());
        QCOMPARE(opened, offered);
        QCOMPARE(host().count(), 0);
        QVERIFY(toasts.isEmpty()); // the silent check never toasts
    }

    void dialogTextsAndDefaults()
    {
        // A minimal reply shows the defaults, including the text "null" for an absent version
        // name.
        runCheck(reply({{"build_number", "5420"}}), false, [&] {
            const QVariantMap p = dialogProperties();
            QCOMPARE(p.value("versionName").toString(), QStringLiteral("null"));
            QCOMPARE(p.value("releaseNotes").toString(), QStringLiteral("New features and improvements."));
            QCOMPARE(p.value("updateType").toString(), QStringLiteral("store"));
            QCOMPARE(p.value("updateUrl").toString(), QString());
            host().dismiss(host().topDialogId());
        });

        runCheck(reply({{"build_number", 5500}, {"version_name", 4.2}, {"release_notes", "Faster receipts"},
                        {"update_type", "direct"}, {"update_url", "https://example.test/tovix"}}),
                 false, [&] {
                     const QVariantMap p = dialogProperties();
                     // version_name was sent as the number 4.2 and arrives as the text "4.2".
                     QCOMPARE(p.value("versionName").toString(), QStringLiteral("4.2"));
                     QCOMPARE(p.value("releaseNotes").toString(), QStringLiteral("Faster receipts"));
                     QCOMPARE(p.value("updateType").toString(), QStringLiteral("direct"));
                     host().dismiss(host().topDialogId());
                 });
    }

    // Only the http and https schemes are launched; an empty address or any other scheme opens
    // nothing.
    void updateNowOpensTheAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.test/tovix.apk" << true;
        QTest::newRow("http") << "http://example.test/store" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "market://details?id=x" << false;
    }

    void updateNowOpensTheAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // Whatever the type says, and also when forced.
        runCheck(reply({{"build_number", 5420}, {"is_force", true}, {"update_type", "direct"},
                        {"update_url", url.toStdString()}}),
                 false, [&] { host().answer(host().topDialogId(), QStringLiteral("launch_store")); });
        // Polled because the launch may come after the task ends; rejected addresses must leave
        // the list empty.
        QTRY_COMPARE(platform->urlLauncher.launched.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(platform->urlLauncher.launched.constFirst(), QUrl(url));
        QCOMPARE(host().count(), 0);
    }

    void laterOpensNothing()
    {
        runCheck(reply({{"build_number", 5420}, {"update_url", "https://example.test/x"}}), false,
                 [&] { host().answer(host().topDialogId(), QVariant()); });
        // A short wait gives any late launch time to show up; an empty checked list means the
        // address was never even tested.
        QTest::qWait(20);
        QVERIFY(platform->urlLauncher.checked.isEmpty());
    }

    void forcedDialogIgnoresOutsideAndBack()
    {
        bool done = false;
        runCheck(reply({{"build_number", 5420}, {"is_force", true}}), false, [&] {
            // A tap outside a forced dialog is ignored.
            host().tapOutside(host().topDialogId());
            QVERIFY(host().dismissTop()); // the key is taken ...
            QCOMPARE(host().count(), 1);  // ... and the dialog stays
            host().answer(host().topDialogId(), QStringLiteral("launch_store"));
            done = true;
        });
        QVERIFY(done);

        // Not forced: both close it.
        runCheck(reply({{"build_number", 5420}}), false, [&] {
            host().tapOutside(host().topDialogId());
            QCOMPARE(host().count(), 0);
        });
        runCheck(reply({{"build_number", 5420}}), false, [&] {
            QVERIFY(host().dismissTop());
            QCOMPARE(host().count(), 0);
        });
    }

    void manualCheckSaysWhenUpToDate()
    {
        // A manual check on the same build gives one toast in the form "Version: <version>
        // (<build>)".
        runCheck(reply({{"build_number", "5419"}}), true);
        QCOMPARE(toasts.size(), 1);
        const Toast &toast = toasts.constFirst();
        QCOMPARE(toast.message, QStringLiteral("You are already using the latest version\nVersion: 4.0.108 (5419)"));
        // The toast is a fixed opaque green with white text, long, at the bottom.
        QCOMPARE(toast.background, QColor::fromRgba(0xFF4CAF50));
        QCOMPARE(toast.textColor, QColor(Qt::white));
        QCOMPARE(toast.length, Toast::Length::Long);
        QCOMPARE(toast.position, Toast::Position::Bottom);

        // An unreadable build number counts as 0: the same toast.
        toasts.clear();
        // A real 5420.0 is not read, so it counts as 0, which is not above 5419.
        runCheck(reply({{"build_number", 5420.0}}), true);
        QCOMPARE(toasts.size(), 1);
    }

    void failuresStayOnTheConsole()
    {
        // No server: a failed reply, nothing shown.
        AppConfig::set({"http://127.0.0.1:9", "482913570", "c2DarzYbLRemtC==", "tvxk_0123"});
        QCoro::waitFor(service->checkForUpdate(nullptr, prompt(), true));
        QCOMPARE(host().count(), 0);
        QVERIFY(toasts.isEmpty());
        AppConfig::set({server.baseUrl(), "482913570", "c2DarzYbLRemtC==", "tvxk_0123"});

        // No data, or data of another kind.
        runCheck(Json{{"success", true}}, true);
        runCheck(Json{{"success", true}, {"data", nullptr}}, true);
        // success given as the text "true" is not accepted, even with a newer build.
        runCheck(Json{{"success", "true"}, {"data", {{"build_number", 9999}}}}, true);
        QCOMPARE(host().count(), 0);
        QVERIFY(toasts.isEmpty());

        // A text field of another kind fails the check.
        consoleLines.clear();
        // A number in release_notes and an array in data each fail the check with one debug line,
        // hence the count of 2 below.
        runCheck(reply({{"build_number", 9999}, {"release_notes", 5}}), true);
        runCheck(Json{{"success", true}, {"data", Json::array({1, 2})}}, true);
        QCOMPARE(host().count(), 0);
        QVERIFY(toasts.isEmpty());
        QCOMPARE(consoleLines.filter("DEBUG: Update check failed").size(), 2);
    }

    void closedPageGetsNoDialog()
    {
        // The 50 ms delay lets the page be destroyed before the reply arrives.
        server.enqueue(ServerReply::json(reply({{"build_number", 5420}})).withDelay(50));
        auto page = std::make_unique<QObject>();
        auto task = service->checkForUpdate(page.get(), prompt(), true);
        // Destroyed while the request is still pending; the check must then show neither a dialog
        // nor a toast.
        page.reset();
        QCoro::waitFor(task);
        QCOMPARE(host().count(), 0);
        QVERIFY(toasts.isEmpty());
    }
};

// Runs the suite on a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestUpdateService)
#include "tst_update_service.moc"
