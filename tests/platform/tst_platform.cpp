/*
 * Checks the platform layer through its desktop classes and the FakePlatform test double. Desktop
 * local authentication always declines. UrlLauncher::openExternal filters addresses by origin,
 * asks before launching, and drops a repeated open of the same address within a rest period.
 * Desktop URL support is judged by scheme and host, and a watched window's minimise, restore, hide
 * and show turn into lifecycle pauses and resumes. Once a FakePlatform is constructed, Platform
 * answers through its fakes, as the package info check before and after one shows.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QWindow>

#include "platform/app_lifecycle.h"
#include "platform/local_auth.h"
#include "platform/package_info.h"
#include "platform/permissions.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "support/fake_platform.h"
#include "support/waits.h"

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void desktopLocalAuthNeverPasses()
    {
        DesktopLocalAuth auth;
        // The desktop reports neither biometrics nor a supported device, so authenticate cannot
        // succeed.
        QVERIFY(!QCoro::waitFor(auth.canCheckBiometrics()));
        QVERIFY(!QCoro::waitFor(auth.isDeviceSupported()));
        const LocalAuthResult result = QCoro::waitFor(auth.authenticate(QStringLiteral("why")));
        QVERIFY(!result.authenticated);
        // The result counts as failed with the code notAvailable, not as a user refusal.
        QVERIFY(result.failed());
        QCOMPARE(result.errorCode, QStringLiteral("notAvailable"));
    }

    void fakeLocalAuthAnswers()
    {
        FakePlatform fake;
        LocalAuth &auth = Platform::localAuth();
        // The fake authenticates until told to answer otherwise.
        QVERIFY(QCoro::waitFor(auth.authenticate(QStringLiteral("a"))).authenticated);
        fake.localAuth.answerRefused();
        const auto refused = QCoro::waitFor(auth.authenticate(QStringLiteral("b")));
        // A refusal is not authenticated, yet not failed either, so callers can tell a declined
        // prompt from an error.
        QVERIFY(!refused.authenticated && !refused.failed());
        fake.localAuth.answerCanceled();
        const auto canceled = QCoro::waitFor(auth.authenticate(QStringLiteral("c")));
        // A cancellation counts as failed, and its error text names usercanceled, in any letter
        // case.
        QVERIFY(canceled.failed());
        QVERIFY(canceled.errorText().toLower().contains(QStringLiteral("usercanceled")));
        // The fake records each reason passed to authenticate, in call order.
        QCOMPARE(fake.localAuth.reasons, (QStringList{"a", "b", "c"}));
    }

    void openExternal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fromServer");
        QTest::addColumn<bool>("opens");
        // Server addresses open only with http or https, in any case, and only with a host; file,
        // javascript, custom schemes, mailto and a missing host are refused.
        QTest::newRow("server https") << "https://example.org/offer?id=3" << true << true;
        QTest::newRow("server http") << "http://example.org/" << true << true;
        QTest::newRow("server upper-case scheme") << "HTTPS://example.org/" << true << true;
        QTest::newRow("server file") << "file:///etc/passwd" << true << false;
        QTest::newRow("server script") << "javascript:alert(1)" << true << false;
        QTest::newRow("server custom scheme") << "intent://x#Intent;end" << true << false;
        QTest::newRow("server mailto") << "mailto:a@example.org" << true << false;
        QTest::newRow("server no host") << "https:///path" << true << false;
        // Addresses from the app itself may also use mailto.
        QTest::newRow("app mailto") << "mailto:a@example.org" << false << true;
        QTest::newRow("app https") << "https://wa.me/94770000000?text=Hello" << false << true;
        // An empty address, or one without a scheme, opens from neither origin.
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("no scheme") << "example.org" << false << false;
    }

    void openExternal()
    {
        QFETCH(QString, address);
        QFETCH(bool, fromServer);
        QFETCH(bool, opens);
        FakePlatform fake;
        const bool result = QCoro::waitFor(UrlLauncher::openExternal(
            address, fromServer ? UrlOrigin::Server : UrlOrigin::App));
        QCOMPARE(result, opens);
        // A refused address must never reach the launcher.
        QCOMPARE(fake.urlLauncher.launched.size(), opens ? 1 : 0);
    }

    void openExternalAsksFirst()
    {
        FakePlatform fake;
        // With canOpen false the launcher is asked once and nothing launches, so openExternal
        // checks support before launching.
        fake.urlLauncher.canOpen = false;
        QVERIFY(!QCoro::waitFor(UrlLauncher::openExternal(QStringLiteral("https://example.org"), UrlOrigin::Server)));
        QCOMPARE(fake.urlLauncher.checked.size(), 1);
        QVERIFY(fake.urlLauncher.launched.isEmpty());
    }

    // The second tap of a double tap on a link opens it once; another address opens at once,
    // a failed one is tried again, and a second later the same one opens again.
    void openExternalOncePerDoubleTap()
    {
        FakePlatform fake;
        const QString docs = QStringLiteral("https://example.org/docs");
        QVERIFY(QCoro::waitFor(UrlLauncher::openExternal(docs, UrlOrigin::App)));
        QTest::qWait(50);
        // The repeat within the rest period still reports true, although nothing new launches.
        QVERIFY(QCoro::waitFor(UrlLauncher::openExternal(docs, UrlOrigin::App)));
        QCOMPARE(fake.urlLauncher.launched.size(), 1);
        QVERIFY(QCoro::waitFor(UrlLauncher::openExternal(QStringLiteral("https://example.org/other"), UrlOrigin::App)));
        QCOMPARE(fake.urlLauncher.launched.size(), 2);

        fake.urlLauncher.canOpen = false;
        // A failed open must not start the rest period, so the retry after canOpen returns does
        // open.
        QVERIFY(!QCoro::waitFor(UrlLauncher::openExternal(docs, UrlOrigin::App)));
        fake.urlLauncher.canOpen = true;
        QVERIFY(QCoro::waitFor(UrlLauncher::openExternal(docs, UrlOrigin::App)));
        QCOMPARE(fake.urlLauncher.launched.size(), 3);

        // Waiting past OneShot::defaultRest lets the same address open again.
        QTest::qWait(int(OneShot::defaultRest.count()) + 50);
        QVERIFY(QCoro::waitFor(UrlLauncher::openExternal(docs, UrlOrigin::App)));
        QCOMPARE(fake.urlLauncher.launched.size(), 4);
    }

    void desktopCanLaunch_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("can");
        // The desktop launcher accepts https and mailto, and refuses file, javascript and an http
        // address without a host.
        QTest::newRow("https") << "https://example.org/x" << true;
        QTest::newRow("mailto") << "mailto:a@example.org" << true;
        QTest::newRow("file") << "file:///tmp/x.pdf" << false;
        QTest::newRow("javascript") << "javascript:void(0)" << false;
        QTest::newRow("http without host") << "http:relative" << false;
    }

    void desktopCanLaunch()
    {
        QFETCH(QString, address);
        QFETCH(bool, can);
        DesktopUrlLauncher launcher;
        QCOMPARE(QCoro::waitFor(launcher.canLaunch(QUrl(address))), can);
    }

    void minimisedWindowCountsAsBackground()
    {
        DesktopLifecycle lifecycle;
        QWindow window;
        window.resize(100, 100);
        window.show();
        // The window must be exposed before it is watched, so that the first reported change is
        // the minimise.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        lifecycle.watchWindow(&window);
        QSignalSpy spy(&lifecycle, &AppLifecycle::stateChanged);

        // Expected signals: the minimise pauses, the second minimise adds nothing, restoring
        // resumes, hiding pauses and showing resumes.
        window.setWindowStates(Qt::WindowMinimized);
        window.setWindowStates(Qt::WindowMinimized); // repeated reports pause once
        window.setWindowStates(Qt::WindowNoState);
        window.hide();
        window.show();

        QList<AppLifecycle::State> seen;
        for (const auto &args : spy)
            seen << args.at(0).value<AppLifecycle::State>();
        using S = AppLifecycle::State;
        QCOMPARE(seen, (QList<S>{S::Paused, S::Resumed, S::Paused, S::Resumed}));
    }

    void packageInfoAndPermissions()
    {
        // Before any FakePlatform is constructed in this test, Platform answers with its own
        // package info and grants each permission asked about.
        const auto info = QCoro::waitFor(Platform::packageInfo().read());
        QVERIFY(info.has_value());
        QCOMPARE(info->version, QStringLiteral("4.0.108"));
        QCOMPARE(info->buildNumber, QStringLiteral("5419"));

        for (auto p : {AppPermission::Contacts, AppPermission::Camera, AppPermission::Storage}) {
            // isGranted answers with an optional bool, which here must hold true.
            QCOMPARE(QCoro::waitFor(Platform::permissions().isGranted(p)), std::optional<bool>(true));
            QCOMPARE(QCoro::waitFor(Platform::permissions().request(p)), PermissionStatus::Granted);
        }

        // Once a FakePlatform exists, its package info replaces the earlier answer.
        FakePlatform fake;
        fake.packageInfo.info = PackageInfo{"9.9.9", "1", "x"};
        QCOMPARE(QCoro::waitFor(Platform::packageInfo().read())->buildNumber, QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
