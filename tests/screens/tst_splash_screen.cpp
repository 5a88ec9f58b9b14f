// The start-up road of the splash page against the local back office, with fake package
// information and permissions.
#include "screen_fixture.h"

#include "screens/splash/splash_screen.h"
#include "services/storage_service.h"
#include "support/waits.h"

// Each test gets a fresh start: initTestCase starts the fixture once, init resets it before every
// test with "/" as the starting route, and cleanup tears it down afterwards.
class TestSplashScreen : public QObject {
    Q_OBJECT

    ScreenFixture f;

private slots:
    // If the fixture cannot start, this QVERIFY fails initTestCase and Qt Test runs none of the
    // test functions.
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.init("/"); }
    void cleanup() { f.cleanup(); }

    // The expected numbers come from the fixture's fake package information; versionLine joins the
    // other two values into one display string.
    void versionLine()
    {
        QCOMPARE(SplashScreenState::appVersion(), QString("4.0.108"));
        QCOMPARE(SplashScreenState::appBuildNumber(), QString("5419"));
        QCOMPARE(SplashScreenState::versionLine(), QString("Version 4.0.108 (Build 5419)"));
    }

    // lastSeen 0 leaves storage unset, and an empty build removes the package information. For
    // example, "updated" stores 5418 while the package says 5419, so the toast shows and 5419 is
    // stored. "older build" shows no toast but still stores 5419. "54x19" stores 0, and without
    // package information the stored 5418 is kept.
    void postUpdate_data()
    {
        QTest::addColumn<int>("lastSeen"); // 0: never stored
        QTest::addColumn<QString>("build"); // empty: no package information
        QTest::addColumn<bool>("toast");
        QTest::addColumn<int>("storedAfter");
        QTest::newRow("first start") << 0 << "5419" << false << 5419;
        QTest::newRow("same build") << 5419 << "5419" << false << 5419;
        QTest::newRow("updated") << 5418 << "5419" << true << 5419;
        QTest::newRow("older build") << 5500 << "5419" << false << 5419;
        QTest::newRow("unreadable build number") << 5418 << "54x19" << false << 0;
        QTest::newRow("no package information") << 5418 << "" << false << 5418;
    }

    void postUpdate()
    {
        QFETCH(int, lastSeen);
        QFETCH(QString, build);
        // Only a positive value is written, so the first-start row reads a build number that was
        // never stored.
        if (lastSeen > 0)
            QCoro::waitFor(StorageService::setLastSeenBuildNumber(lastSeen));
        // Resetting the optional removes the package information entirely. Otherwise only the
        // build number changes, and the version stays 4.0.108 as named in the toast.
        if (build.isEmpty())
            f.platform->packageInfo.info.reset();
        else
            f.platform->packageInfo.info->buildNumber = build;
        // make returns an owning pointer, which keeps the state alive to the end of the test; the
        // reference only shortens the calls below.
        auto splashOwned = ScreenFixture::make<SplashScreenState>();
        SplashScreenState &splash = *splashOwned;
        // waitFor runs the event loop until the coroutine ends, so the toast list and the stored
        // value are final when checked.
        QCoro::waitFor(splash.checkPostUpdate());
        QFETCH(bool, toast);
        QCOMPARE(f.toasts, toast ? QStringList{"Tovix updated to version 4.0.108 successfully!"} : QStringList());
        QTEST(QCoro::waitFor(StorageService::getLastSeenBuildNumber()), "storedAfter");
    }

    // "queries" counts status queries made in the order contacts, camera, storage. Asking stops at
    // the first denial, so contacts denied gives 1, camera denied gives 2 and storage denied gives
    // 3. Any denial routes to /permissions; otherwise a stored sign-in decides between /home and
    // /login.
    void road_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("contacts");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("storage");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("queries");
        QTest::newRow("signed in, all granted") << true << true << true << true << "/home" << 3;
        QTest::newRow("no token, all granted") << false << true << true << true << "/login" << 3;
        QTest::newRow("contacts denied: camera and storage not asked") << true << false << true << true << "/permissions" << 1;
        QTest::newRow("storage denied") << false << true << true << false << "/permissions" << 3;
        QTest::newRow("camera denied") << true << true << false << true << "/permissions" << 2;
    }

    void road()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, contacts);
        QFETCH(bool, camera);
        QFETCH(bool, storage);
        // Signing in first stores a token, which checkAuth must then confirm with get_profile.
        if (signedIn)
            QVERIFY(QCoro::waitFor(TovixApp::authProvider()->login("demo", ScreenFixture::agentPassword, true)));
        f.platform->permissions.granted = {{AppPermission::Contacts, contacts},
                                           {AppPermission::Camera, camera},
                                           {AppPermission::Storage, storage}};
        // Clearing the log here drops the login's own requests, so the counts below include only
        // what checkAuth sent.
        f.bo->server().clearRequests();
        auto splashOwned = ScreenFixture::make<SplashScreenState>();
        SplashScreenState &splash = *splashOwned;
        QCoro::waitFor(splash.checkAuth());
        QFETCH(QString, route);
        QCOMPARE(f.routes(), QStringList{route});
        QTEST(int(f.platform->permissions.queried.size()), "queries");
        // The stored sign-in was checked with the server, and the interface settings fetched.
        QCOMPARE(f.requestsTo("get_profile").size(), signedIn ? 1 : 0);
        QCOMPARE(f.requestsTo("ui_settings").size(), 1);
    }

    void statusQueryFailingCountsAsMissing()
    {
        // A status query that fails is treated like a denied permission, so the road stops at
        // /permissions.
        f.platform->permissions.statusFails = true;
        auto splashOwned = ScreenFixture::make<SplashScreenState>();
        SplashScreenState &splash = *splashOwned;
        QCoro::waitFor(splash.checkAuth());
        QCOMPARE(f.routes(), QStringList{"/permissions"});
    }

    // No server: the road still ends.
    void serverDown()
    {
        // The port is kept so that listening again on it at the end gives later tests the same
        // server address.
        const quint16 port = f.bo->port();
        f.bo->server().close();
        auto splashOwned = ScreenFixture::make<SplashScreenState>();
        SplashScreenState &splash = *splashOwned;
        QCoro::waitFor(splash.checkAuth());
        QCOMPARE(f.routes(), QStringList{"/login"});
        QVERIFY(f.bo->listen(port));
    }

    // The state is deleted while checkAuth is still pending. The test then waits past the pause
    // for anything that might still fire, and expects no navigation and no ui_settings request.
    void closedDuringThePause()
    {
        // release takes ownership out of the owning pointer so the state can be deleted by hand
        // while its task runs.
        auto *splash = ScreenFixture::make<SplashScreenState>().release();
        auto task = splash->checkAuth();
        delete splash;
        // The task is still awaited to its end after the deletion, so any step left in it runs
        // during this test.
        QCoro::waitFor(std::move(task));
        QTest::qWait(SplashScreenState::pauseMs + 50);
        QCOMPARE(f.routes(), QStringList{"/"});
        QCOMPARE(f.requestsTo("ui_settings").size(), 0);
    }

    // The whole road from the page's start: notice first, then the move.
    void startRunsTheRoad()
    {
        // 5000 is older than the package's 5419, so the post-update toast is expected before the
        // move to /login.
        QCoro::waitFor(StorageService::setLastSeenBuildNumber(5000));
        auto splashOwned = ScreenFixture::make<SplashScreenState>();
        SplashScreenState &splash = *splashOwned;
        splash.start();
        // start() is not awaited, so QTRY_COMPARE polls the routes, by default for up to five
        // seconds.
        QTRY_COMPARE(f.routes(), QStringList{"/login"});
        // value(0) returns an empty string instead of failing when no toast was shown.
        QCOMPARE(f.toasts.value(0), QString("Tovix updated to version 4.0.108 successfully!"));
    }
};

// QTEST_GUILESS_MAIN builds a main() that runs the tests under a QCoreApplication, so no GUI is
// set up.
QTEST_GUILESS_MAIN(TestSplashScreen)
#include "tst_splash_screen.moc"
