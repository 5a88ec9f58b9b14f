/*
 * Checks the biometric lock wrapper against a fake platform, a fake sign-in session and a screen
 * context, all built fresh in init, with the biometric setting supplied by a lambda installed once
 * that returns the current test's flag. Each test sets the session's sign-in state and the
 * setting, then calls startWrapper, because start decides from them whether to lock. The lock
 * state is read through static calls, so it outlives any one wrapper and init clears it with
 * resetFlags. The fake local authentication is scripted to pass by default, or to refuse, cancel
 * or hold its prompts. Its counters show how many prompts the wrapper opened across start,
 * lifecycle changes, sign-ins and unlock calls.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "support/root_parts.h"
#include "support/fake_platform.h"
#include "component_window.h"
#include "fake_sign_in.h"
#include "quick_items.h"
#include "app/biometric_lock_wrapper.h"
#include "support/waits.h"

// The lock's start, drawing and lifecycle rules with a scripted local authentication.
class TestBiometricLock : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<FakeSignIn> session;
    std::unique_ptr<FixedScreenContext> context; // the session and the root navigator
    // Returned by the setting source; init sets it back to false, so a test gets the lock only by
    // setting it.
    bool biometricSetting = false;
    // Counts calls of the setting source; init sets it back to zero.
    int settingReads = 0;

    // Tests set the session and the setting before this call, because start reads them to choose
    // between locked, unlocked and neither.
    std::unique_ptr<BiometricLockWrapperState> startWrapper()
    {
        auto wrapper = ScreenState::make<BiometricLockWrapperState>(context.get());
        wrapper->start();
        return wrapper;
    }

    // The platform is rebuilt in init, so this reference is only valid within a single test.
    FakeLocalAuth &auth() { return platform->localAuth; }
    bool locked() { return BiometricLockWrapper::isLocked(); }
    bool unlocked() { return BiometricLockWrapper::isUnlocked(); }

private slots:
    void initTestCase()
    {
        // Installed once for the whole case. The lambda captures this, so every read returns the
        // biometricSetting of the test that is running.
        BiometricLockWrapper::setBiometricSettingSource([this]() -> QCoro::Task<bool> {
            ++settingReads;
            co_return biometricSetting;
        });
    }

    void init()
    {
        // The lock state is reached through static calls and would otherwise carry over from the
        // previous test, so it is cleared before anything new is built.
        BiometricLockWrapper::resetFlags();
        platform = std::make_unique<FakePlatform>();
        session = std::make_unique<FakeSignIn>();
        FixedScreenContext::Parts parts;
        parts.signIn = session.get();
        // The navigator is shared by the whole run rather than made per test;
        // logoutLeadsToLoginAlone relies on this.
        parts.rootNavigator = TovixApp::navigatorKey();
        parts.dialogs = &Root::dialogs();
        parts.services = Root::services();
        context = std::make_unique<FixedScreenContext>(parts);
        biometricSetting = false;
        settingReads = 0;
    }

    void cleanup()
    {
        // The context holds a raw pointer to the session through its parts, so it is released
        // before the session.
        context.reset();
        session.reset();
        platform.reset();
    }

    void settingOffNeverLocks()
    {
        session->signedIn = true;
        auto wrapper = startWrapper();
        // The start marks the run unlocked before the first drawing could lock it.
        QVERIFY(!locked());
        QVERIFY(unlocked());
        // Gives the first frame time to be drawn; a lock started by drawing would show after this
        // wait.
        QTest::qWait(20);
        QVERIFY(!locked());
        QCOMPARE(auth().prompts, 0);

        // A new sign-in in the same run is not locked either.
        session->signedIn = false;
        session->signIn();
        QVERIFY(!locked());
    }

    void storedSignInPromptsOnce()
    {
        session->signedIn = true;
        biometricSetting = true;
        auto wrapper = startWrapper();
        QVERIFY(locked());
        QCOMPARE(auth().prompts, 0); // the prompt waits for the first frame
        QTRY_VERIFY(unlocked());
        QVERIFY(!locked());
        QCOMPARE(auth().prompts, 1);
        QCOMPARE(auth().reasons, QStringList{"Please authenticate to unlock Tovix"});
    }

    void freshSignInLocksAndPrompts()
    {
        // No one is signed in, so start neither locks nor unlocks; the lock waits for a sign-in.
        biometricSetting = true;
        auto wrapper = startWrapper();
        QTest::qWait(20);
        QVERIFY(!locked() && !unlocked());
        QCOMPARE(auth().prompts, 0);

        // Scripted before the sign-in, so the prompt that the sign-in triggers is refused.
        auth().answerRefused();
        session->signIn();
        // The lock is set at once inside signIn, while the prompt follows later, which is why the
        // count is polled.
        QVERIFY(locked());
        QTRY_COMPARE(auth().prompts, 1);
        QTest::qWait(20);
        QVERIFY(locked()); // a refused prompt leaves the lock
    }

    void backgroundLocksAndReturnPrompts()
    {
        session->signedIn = true;
        biometricSetting = true;
        auto wrapper = startWrapper();
        QTRY_VERIFY(unlocked());

        // Going to the background locks without prompting, so the count stays at the one from
        // start.
        platform->lifecycle.goToBackground();
        QTRY_VERIFY(locked());
        QVERIFY(!unlocked());
        QCOMPARE(auth().prompts, 1);

        // Coming back opens a second prompt, and that prompt unlocks.
        platform->lifecycle.comeBack();
        QTRY_VERIFY(unlocked());
        QVERIFY(!locked());
        QCOMPARE(auth().prompts, 2);
    }

    // While the lock screen covers the window, nothing beneath it counts as seen, so nothing
    // there moves; unlocked, it moves again.
    void lockHidesWhatIsBeneath()
    {
        ComponentWindow view;
        // The spinner's seen property follows Seen.shown; open returns an empty string on success.
        QCOMPARE(view.open("import QtQuick\nimport Tovix\nWindow { width: 200; height: 100; visible: true\n"
                           " Spinner { objectName: \"spinner\"; property bool seen: Seen.shown } }"),
                 QString());
        const auto close = qScopeGuard([&] { view.close(); });
        QQuickItem *spinner = findIn(view.window->contentItem(), "spinner");
        QVERIFY(spinner);
        QVERIFY(spinner->property("seen").toBool());

        session->signedIn = true;
        biometricSetting = true;
        // Held prompts stay open until release, so the covered state can be sampled while the
        // prompt is showing.
        auth().holdPrompts = true;
        auto wrapper = startWrapper();
        QVERIFY(locked());
        QTRY_COMPARE(auth().openPrompts, 1);
        QVERIFY(!spinner->property("seen").toBool()); // still, while the prompt is open
        auth().release();
        QTRY_VERIFY(unlocked());
        QVERIFY(spinner->property("seen").toBool());
    }

    void inactiveOrHiddenDoNothing()
    {
        session->signedIn = true;
        biometricSetting = true;
        auto wrapper = startWrapper();
        QTRY_VERIFY(unlocked());
        using S = AppLifecycle::State;
        // Sent in this order, none of these states locks or prompts, not even Resumed, because no
        // background lock came before it.
        for (S state : {S::Inactive, S::Hidden, S::Detached, S::Resumed})
            platform->lifecycle.send(state);
        QTest::qWait(20);
        QVERIFY(unlocked());
        QCOMPARE(auth().prompts, 1);
    }

    void onePromptWhenStartResumeAndButtonMeet()
    {
        session->signedIn = true;
        biometricSetting = true;
        auth().holdPrompts = true;
        auto wrapper = startWrapper();
        QTRY_COMPARE(auth().openPrompts, 1);

        // The background change, the return and both unlock presses all happen while the first
        // prompt is still held open, and none of them opens another.
        platform->lifecycle.goToBackground();
        platform->lifecycle.comeBack();
        wrapper->unlock();
        wrapper->unlock();
        QTest::qWait(20);
        QCOMPARE(auth().prompts, 1);

        // Once released, the single prompt unlocks, and no prompt was queued behind it.
        auth().release();
        QTRY_VERIFY(unlocked());
        QCOMPARE(auth().prompts, 1);
    }

    void canceledPromptCanBeRetried()
    {
        session->signedIn = true;
        biometricSetting = true;
        auth().answerCanceled();
        // The cancel is logged as a warning. Declaring it here keeps it out of the output, and
        // QtTest fails the test if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             "Global Biometric lock authentication error: userCanceled: canceled by the user");
        auto wrapper = startWrapper();
        QTRY_COMPARE(auth().prompts, 1);
        QTest::qWait(20);
        QVERIFY(locked());

        auth().answerPassed();
        // unlock retries: with a passing answer it opens a second prompt, which unlocks.
        wrapper->unlock();
        QTRY_VERIFY(unlocked());
        QCOMPARE(auth().prompts, 2);
    }

    void deviceWithoutLocalAuthStaysLocked()
    {
        session->signedIn = true;
        biometricSetting = true;
        // With neither biometrics nor device support, unlock opens no prompt and the lock stays.
        auth().biometrics = false;
        auth().deviceSupported = false;
        auto wrapper = startWrapper();
        QTRY_VERIFY(locked());
        wrapper->unlock();
        QTest::qWait(20);
        QVERIFY(locked());
        QCOMPARE(auth().prompts, 0);

        // Either capability is enough for the prompt.
        auth().deviceSupported = true;
        wrapper->unlock();
        QTRY_VERIFY(unlocked());
    }

    void backKeyTogglesTheExitQuestion()
    {
        biometricSetting = true;
        auto wrapper = startWrapper();
        QVERIFY(!wrapper->handleBack()); // not locked: the routes get the key

        auth().answerRefused();
        session->signIn();
        // While locked, the wrapper takes the back key and toggles the exit question: on, off,
        // then on again. stay closes it, and exitApplication sends one close request to the
        // platform lifecycle.
        QVERIFY(wrapper->handleBack());
        QVERIFY(wrapper->showExitConfirm());
        QVERIFY(wrapper->handleBack());
        QVERIFY(!wrapper->showExitConfirm());
        QVERIFY(wrapper->handleBack());
        wrapper->stay();
        QVERIFY(!wrapper->showExitConfirm());
        wrapper->exitApplication();
        QCOMPARE(platform->lifecycle.closeRequests, 1);
    }

    void logoutLeadsToLoginAlone()
    {
        RootNavigator *navigator = TovixApp::navigatorKey();
        navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
        navigator->pushNamed(QStringLiteral("/home"));
        // Attached for this test and detached at its end, because the navigator outlives the test.
        navigator->setAttached(true);

        session->signedIn = true;
        biometricSetting = true;
        auto wrapper = startWrapper();
        QTRY_VERIFY(unlocked());
        platform->lifecycle.goToBackground();
        QTRY_VERIFY(locked());
        wrapper->handleBack();
        QVERIFY(wrapper->showExitConfirm());

        // logout clears the lock and the exit question but not the unlocked flag, and replaces the
        // whole route stack with the login route.
        wrapper->logout();
        QTRY_COMPARE(session->logouts, 1);
        QVERIFY(!locked());
        QVERIFY(!unlocked()); // left as it was
        QVERIFY(!wrapper->showExitConfirm());
        QCOMPARE(navigator->routeNames(), QStringList{"/login"});

        // The next sign-in in this run is locked again at once.
        auth().answerRefused();
        session->signIn();
        QVERIFY(locked());
        navigator->setAttached(false);
    }
};

QTEST_MAIN(TestBiometricLock)
#include "tst_biometric_lock.moc"
