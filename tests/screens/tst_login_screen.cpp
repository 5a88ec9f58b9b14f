// The login page's state against the local back office, with fake local authentication.
#include "screen_fixture.h"

#include "screens/signin/login_screen.h"
#include "services/storage_service.h"
#include "support/root_parts.h"
#include "support/waits.h"

// How a test responds to the enable-biometrics dialog. None means no dialog is expected and
// nothing is pressed.
enum class Answer { None, Enable, Skip, TapOutside };
// Registering the enum lets it serve as a QTest data column, read back with QFETCH.
Q_DECLARE_METATYPE(Answer)

class TestLoginScreen : public QObject {
    Q_OBJECT

    ScreenFixture f;

    // Returns the JSON body of the most recent request recorded for the endpoint, or an empty Json
    // when none was recorded.
    Json lastBody(const QString &endpoint)
    {
        const auto requests = f.requestsTo(endpoint);
        return requests.isEmpty() ? Json() : requests.last().json();
    }

    // Always acts on the topmost open dialog. Enable answers true, Skip answers false, TapOutside
    // taps beside it, and None leaves any dialog untouched.
    static void answerDialog(Answer answer)
    {
        DialogHost &host = Root::dialogs();
        switch (answer) {
        case Answer::Enable: host.answer(host.topDialogId(), true); break;
        case Answer::Skip: host.answer(host.topDialogId(), false); break;
        case Answer::TapOutside: host.tapOutside(host.topDialogId()); break;
        case Answer::None: break;
        }
    }

private slots:
    // Runs once for the whole class. If the fixture fails to start, QtTest runs none of the test
    // functions.
    void initTestCase() { QVERIFY(f.start()); }
    // Runs before every test function and every data row, so each case starts from a fresh /login
    // route.
    void init() { f.init("/login"); }
    void cleanup() { f.cleanup(); }

    // The page starts on the OTP form with the password hidden, remember-me on and no biometric
    // view. The toggles flip the mode and remember-me.
    void startsOnTheOtpForm()
    {
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        QVERIFY(!login.isPasswordMode());
        QVERIFY(login.obscurePassword());
        QVERIFY(login.rememberMe());
        QVERIFY(!login.showsBiometricView());
        login.togglePasswordMode();
        QVERIFY(login.isPasswordMode());
        login.toggleRememberMe();
        QVERIFY(!login.rememberMe());
    }

    // An empty sentUsername means no login request, and an empty toast means no toast. A username
    // of only spaces counts as empty, and "  demo \t" is trimmed to "demo". The password is sent
    // exactly as typed, so " s3cret pass" goes out with its leading space and is rejected.
    void passwordLogin_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentUsername"); // empty: nothing is sent
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("home");
        QTest::newRow("empty username") << "  " << "s3cret pass" << "" << "Please fill in all fields" << false;
        QTest::newRow("empty password") << "demo" << "" << "" << "Please fill in all fields" << false;
        QTest::newRow("username trimmed") << "  demo \t" << "s3cret pass" << "demo" << "" << true;
        QTest::newRow("password as typed") << "demo" << " s3cret pass" << "demo" << "Invalid username or password" << false;
    }

    void passwordLogin()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, sentUsername);
        QFETCH(QString, toast);
        QFETCH(bool, home);
        // With local authentication off, a successful sign-in goes straight to /home and no enable
        // dialog appears.
        f.platform->localAuth.biometrics = false;
        f.platform->localAuth.deviceSupported = false;
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        // The biometric check is awaited first, so the state knows the device's abilities before
        // the sign-in runs.
        QCoro::waitFor(login.checkBiometrics());
        login.setUsername(username);
        login.setPassword(password);
        QCoro::waitFor(login.handlePasswordLogin());

        const auto sent = f.requestsTo("login");
        QCOMPARE(sent.size(), sentUsername.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(stringAt(sent.first().json(), "username"), sentUsername);
            QCOMPARE(stringAt(sent.first().json(), "password"), password);
        }
        QCOMPARE(f.toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(f.routes(), home ? QStringList{"/home"} : QStringList{"/login"});
        // The loading flag must be cleared on every path, including the rows refused before
        // anything is sent.
        QVERIFY(!login.isLoading());
    }

    // After a password sign-in on a device that can check biometrics.
    void biometricOffer_data()
    {
        // alreadyOn is the stored biometric flag and deviceCan sets both fake local-auth
        // abilities. When biometrics are already on, there is no question and the stored
        // credentials are replaced with the new ones. Without local auth, there is no question and
        // nothing is saved.
        QTest::addColumn<bool>("alreadyOn");
        QTest::addColumn<bool>("deviceCan");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("credentialsSaved");
        QTest::addColumn<QString>("toast");
        QTest::newRow("ENABLE") << false << true << Answer::Enable << true << true << "Biometric login enabled!";
        QTest::newRow("SKIP") << false << true << Answer::Skip << false << false << "";
        QTest::newRow("tap outside") << false << true << Answer::TapOutside << false << false << "";
        QTest::newRow("already on: no question") << true << true << Answer::None << true << true << "";
        QTest::newRow("no local auth: no question") << false << false << Answer::None << false << false << "";
    }

    void biometricOffer()
    {
        QFETCH(bool, alreadyOn);
        QFETCH(bool, deviceCan);
        QFETCH(Answer, answer);
        f.platform->localAuth.biometrics = deviceCan;
        f.platform->localAuth.deviceSupported = deviceCan;
        // With biometrics on, the page may prompt by itself; refusing that prompt stops it from
        // signing in ahead of the password login under test.
        f.platform->localAuth.answerRefused(); // the automatic prompt, when it comes, is refused
        // Old credentials are seeded, then cleared unless biometrics are already on. Rows
        // expecting nothing saved start empty, and the "already on" row must show the old pair
        // overwritten with "demo".
        QCoro::waitFor(f.sandbox->storage().setBiometricEnabled(alreadyOn));
        QCoro::waitFor(f.sandbox->storage().saveCredentials("old", "old password"));
        if (!alreadyOn)
            QCoro::waitFor(f.sandbox->storage().clearSavedCredentials());

        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        QCoro::waitFor(login.checkBiometrics());
        // Clearing here means only the toasts from the password sign-in are compared.
        f.toasts.clear();
        login.setUsername("demo");
        login.setPassword(ScreenFixture::agentPassword);
        // The task is started but not awaited yet. The sign-in suspends on the dialog, which the
        // test answers while the coroutine waits.
        auto task = login.handlePasswordLogin();
        if (answer != Answer::None) {
            QVERIFY(ScreenFixture::waitForDialog("EnableBiometricsDialog"));
            QCOMPARE(f.routes(), QStringList{"/login"}); // the question comes before the move
            answerDialog(answer);
        }
        QCoro::waitFor(std::move(task));
        QVERIFY(!Root::dialogs().hasOpenDialog());

        QCOMPARE(f.routes(), QStringList{"/home"});
        // Both the stored flag and the state's own flag must match the "enabled" column.
        QTEST(QCoro::waitFor(f.sandbox->storage().isBiometricEnabled()), "enabled");
        QTEST(login.isBiometricEnabled(), "enabled");
        const SavedCredentials saved = QCoro::waitFor(f.sandbox->storage().getSavedCredentials());
        QFETCH(bool, credentialsSaved);
        // value_or makes absent credentials compare as empty strings.
        QCOMPARE(saved.username.value_or(QString()), credentialsSaved ? QString("demo") : QString());
        QCOMPARE(saved.password.value_or(QString()), credentialsSaved ? ScreenFixture::agentPassword : QString());
        QFETCH(QString, toast);
        QCOMPARE(f.toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
    }

    // The prefix is joined to the typed number with one leading 0 removed. For example,
    // "0771234567" becomes "+94" plus "771234567". For "0077123456" only the first 0 goes, giving
    // "+94077123456".
    void phoneNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("full");
        QTest::newRow("local form") << "0771234567" << "+94771234567";
        QTest::newRow("without 0") << "771234567" << "+94771234567";
        QTest::newRow("two zeros keep one") << "0077123456" << "+94077123456";
    }

    void phoneNumber()
    {
        QFETCH(QString, typed);
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        login.phoneReported("+94", typed);
        QTEST(login.fullPhoneNumber(), "full");
    }

    // "sent" is the phone field of the request body, which has no "+": typing "0771234567" sends
    // "94771234567". A number as short as "07712" is refused before sending. An unknown number is
    // sent, but the server's refusal keeps the page on /login.
    void requestOtp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("otpPage");
        QTest::newRow("nothing typed") << "" << "" << "Please enter a valid phone number" << false;
        QTest::newRow("too short") << "07712" << "" << "Please enter a valid phone number" << false;
        QTest::newRow("the agent's number") << "0771234567" << "94771234567"
                                            << "OTP sent successfully to your registered mobile number" << true;
        QTest::newRow("unknown number") << "0719999999" << "94719999999"
                                        << "No account is registered with this number" << false;
    }

    void requestOtp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(bool, otpPage);
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        // Turned off so the test can check that the choice reaches the OTP page's arguments.
        login.setRememberMe(false);
        // The "nothing typed" row never reports a number at all.
        if (!typed.isEmpty())
            login.phoneReported("+94", typed);
        QCoro::waitFor(login.handleRequestOtp());

        const auto requests = f.requestsTo("request_otp");
        QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
        if (!requests.isEmpty()) {
            QCOMPARE(stringAt(requests.first().json(), "phone"), sent);
            // The OTP request must go out without an Authorization header.
            QVERIFY(!requests.first().hasHeader("Authorization"));
        }
        QFETCH(QString, toast);
        // Every row, including the success row, shows exactly one toast.
        QCOMPARE(f.toasts, QStringList{toast});
        if (!otpPage) {
            QCOMPARE(f.routes(), QStringList{"/login"});
            return;
        }
        // The login page stays beneath; the destination is the one the server names.
        QCOMPARE(f.routes(), (QStringList{"/login", "/otp"}));
        // The OTP page receives the number as sent, the masked form for display, and the
        // remember-me choice.
        const QVariantMap arguments = ScreenFixture::topArguments();
        QCOMPARE(arguments.value("phone").toString(), QString("94771234567"));
        QCOMPARE(arguments.value("otpPhone").toString(), QString("077****567"));
        QCOMPARE(arguments.value("rememberMe"), QVariant(false));
    }

    void biometricLogin_data()
    {
        // prompt selects how the fake answers. "passed" leaves its default answer, which these
        // rows treat as success. A passed prompt with a stale saved password still sends a login
        // and fails. With nothing saved, no request is made. Refused and canceled prompts are
        // silent, while other errors toast the error code and message.
        QTest::addColumn<QString>("prompt"); // passed, refused, canceled, error
        QTest::addColumn<QString>("savedPassword"); // empty: none saved
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("home");
        QTest::newRow("saved credentials") << "passed" << "s3cret pass" << "" << true;
        QTest::newRow("saved password no longer valid") << "passed" << "old one" << "Invalid username or password" << false;
        QTest::newRow("nothing saved") << "passed" << "" << "Saved credentials not found. Please log in with password first." << false;
        QTest::newRow("refused") << "refused" << "s3cret pass" << "" << false;
        QTest::newRow("cancelled") << "canceled" << "s3cret pass" << "" << false;
        QTest::newRow("other prompt error") << "error" << "s3cret pass"
                                            << "Biometric authentication error: lockedOut: too many attempts" << false;
    }

    void biometricLogin()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, savedPassword);
        QFETCH(bool, home);
        FakeLocalAuth &auth = f.platform->localAuth;
        if (prompt == "refused")
            auth.answerRefused();
        else if (prompt == "canceled")
            auth.answerCanceled();
        else if (prompt == "error")
            auth.answer = LocalAuthResult::error("lockedOut", "too many attempts");
        if (!savedPassword.isEmpty())
            QCoro::waitFor(f.sandbox->storage().saveCredentials("demo", savedPassword));

        // The state is made after the fake and storage are set, so the login sees these settings.
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        QCoro::waitFor(login.handleBiometricLogin());
        // Every row prompts exactly once, with this reason.
        QCOMPARE(auth.reasons, QStringList{"Authenticate to login to Tovix"});
        QFETCH(QString, toast);
        QCOMPARE(f.toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(f.routes(), home ? QStringList{"/home"} : QStringList{"/login"});
        // The password form is shown whenever the sign-in did not reach /home.
        QCOMPARE(login.showPasswordForm(), !home);
        // A login request is sent only when the prompt passed and credentials were saved.
        QCOMPARE(f.requestsTo("login").size(), prompt == "passed" && !savedPassword.isEmpty() ? 1 : 0);
    }

    // With biometric sign-in on, the page opens on the welcome view and prompts by itself once.
    void automaticPrompt()
    {
        // holdPrompts keeps the prompt pending until release(), so the welcome view can be
        // observed while it is open. After the canceled answer, the view falls back with no toast.
        // Waiting past the auto-prompt delay shows that no second prompt follows.
        QCoro::waitFor(f.sandbox->storage().setBiometricEnabled(true));
        FakeLocalAuth &auth = f.platform->localAuth;
        auth.biometrics = false; // a device credential is enough
        auth.holdPrompts = true;
        auth.answerCanceled();
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        // start(), not just the biometric check, is what schedules the automatic prompt.
        login.start();
        QTRY_VERIFY(login.showsBiometricView());
        QVERIFY(login.offersBiometrics());
        // openPrompts counts prompts still pending, while prompts counts all prompts ever shown.
        QTRY_COMPARE(auth.openPrompts, 1);
        auth.release();
        QTRY_VERIFY(!login.showsBiometricView());
        QVERIFY(f.toasts.isEmpty());
        QTest::qWait(LoginScreenState::autoPromptDelayMs + 100);
        QCOMPARE(auth.prompts, 1);
    }

    // The stored flag is on but the device can do neither, so even after the auto-prompt delay
    // there is no view, no offer and no prompt.
    void biometricsOnButDeviceCannot()
    {
        QCoro::waitFor(f.sandbox->storage().setBiometricEnabled(true));
        f.platform->localAuth.biometrics = false;
        f.platform->localAuth.deviceSupported = false;
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        QCoro::waitFor(login.checkBiometrics());
        QTest::qWait(LoginScreenState::autoPromptDelayMs + 100);
        QVERIFY(!login.showsBiometricView());
        QVERIFY(!login.offersBiometrics());
        QCOMPARE(f.platform->localAuth.prompts, 0);
    }

    // A page closed while its sign-in is on the way does nothing when the answer comes.
    void closedWhileSigningIn()
    {
        // release() takes the state out of its unique_ptr so it can be deleted while the sign-in
        // coroutine is suspended. The awaited task must then finish without navigating or opening
        // a dialog.
        auto *login = ScreenFixture::make<LoginScreenState>().release();
        login->setUsername("demo");
        login->setPassword(ScreenFixture::agentPassword);
        auto task = login->handlePasswordLogin();
        delete login;
        QCoro::waitFor(std::move(task));
        QCOMPARE(f.routes(), QStringList{"/login"});
        QVERIFY(!Root::dialogs().hasOpenDialog());
    }

    // Each back press is reported as handled and opens the exit dialog. Answering false keeps the
    // app and the route. Answering true requests a close, which is polled for because it may
    // arrive after the answer.
    void backKeyAsksToExit()
    {
        auto loginOwned = ScreenFixture::make<LoginScreenState>();
        LoginScreenState &login = *loginOwned;
        QVERIFY(login.handleBack());
        QVERIFY(ScreenFixture::waitForDialog("ExitConfirmDialog"));
        Root::dialogs().answer(Root::dialogs().topDialogId(), false);
        QCOMPARE(f.platform->lifecycle.closeRequests, 0);
        QCOMPARE(f.routes(), QStringList{"/login"});
        QVERIFY(login.handleBack());
        QVERIFY(ScreenFixture::waitForDialog("ExitConfirmDialog"));
        Root::dialogs().answer(Root::dialogs().topDialogId(), true);
        QTRY_COMPARE(f.platform->lifecycle.closeRequests, 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
