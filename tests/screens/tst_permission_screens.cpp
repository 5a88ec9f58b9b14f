// Both permission pages' states with fake permissions; the onboarding page's continue against
// the local back office.
#include "screen_fixture.h"

#include "screens/permissions/app_permissions_screen.h"
#include "screens/permissions/onboarding_permissions_screen.h"
#include "support/waits.h"

// Both enums must be declared as metatypes before they can be QTest data columns and QFETCH
// targets.
Q_DECLARE_METATYPE(AppPermission)
Q_DECLARE_METATYPE(PermissionStatus)

class TestPermissionScreens : public QObject {
    Q_OBJECT

    ScreenFixture f;

    // Replaces the fake platform's whole granted map, so each test states all three permissions at
    // once.
    void grant(bool contacts, bool camera, bool storage)
    {
        f.platform->permissions.granted = {{AppPermission::Contacts, contacts},
                                           {AppPermission::Camera, camera},
                                           {AppPermission::Storage, storage}};
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.init("/permissions"); }
    void cleanup() { f.cleanup(); }

    void check()
    {
        // Contacts and storage are granted and the camera is not. The check queries the three in a
        // fixed order: contacts, camera, storage.
        grant(true, false, true);
        auto pageOwned = ScreenFixture::make<OnboardingPermissionsScreenState>();
        OnboardingPermissionsScreenState &page = *pageOwned;
        QVERIFY(page.isLoading());
        QCoro::waitFor(page.checkAllPermissions());
        QVERIFY(!page.isLoading());
        QVERIFY(page.contactsGranted());
        QVERIFY(!page.cameraGranted());
        QVERIFY(page.storageGranted());
        QVERIFY(!page.allGranted());
        QCOMPARE(f.platform->permissions.queried,
                 (QList<AppPermission>{AppPermission::Contacts, AppPermission::Camera, AppPermission::Storage}));

        // A check that fails keeps what the last one found.
        f.platform->permissions.statusFails = true;
        grant(true, true, true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error checking onboarding permissions: "));
        QCoro::waitFor(page.checkAllPermissions());
        QVERIFY(!page.isLoading());
        QVERIFY(!page.cameraGranted());

        // A fresh manager whose first check fails keeps its starting flags, so contacts stay
        // false. It logs its own warning prefix.
        auto managerOwned = ScreenFixture::make<AppPermissionsScreenState>();
        AppPermissionsScreenState &manager = *managerOwned;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error checking app permissions: "));
        QCoro::waitFor(manager.checkAllPermissions());
        QVERIFY(!manager.contactsGranted());
    }

    // Restricted counts as a denial. Only PermanentlyDenied opens the system settings, once, with
    // a toast that points there.
    void requests_data()
    {
        QTest::addColumn<AppPermission>("permission");
        QTest::addColumn<PermissionStatus>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("settingsOpened");
        QTest::newRow("contacts granted") << AppPermission::Contacts << PermissionStatus::Granted
                                          << "Contacts permission granted." << 0;
        QTest::newRow("camera denied") << AppPermission::Camera << PermissionStatus::Denied
                                       << "Camera permission denied." << 0;
        QTest::newRow("camera permanently denied") << AppPermission::Camera << PermissionStatus::PermanentlyDenied
                                                   << "Please enable Camera permission in settings." << 1;
        QTest::newRow("contacts restricted") << AppPermission::Contacts << PermissionStatus::Restricted
                                             << "Contacts permission denied." << 0;
        QTest::newRow("storage granted") << AppPermission::Storage << PermissionStatus::Granted
                                         << "Storage permission granted." << 0;
    }

    // Each ALLOW: one request, its toast, then a check (storage: two checks).
    void requests()
    {
        QFETCH(AppPermission, permission);
        QFETCH(PermissionStatus, answer);
        // Everything starts denied. requestAnswers decides what the fake returns for the one
        // request.
        grant(false, false, false);
        f.platform->permissions.requestAnswers[permission] = answer;
        auto pageOwned = ScreenFixture::make<AppPermissionsScreenState>();
        AppPermissionsScreenState &page = *pageOwned;
        QCoro::waitFor(page.checkAllPermissions());
        // The query count is reset after the first check, so only the checks that follow ALLOW are
        // counted.
        f.platform->permissions.statusQueries = 0;
        if (permission == AppPermission::Contacts)
            page.allowContacts();
        else if (permission == AppPermission::Camera)
            page.allowCamera();
        else
            page.allowStorage();
        // Every check queries all three statuses, so one check means 3 queries and storage's two
        // checks mean 6. The allow calls are not awaited, hence the QTRY waits.
        const int checks = permission == AppPermission::Storage ? 2 : 1;
        QTRY_COMPARE(f.platform->permissions.statusQueries, 3 * checks);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(f.platform->permissions.requests, QList<AppPermission>{permission});
        QFETCH(QString, toast);
        QCOMPARE(f.toasts, QStringList{toast});
        QTEST(f.platform->permissions.settingsOpened, "settingsOpened");
        // The card shows granted only for a Granted answer. Denied, restricted and permanently
        // denied all leave it off.
        const bool granted = answer == PermissionStatus::Granted;
        const bool shown = permission == AppPermission::Contacts ? page.contactsGranted()
                         : permission == AppPermission::Camera   ? page.cameraGranted()
                                                                 : page.storageGranted();
        QCOMPARE(shown, granted);
    }

    // Granted in the system settings: the card turns on the return to the foreground.
    void checksOnReturn()
    {
        // Storage is missing. start() runs the first check without being awaited.
        grant(true, true, false);
        auto pageOwned = ScreenFixture::make<AppPermissionsScreenState>();
        AppPermissionsScreenState &page = *pageOwned;
        page.start();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(!page.storageGranted());
        grant(true, true, true);
        // comeBack plays the app's return to the foreground, which must trigger a new check that
        // finds storage now granted.
        f.platform->lifecycle.comeBack();
        QTRY_VERIFY(page.storageGranted());
    }

    // With a permission missing, the page stays on "/permissions" and shows a toast. With all
    // granted, the route depends on whether an agent is signed in.
    void continueOn_data()
    {
        QTest::addColumn<bool>("allGranted");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("route");
        QTest::newRow("missing one") << false << false << "/permissions";
        QTest::newRow("all granted, signed out") << true << false << "/login";
        QTest::newRow("all granted, signed in") << true << true << "/home";
    }

    void continueOn()
    {
        QFETCH(bool, allGranted);
        QFETCH(bool, signedIn);
        // Only the camera varies, so allGranted alone decides the outcome.
        grant(true, allGranted, true);
        if (signedIn)
            QVERIFY(QCoro::waitFor(TovixApp::authProvider()->login("demo", ScreenFixture::agentPassword, true)));
        auto pageOwned = ScreenFixture::make<OnboardingPermissionsScreenState>();
        OnboardingPermissionsScreenState &page = *pageOwned;
        QCoro::waitFor(page.checkAllPermissions());
        QCoro::waitFor(page.handleContinue());
        QFETCH(QString, route);
        // The route list holds exactly one entry: the expected route, or the starting
        // "/permissions" when the page does not move.
        QCOMPARE(f.routes(), QStringList{route});
        QCOMPARE(f.toasts, allGranted ? QStringList() : QStringList{"Please grant all required permissions to continue."});
    }

    // Pressed while the first check still runs: the flags are still false.
    void continueBeforeTheFirstCheck()
    {
        // checkAllPermissions is never awaited, so every flag still has its false starting value
        // when continue runs.
        auto pageOwned = ScreenFixture::make<OnboardingPermissionsScreenState>();
        OnboardingPermissionsScreenState &page = *pageOwned;
        QCoro::waitFor(page.handleContinue());
        QCOMPARE(f.toasts, QStringList{"Please grant all required permissions to continue."});
        QCOMPARE(f.routes(), QStringList{"/permissions"});
    }
};

// A QCoreApplication is enough here: these states need no GUI objects.
QTEST_GUILESS_MAIN(TestPermissionScreens)
#include "tst_permission_screens.moc"
