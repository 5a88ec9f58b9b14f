// The start and sign-in pages open in the real window, offscreen, and show their texts.
#include <QtTest>

#include "app_window.h"
#include "platform/platform.h"
#include "screens/splash/splash_screen.h"
#include "support/root_parts.h"
#include "support/fake_platform.h"
#include "support/waits.h"
#include "utils/dialog_host.h"

// Drives the real AppWindow, loaded once for the whole run over a FakePlatform. Each slot
// navigates by route or component name, then checks the top page's objectName, its visible texts
// and the route stack.
class TestSignInPages : public QObject {
    Q_OBJECT

    std::unique_ptr<AppWindow> app;
    // The fake platform is created before the window and destroyed after it, so the window never
    // outlives it.
    std::unique_ptr<FakePlatform> platform;

    // The navigator each slot uses to push routes and read routeNames().
    RootNavigator *nav() { return TovixApp::navigatorKey(); }

    // The page on top, once its file has loaded.
    QQuickItem *topPage()
    {
        QQuickItem *page = nullptr;
        // Waits::until polls the lambda; the assignment inside keeps the page found, and a timeout
        // gives nullptr, so callers fail on QVERIFY(page).
        if (!Waits::until([&] { return (page = qobject_cast<QQuickItem *>(nav()->topItem())); }))
            return nullptr;
        return page;
    }

    // Waits for the texts to show under `root` (an entering page fades in from nothing),
    // then names those that do not.
    static void verifyShows(QQuickItem *root, const QStringList &expected)
    {
        // Lists the expected strings not yet among the texts under root, in the order given.
        const auto missing = [&] {
            const QStringList texts = textsUnder(root);
            QStringList out;
            for (const QString &text : expected)
                if (!texts.contains(text))
                    out << text;
            return out;
        };
        // qWaitFor's result is ignored; the second missing() call after it decides. A failure
        // lists each absent text, followed by every text found, joined by " | ".
        QTest::qWaitFor([&] { return missing().isEmpty(); });
        const QStringList left = missing();
        QVERIFY2(left.isEmpty(), qPrintable("missing \"" + left.join("\", \"") + "\" in "
                                            + textsUnder(root).join(" | ")));
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        platform = std::make_unique<FakePlatform>();
        // Biometrics and device support are both off, which is why the biometric view and the
        // password fingerprint are expected to be hidden.
        platform->localAuth.biometrics = false;
        platform->localAuth.deviceSupported = false;
        app = std::make_unique<AppWindow>();
        // load() must succeed before any page slot runs.
        QVERIFY(app->load());
    }

    void cleanupTestCase()
    {
        // The window is reset before the platform, the reverse of the order of creation.
        app.reset();
        platform.reset();
    }

    // Each slot starts with no dialog open, so a dialog left by an earlier slot cannot cover or
    // intercept the page.
    void init() { Root::dialogs().dismissAll(); }

    // The splash shows its title and version line, then replaces itself after its road
    // (held after its pause until it has faded in).
    void splashPage()
    {
        // Holding the splash after its pause keeps it on top while its texts are checked; the
        // scope guard releases the hold on any exit.
        SplashScreenState::holdAfterPause(true);
        auto release = qScopeGuard([] { SplashScreenState::holdAfterPause(false); });
        nav()->pushNamedAndRemoveAll("/");
        QQuickItem *page = topPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QString("splashScreen"));
        verifyShows(page, {"Tovix Multi recharge System", "Version 4.0.108 (Build 5419)"});
        // Releasing the hold lets the splash replace itself, and the stack must end with only
        // "/login".
        SplashScreenState::holdAfterPause(false);
        QTRY_COMPARE(nav()->routeNames(), QStringList{"/login"});
    }

    void loginPage()
    {
        nav()->pushNamedAndRemoveAll("/login");
        QQuickItem *page = topPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QString("loginScreen"));
        // The OTP form shows first.
        QTRY_VERIFY(findIn(page, "signInForm")->isVisible());
        verifyShows(page, {"Multi-Recharge System", "Login with OTP",
                           "Enter your phone number to receive OTP via WhatsApp", "Phone Number",
                           "7XXXXXXXX", "+94", "Remind Me (Keep me logged in)", "REQUEST OTP",
                           "Login with Password instead"});
        QVERIFY(!findIn(page, "biometricView")->isVisible());

        // The mode link swaps in the password form with its own texts.
        app->tap(findIn(page, "switchModeLink"));
        QTRY_VERIFY(findIn(page, "passwordForm")->isVisible());
        verifyShows(page, {"Login with Password", "Enter your username and password",
                           "Username or Phone", "Enter username", "Password", "Enter password",
                           "LOGIN", "Login with OTP instead"});
        QVERIFY(!findIn(page, "passwordFingerprint")->isVisible());

        // Empty fields: the toast, and the page stays.
        app->tap(findIn(page, "loginButton"));
        // Checked right after the tap, the route stack still holds only the login page.
        QCOMPARE(nav()->routeNames(), QStringList{"/login"});
    }

    void backKeyOnLoginAsksToExit()
    {
        nav()->pushNamedAndRemoveAll("/login");
        QVERIFY(topPage());
        // The back key on login opens the exit confirmation instead of popping the page. The stack
        // is unchanged, and the dialog is dismissed before the slot ends.
        QTest::keyClick(app->window(), Qt::Key_Back);
        QTRY_COMPARE(Root::dialogs().topComponent(), QString("ExitConfirmDialog"));
        QCOMPARE(nav()->routeNames(), QStringList{"/login"});
        Root::dialogs().dismissAll();
    }

    void otpPage()
    {
        nav()->pushNamedAndRemoveAll("/login");
        // The OTP route takes the phone, its masked form and the remember flag; the masked form is
        // shown with a "+" before it.
        nav()->pushNamed("/otp", {{"phone", "94771234567"}, {"otpPhone", "077****567"}, {"rememberMe", true}});
        QQuickItem *page = topPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QString("otpScreen"));
        verifyShows(page, {"Verification", "Enter the 6-digit code sent to\n+077****567 via WhatsApp",
                           "VERIFY OTP", "Resend OTP in 60s"});
        // The resend button stays hidden while the countdown runs.
        QVERIFY(!findIn(page, "resendButton")->isVisible());

        // Typing moves along the boxes.
        QQuickItem *first = findIn(page, "otpBox0");
        first->forceActiveFocus();
        // A digit in box 0 moves focus to box 1; a letter typed there is rejected and leaves the
        // box empty.
        QTest::keyClick(app->window(), '1');
        QTRY_VERIFY(findIn(page, "otpBox1")->hasActiveFocus());
        QTest::keyClick(app->window(), 'x');
        QCOMPARE(findIn(page, "otpBox1")->property("text").toString(), QString());

        // The back arrow returns to the login page.
        app->tap(findIn(page, "otpBack"));
        QTRY_COMPARE(nav()->routeNames(), QStringList{"/login"});
    }

    void onboardingPage()
    {
        nav()->pushNamedAndRemoveAll("/permissions");
        QQuickItem *page = topPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QString("onboardingPermissionsScreen"));
        // With every permission granted, the continue button reads GET STARTED.
        QTRY_COMPARE(findIn(page, "continueLabel")->property("text").toString(), QString("GET STARTED"));
        verifyShows(page, {"Tovix Setup", "Welcome to Tovix",
                           "Before you login, please enable the required permissions. We value your privacy and only use details to process your recharges and payments securely.",
                           "Contacts Access", "Select target numbers directly from your contacts list.",
                           "Camera Access", "Scan transaction QR codes quickly.", "Storage & Files",
                           "Save download receipts and offline cache logs.", "ACTIVE"});
    }

    void onboardingWithPermissionsMissing()
    {
        // Denying the camera changes the button text and shows an ALLOW action; the grant is set
        // back at the end for later slots.
        platform->permissions.granted[AppPermission::Camera] = false;
        nav()->pushNamedAndRemoveAll("/permissions");
        QQuickItem *page = topPage();
        QVERIFY(page);
        QTRY_COMPARE(findIn(page, "continueLabel")->property("text").toString(), QString("ENABLE REQUIRED PERMISSIONS"));
        verifyShows(page, {"ALLOW"});
        // The detail shows when the card opens.
        QQuickItem *camera = findIn(page, "cameraCard");
        const QString detail = "Required to launch standard QR scanner layouts for payments and transfers. Photos are never recorded.";
        verifyShows(camera, {"Camera Access"});
        // The camera card hides its detail until it is tapped.
        QVERIFY(!textsUnder(camera).contains(detail));
        app->tap(camera);
        QTRY_VERIFY(textsUnder(camera).contains(detail));
        platform->permissions.granted[AppPermission::Camera] = true;
    }

    void permissionsManagerPage()
    {
        nav()->pushNamedAndRemoveAll("/login");
        // The permissions manager is pushed by component name on top of login.
        nav()->push("AppPermissionsScreen");
        QQuickItem *page = topPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QString("appPermissionsScreen"));
        // Waiting for the first card's text lets the page finish loading before the full check.
        QTRY_VERIFY(textsUnder(page).contains("Contacts Access"));
        verifyShows(page, {"PERMISSIONS MANAGER", "Manage App Permissions",
                           "Verify status and configure system permissions for Tovix. Active permissions show in green, while disabled ones show in red.",
                           "Camera Access", "Storage & Files"});
    }
};

QTEST_MAIN(TestSignInPages)
#include "tst_sign_in_pages.moc"
