// The OTP page's state against the local back office, with fake local authentication, a fake
// notification listener and a countdown that the test ticks.
#include "screen_fixture.h"

#include "screens/signin/otp_screen.h"
#include "services/storage_service.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "utils/tick_source.h"

namespace {
// A tick source driven by the test. start() records the interval and goes active, and fire() emits
// up to the given number of ticks. fire() stops early once the state stops the source during a
// tick, so fire(61) on a 60-second countdown ends exactly at the resend button.
class ManualTicks final : public TickSource {
public:
    bool active = false;
    int interval = 0;
    void start(int intervalMs) override { active = true; interval = intervalMs; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire(int times = 1)
    {
        for (int i = 0; i < times && active; ++i)
            emit tick();
    }
};
} // namespace

class TestOtpScreen : public QObject {
    Q_OBJECT

    ScreenFixture f;

    // An OTP page for the agent's number, with a code requested and the countdown in the test's hands.
    struct Page {
        // The reference is bound after the owner is built, which depends on stateOwned being
        // declared first.
        std::unique_ptr<OtpScreenState> stateOwned = ScreenFixture::make<OtpScreenState>();
        OtpScreenState &state = *stateOwned;
        ManualTicks *ticks = new ManualTicks;
        // The tick source and argument are set before start(), so the countdown runs on
        // ManualTicks and the page knows its number.
        Page()
        {
            state.setTickSource(ticks);
            state.setArgument(QVariantMap{{"phone", "94771234567"}, {"otpPhone", "077****567"}, {"rememberMe", true}});
            state.start();
        }
        // Fills one box per character, stopping at boxCount. A shorter code leaves the later boxes
        // unchanged.
        void type(const QString &code)
        {
            for (int i = 0; i < code.size() && i < OtpScreenState::boxCount; ++i)
                state.setDigit(i, code.mid(i, 1));
        }
    };

    // Asks the back office for a code for the agent's number directly, so verify_otp has a code to
    // check against.
    void requestCode() { QVERIFY(QCoro::waitFor(TovixApp::authProvider()->requestOtp("94771234567"))); }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    // Every test starts with /otp above /login, the stack a successful OTP request leaves behind.
    void init()
    {
        f.init("/login");
        f.nav()->pushNamed("/otp");
    }
    void cleanup() { f.cleanup(); }

    // The stored phone never has a "+". The heading puts "+" before otpPhone when given, and
    // before the phone otherwise. A double 94771234567.0 yields plain digits. No argument gives an
    // empty phone and a bare "+" in the heading. remember-me defaults to true when absent.
    void argument_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("rememberMe");
        QTest::newRow("map") << QVariant(QVariantMap{{"phone", "+94771234567"}, {"otpPhone", "077****567"}, {"rememberMe", false}})
                             << "94771234567" << "Enter the 6-digit code sent to\n+077****567 via WhatsApp" << false;
        QTest::newRow("map without otpPhone") << QVariant(QVariantMap{{"phone", "94771234567"}})
                                              << "94771234567" << "Enter the 6-digit code sent to\n+94771234567 via WhatsApp" << true;
        QTest::newRow("number as a number") << QVariant(QVariantMap{{"phone", 94771234567.0}})
                                            << "94771234567" << "Enter the 6-digit code sent to\n+94771234567 via WhatsApp" << true;
        QTest::newRow("plain text with +") << QVariant(QString("+94771234567"))
                                           << "94771234567" << "Enter the 6-digit code sent to\n+94771234567 via WhatsApp" << true;
        QTest::newRow("nothing") << QVariant() << "" << "Enter the 6-digit code sent to\n+ via WhatsApp" << true;
    }

    void argument()
    {
        QFETCH(QVariant, argument);
        auto stateOwned = ScreenFixture::make<OtpScreenState>();
        OtpScreenState &state = *stateOwned;
        // Only the argument is parsed here; start() is not called, so no countdown runs.
        state.setArgument(argument);
        QTEST(state.phone(), "phone");
        QTEST(state.heading(), "heading");
        QTEST(state.rememberMe(), "rememberMe");
    }

    void boxes_data()
    {
        // focus is the box to focus next, -1 means focus stays, and -2 means no box is focused. A
        // non-digit typed in box 2 is dropped, returns "", and moves focus back to box 1 like a
        // cleared box.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("focus"); // -1 stays, -2 none
        QTest::newRow("digit moves on") << QStringList{"", "", "", "", "", ""} << 0 << "4" << "4" << 1;
        QTest::newRow("last box keeps the focus") << QStringList{"", "", "", "", "", ""} << 5 << "4" << "4" << -1;
        QTest::newRow("cleared box moves back") << QStringList{"1", "2", "", "", "", ""} << 1 << "" << "" << 0;
        QTest::newRow("clearing the first stays") << QStringList{"1", "", "", "", "", ""} << 0 << "" << "" << -1;
        QTest::newRow("non-digit dropped") << QStringList{"", "", "", "", "", ""} << 2 << "a" << "" << 1;
        QTest::newRow("all six close the keyboard") << QStringList{"1", "2", "3", "4", "5", ""} << 5 << "6" << "6" << -2;
    }

    void boxes()
    {
        QFETCH(QStringList, before);
        QFETCH(int, box);
        QFETCH(QString, typed);
        auto stateOwned = ScreenFixture::make<OtpScreenState>();
        OtpScreenState &state = *stateOwned;
        for (int i = 0; i < before.size(); ++i)
            state.setDigit(i, before.at(i));
        // setDigit returns the text the box keeps.
        QTEST(state.setDigit(box, typed), "kept");
        QTEST(state.focusAfterChange(box), "focus");
    }

    // 60 down to 0 over 60 ticks, 0 shown for one more tick, then the button.
    void countdown()
    {
        Page page;
        // The countdown asks its source for one tick per 1000 ms.
        QCOMPARE(page.ticks->interval, 1000);
        QCOMPARE(page.state.resendSeconds(), 60);
        QVERIFY(!page.state.canResend());
        page.ticks->fire(59);
        QCOMPARE(page.state.resendSeconds(), 1);
        page.ticks->fire();
        QCOMPARE(page.state.resendSeconds(), 0);
        QVERIFY(!page.state.canResend());
        page.ticks->fire();
        QVERIFY(page.state.canResend());
        QVERIFY(!page.ticks->active);
    }

    void resend()
    {
        Page page;
        // Calling resend before the countdown ends sends nothing.
        page.state.resend(); // not offered yet: nothing is sent
        QCOMPARE(f.requestsTo("request_otp").size(), 0);
        // 61 ticks run the countdown out and bring back the button.
        page.ticks->fire(61);
        QVERIFY(page.state.canResend());
        QCoro::waitFor(page.state.handleResend());
        const auto sent = f.requestsTo("request_otp");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(stringAt(sent.first().json(), "phone"), QString("94771234567"));
        QCOMPARE(f.toasts, QStringList{"OTP sent successfully to your registered mobile number"});
        // A successful resend restarts the countdown at 60 and reactivates the tick source.
        QCOMPARE(page.state.resendSeconds(), 60);
        QVERIFY(!page.state.canResend());
        QVERIFY(page.ticks->active);
    }

    // Five digits are refused locally with no request. A wrong code is sent and refused by the
    // server. The right code signs in without a toast.
    void verify_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("five digits") << "24681" << false << "Please enter the complete 6-digit OTP";
        QTest::newRow("wrong code") << "111111" << true << "Invalid OTP. Please try again.";
        QTest::newRow("right code") << ScreenFixture::otpCode << true << "";
    }

    void verify()
    {
        QFETCH(QString, code);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        f.platform->localAuth.deviceSupported = false; // no offer afterwards
        requestCode();
        // Drops the request_otp from requestCode, so the log holds only the page's own requests.
        f.bo->server().clearRequests();
        Page page;
        page.type(code);
        QCoro::waitFor(page.state.handleVerify());
        const auto requests = f.requestsTo("verify_otp");
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent) {
            const Json body = requests.first().json();
            // The body must hold exactly the phone and the typed code, with no other fields.
            QCOMPARE(body, (Json{{"phone", "94771234567"}, {"otp", code.toStdString()}}));
        }
        QCOMPARE(f.toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
        const bool signedIn = toast.isEmpty();
        // A sign-in replaces /otp with /home, keeping /login beneath it.
        QCOMPARE(f.routes(), signedIn ? (QStringList{"/login", "/home"}) : (QStringList{"/login", "/otp"}));
        QCOMPARE(page.state.getOtp(), code); // the digits stay after a refusal
    }

    // After an OTP sign-in on a device with local authentication and biometrics off.
    void biometricOffer_data()
    {
        // Each password is passed to the enable handler in order, and the dialog is skipped if
        // still open afterwards. A blank entry is refused locally. " s3cret pass " succeeds and
        // the saved password equals agentPassword, so the surrounding spaces are not kept.
        QTest::addColumn<QStringList>("passwords"); // ENABLE presses in order; SKIP after them
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("SKIP") << QStringList{} << QStringList{} << false;
        QTest::newRow("empty password") << QStringList{"   "}
                                        << QStringList{"Password cannot be empty"} << false;
        QTest::newRow("wrong, then right") << QStringList{"nope", " s3cret pass "}
                                           << QStringList{"Invalid username or password",
                                                          "Biometric authentication enabled successfully!"}
                                           << true;
    }

    void biometricOffer()
    {
        QFETCH(QStringList, passwords);
        QFETCH(bool, enabled);
        requestCode();
        f.bo->server().clearRequests();
        Page page;
        page.type(ScreenFixture::otpCode);
        auto task = page.state.handleVerify();
        // Verification suspends on the offer dialog before navigating, so the route is still /otp.
        QVERIFY(ScreenFixture::waitForDialog("OtpBiometricDialog"));
        QCOMPARE(f.routes(), (QStringList{"/login", "/otp"}));
        DialogHost &host = Root::dialogs();
        const int dialog = host.topDialogId();
        host.tapOutside(dialog); // does not close this one
        QVERIFY(host.hasOpenDialog());
        // The offer object is read from the first dialog row's properties under "offer".
        auto *offer = host.data(host.index(0), DialogHost::PropertiesRole).toMap().value("offer").value<QObject *>();
        auto *biometricOffer = qobject_cast<OtpBiometricOffer *>(offer);
        QVERIFY(biometricOffer);
        for (const QString &password : passwords) {
            QCoro::waitFor(biometricOffer->handleEnable(password));
            // The dialog closes on success, which ends the loop.
            if (!host.hasOpenDialog())
                break;
            // After a refused attempt, the offer must no longer report itself as verifying.
            QVERIFY(!biometricOffer->verifying());
        }
        if (host.hasOpenDialog())
            biometricOffer->skip();
        QCoro::waitFor(std::move(task));

        QTEST(f.toasts, "toasts");
        // Every row ends on /home, whatever was chosen.
        QCOMPARE(f.routes(), (QStringList{"/login", "/home"}));
        QTEST(QCoro::waitFor(f.sandbox->storage().isBiometricEnabled()), "enabled");
        const SavedCredentials saved = QCoro::waitFor(f.sandbox->storage().getSavedCredentials());
        QCOMPARE(saved.password.value_or(QString()), enabled ? ScreenFixture::agentPassword : QString());
        QCOMPARE(saved.username.value_or(QString()), enabled ? QString("demo") : QString());
        // Empty passwords never reach the server.
        int nonEmpty = 0;
        for (const QString &p : passwords)
            nonEmpty += p.trimmed().isEmpty() ? 0 : 1;
        QCOMPARE(f.requestsTo("login").size(), nonEmpty);
    }

    // With biometrics already enabled, verification goes home without offering.
    void noOfferWhenAlreadyOn()
    {
        QCoro::waitFor(f.sandbox->storage().setBiometricEnabled(true));
        requestCode();
        Page page;
        page.type(ScreenFixture::otpCode);
        QCoro::waitFor(page.state.handleVerify());
        QVERIFY(!Root::dialogs().hasOpenDialog());
        QCOMPARE(f.routes(), (QStringList{"/login", "/home"}));
    }

    void biometricLogin()
    {
        QCoro::waitFor(f.sandbox->storage().saveCredentials("demo", ScreenFixture::agentPassword));
        Page page;
        QCoro::waitFor(page.state.handleBiometricLogin());
        QCOMPARE(f.routes(), (QStringList{"/login", "/home"}));

        // The stack is reset to /otp alone, and then a canceled prompt must leave it and show no
        // toast.
        f.nav()->pushNamedAndRemoveAll("/otp");
        f.platform->localAuth.answerCanceled();
        QCoro::waitFor(page.state.handleBiometricLogin());
        QVERIFY(f.toasts.isEmpty());
        QCOMPARE(f.routes(), QStringList{"/otp"});
    }

    // Until the status is checked, the page does not offer biometrics. After the check it does,
    // even with the fake's biometrics off.
    void biometricStatus()
    {
        QCoro::waitFor(f.sandbox->storage().setBiometricEnabled(true));
        f.platform->localAuth.biometrics = false;
        Page page;
        QVERIFY(!page.state.offersBiometrics());
        QCoro::waitFor(page.state.checkBiometricStatus());
        QVERIFY(page.state.offersBiometrics());
    }

    void closedWhileResending()
    {
        // The page is deleted while its resend is in flight, and no toast may follow.
        auto *page = new Page;
        page->ticks->fire(61);
        auto task = page->state.handleResend();
        delete page;
        QCoro::waitFor(std::move(task));
        QVERIFY(f.toasts.isEmpty());
    }

    void autofill()
    {
        FakeNotificationListener &listener = f.platform->notifications;
        Page page;
        QCoro::waitFor(page.state.initNotificationListener());
        QCOMPARE(listener.subscriptions, 1);
        // A notification from another package is ignored even though it holds six digits.
        listener.post("com.android.messages", "Bank", "Your code is 135790");
        QCOMPARE(page.state.getOtp(), QString());
        listener.post("com.whatsapp", "Tovix", "Your Tovix code is 482913. Valid for 5 minutes.");
        // The code from the WhatsApp notification fills the boxes one digit each, without
        // verifying.
        QCOMPARE(page.state.digits(), (QStringList{"4", "8", "2", "9", "1", "3"}));
        QCOMPARE(f.requestsTo("verify_otp").size(), 0); // filled, not sent

        // Each return to the foreground subscribes again; one stream at a time.
        f.platform->lifecycle.comeBack();
        QTRY_COMPARE(listener.subscriptions, 2);
        QCOMPARE(listener.openStreams(), 1);
    }

    // With detection off, there is no permission query and no subscription. Without access,
    // permission is queried but there is no subscription. A failing subscribe is tried once, logs
    // a warning and leaves no stream.
    void noAutofill_data()
    {
        QTest::addColumn<bool>("detection");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<bool>("subscribeFails");
        QTest::addColumn<int>("subscriptions");
        QTest::newRow("autofill off") << false << true << false << 0;
        QTest::newRow("no notification access") << true << false << false << 0;
        QTest::newRow("subscribing fails") << true << true << true << 1;
    }

    void noAutofill()
    {
        QFETCH(bool, detection);
        QFETCH(bool, permission);
        QFETCH(bool, subscribeFails);
        QCoro::waitFor(f.sandbox->storage().setOtpDetectionEnabled(detection));
        FakeNotificationListener &listener = f.platform->notifications;
        listener.permissionGranted = permission;
        listener.subscribeFails = subscribeFails;
        // ignoreMessage also fails the test if this exact warning is not emitted.
        if (subscribeFails)
            QTest::ignoreMessage(QtWarningMsg, "Error subscribing to notificationsStream: no listener service");
        Page page;
        QCoro::waitFor(page.state.initNotificationListener());
        QTEST(listener.subscriptions, "subscriptions");
        QCOMPARE(listener.permissionQueries, detection ? 1 : 0);
        QCOMPARE(listener.openStreams(), 0);
    }

    // The desktop listener reports no permission, and subscribing yields no stream and a non-empty
    // error.
    void desktopHasNoListener()
    {
        DesktopNotificationListener desktop;
        QVERIFY(!QCoro::waitFor(desktop.isPermissionGranted()));
        const NotificationSubscription subscription = desktop.subscribe();
        QVERIFY(!subscription.stream);
        QVERIFY(!subscription.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOtpScreen)
#include "tst_otp_screen.moc"
