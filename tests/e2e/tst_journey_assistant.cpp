// The assistant chat and the profile on the real executable against the local back office:
// a question answered at once, the conversation cleared, then the profile's changes, the
// photo road as far as the desktop goes, the manual update check and sign-out.
#include <QtTest>

#include <QImage>

#include "e2e_harness.h"

using namespace E2e;

// One app, started signed in by initTestCase, serves every step, and QtTest runs the slots in the
// order declared. State carries forward: the cleared conversation, the username "demo.lk", the new
// password and finally the sign-out, which leaves the app at the login route.
class AssistantJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensTheAssistantFromTheDrawer();
    void asksTheAssistant();
    void clearsTheConversation();
    void opensTheProfile();
    void changesTheUsername();
    void setsTheOtpNumber();
    void changesThePassword();
    void photoRoadEndsWithoutACropper();
    void checksForAnUpdate();
    void opensTheAppSettings();
    void signsOutFromTheProfile();

private:
    // QVERIFY inside this helper only returns from the helper, so a failed capture marks the
    // current step failed while the calling step goes on.
    void picture(const QString &name);
    // Each step runs alone or after any other: it opens the page it starts from.
    bool atAssistant();
    bool atProfile();
    // Taps an item of a scrolling page: the hook scrolls it into view first.
    bool tapRow(const QString &name)
    {
        return m_app->press(name);
    }

    Run m_run;
    std::unique_ptr<App> m_app;
};

void AssistantJourneyTest::initTestCase()
{
    // An empty string means the app came up signed in; any other text is the reason it did not,
    // and failing here skips every step.
    const QString failure = m_run.startSignedIn(m_app);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void AssistantJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

void AssistantJourneyTest::picture(const QString &name)
{
    QVERIFY(Run::picture(*m_app, "e2e-" + name));
}

bool AssistantJourneyTest::atAssistant()
{
    // This is the fast path: it needs the home route, no dialog open and the assistant page
    // showing, or else the whole opening step is replayed.
    if (m_app->route() == "/home" && m_app->dialog().isEmpty() && m_app->shown("shellPage8"))
        return true;
    opensTheAssistantFromTheDrawer();
    return !QTest::currentTestFailed();
}

bool AssistantJourneyTest::atProfile()
{
    if (m_app->route() == "/home" && m_app->dialog().isEmpty() && m_app->shown("shellPage4"))
        return true;
    // Signed in at home, the fourth bottom-bar item switches to the profile page; the wait covers
    // the page being built after the tap.
    return m_run.signedInAtHome(*m_app) && m_app->tap("bottomBarItem4")
        && waitUntil([&] { return m_app->shown("shellPage4"); });
}

void AssistantJourneyTest::opensTheAssistantFromTheDrawer()
{
    QVERIFY(m_run.signedInAtHome(*m_app));
    // The home page has no header: the drawer opens from another page's.
    QVERIFY(m_app->tap("bottomBarItem4"));
    E2E_TRY_VERIFY(m_app->shown("shellPage4"));
    QVERIFY(m_app->tap("headerMenuButton"));
    QVERIFY(m_app->tap("drawerEntry:AI Assistant"));
    E2E_TRY_VERIFY(m_app->shown("shellPage8"));
    // The page loaded the history when the shell was built: the sample conversation.
    E2E_TRY_VERIFY(m_app->showsText("Ayubowan!", "chatList"));
    E2E_TRY_VERIFY(m_app->showsText("How do I top up my balance?", "chatList"));
    // The history load on opening the page reached the office's assistant handler at least once.
    QVERIFY(!m_run.office->requestsTo("ai_handler").isEmpty());
    QVERIFY(!m_app->shown("typingLine"));
}

void AssistantJourneyTest::asksTheAssistant()
{
    QVERIFY(atAssistant());
    // Blanks only send nothing.
    QVERIFY(m_app->type("chatInput", "   "));
    QVERIFY(m_app->tap("chatSendButton"));
    // A request that is never sent cannot be polled for, so a fixed 300 ms pause gives a stray
    // send time to reach the office before the count is checked.
    QTest::qWait(300);
    QCOMPARE(m_run.office->requestsHolding("ai_handler", "POST "), 0);

    QVERIFY(m_app->type("chatInput", "What is my balance?"));
    // Return submits the question just as the send button does.
    QVERIFY(m_app->key("Return"));
    E2E_TRY_VERIFY(m_app->showsText("Your current balance is Rs. <b>", "chatList"));
    // A successful send empties the input.
    QCOMPARE(m_app->textOf("chatInput"), QString());
    QVERIFY(m_app->showsText("What is my balance?", "chatList"));
    // Exactly one POST so far: the question typed above, and not the blank one.
    QCOMPARE(m_run.office->requestsHolding("ai_handler", "POST "), 1);
    // The typing line goes away once the answer has been drawn.
    E2E_TRY_VERIFY(!m_app->shown("typingLine"));
    picture("assistant");
}

// The office's conversation is emptied for the rest of the run: the sample one that opening
// the page reads is gone after this step.
void AssistantJourneyTest::clearsTheConversation()
{
    QVERIFY(atAssistant());
    QVERIFY(m_app->tap("chatMenuButton"));
    QVERIFY(m_app->tap("clearChatEntry"));
    E2E_TRY_VERIFY(m_app->shown("clearChatDialog"));
    QVERIFY(m_app->tap("questionActionButton"));
    E2E_TRY_VERIFY(m_app->shown("chatNotice"));
    QVERIFY(m_app->showsText("Chat history cleared", "chatNotice"));
    E2E_TRY_VERIFY(!m_app->showsText("Ayubowan!", "chatList"));
    // Confirming the dialog sent one clear action, no more.
    QCOMPARE(m_run.office->requestsHolding("ai_handler", "action=clear"), 1);
}

void AssistantJourneyTest::opensTheProfile()
{
    QVERIFY(m_run.signedInAtHome(*m_app));
    QVERIFY(m_app->tap("bottomBarItem4"));
    E2E_TRY_VERIFY(m_app->shown("shellPage4"));
    E2E_TRY_VERIFY(m_app->showsText("Perera Communication", "profileScroll"));
    QVERIFY(m_app->showsText("Standard Retailer", "profileScroll"));
    QVERIFY(m_app->showsText("Total Purchased", "financialCard"));
    QCOMPARE(m_app->textOf("avatarInitial"), QString("N"));
    picture("profile");
}

void AssistantJourneyTest::changesTheUsername()
{
    QVERIFY(atProfile());
    QVERIFY(tapRow("usernameRow"));
    E2E_TRY_VERIFY(m_app->shown("usernameDialog"));
    // The dialog opens holding the current username. The typed text is appended to it, so "demo"
    // plus ".lk" gives the "demo.lk" checked below.
    QCOMPARE(m_app->textOf("newUsernameField"), QString("demo"));
    QVERIFY(m_app->type("newUsernameField", ".lk"));
    QVERIFY(m_app->tap("usernameSaveButton"));
    E2E_TRY_VERIFY(!m_app->shown("usernameDialog"));
    E2E_TRY_VERIFY(m_app->showsText("demo.lk", "usernameRow"));
}

void AssistantJourneyTest::setsTheOtpNumber()
{
    QVERIFY(atProfile());
    QVERIFY(tapRow("otpVerificationNumberRow"));
    E2E_TRY_VERIFY(m_app->shown("otpPhoneDialog"));
    // Stored in the local form: shown as it is, and saving it unedited asks for the code.
    QCOMPARE(m_app->textOf("phoneNumberInput"), QString("0771234567"));
    QVERIFY(m_app->tap("otpSaveButton"));
    E2E_TRY_VERIFY(m_app->toasted("Please select country code flag"));
    QVERIFY(m_app->shown("otpPhoneDialog"));

    // Typing an empty string does not clear the field. End and then ten Backspaces do it, one for
    // each digit of "0771234567".
    QVERIFY(m_app->type("phoneNumberInput", ""));
    QVERIFY(m_app->key("End"));
    for (int i = 0; i < 10; ++i)
        QVERIFY(m_app->key("Backspace"));
    QCOMPARE(m_app->textOf("phoneNumberInput"), QString());
    QVERIFY(m_app->type("phoneNumberInput", "0761234567"));
    QVERIFY(m_app->tap("otpSaveButton"));
    E2E_TRY_VERIFY(m_app->toasted("OTP verification number updated!"));
    E2E_TRY_VERIFY(!m_app->shown("otpPhoneDialog"));
    // The local number is stored in international form: "0761234567" loses its leading 0 and takes
    // 94, giving "94761234567".
    E2E_TRY_VERIFY(m_app->showsText("94761234567", "otpVerificationNumberRow"));
}

void AssistantJourneyTest::changesThePassword()
{
    QVERIFY(atProfile());
    // The count is taken first because earlier steps may have changed the profile; only the
    // increase is checked.
    const qsizetype updates = m_run.office->requestsTo("update_profile").size();
    QVERIFY(tapRow("passwordRow"));
    E2E_TRY_VERIFY(m_app->shown("passwordDialog"));
    // "short" is refused in the dialog itself: it stays open and, as the count below shows, no
    // request is sent.
    QVERIFY(m_app->type("newPasswordField", "short"));
    QVERIFY(m_app->tap("passwordUpdateButton"));
    QTest::qWait(300);
    QVERIFY(m_app->shown("passwordDialog"));
    // Appended to "short", this gives "shorter pass", the value kept for later sign-ins.
    QVERIFY(m_app->type("newPasswordField", "er pass"));
    QVERIFY(m_app->tap("passwordUpdateButton"));
    E2E_TRY_VERIFY(m_app->toasted("Password updated!"));
    E2E_TRY_VERIFY(!m_app->shown("passwordDialog"));
    // A later sign-in of the suite uses it.
    m_run.credentials.password = QStringLiteral("shorter pass");
    // One request: the short password went nowhere.
    QCOMPARE(m_run.office->requestsTo("update_profile").size(), updates + 1);
}

void AssistantJourneyTest::photoRoadEndsWithoutACropper()
{
    QVERIFY(atProfile());
    // The picture is written into the run's directory so that the app can read it back as a picked
    // file.
    const QString picked = m_run.dir.path() + "/picked.jpg";
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picked, "JPEG"));
    // This queues the file as the answer to the app's next picture pick, so no picker window is
    // needed.
    QVERIFY(m_app->call({{"cmd", "pictures"}, {"answers", Json::array({{{"path", picked.toStdString()}}})}}).value("ok", false));
    QVERIFY(tapRow("changePhotoBadge"));
    // On the desktop the pick fails at the cropping stage, and the error toast ends the road.
    E2E_TRY_VERIFY(m_app->toasted("Error selecting photo: No picture cropper is available on this device"));
    // Nothing was uploaded, since the crop never happened.
    QVERIFY(m_run.office->requestsTo("upload_profile_image").isEmpty());
}

void AssistantJourneyTest::checksForAnUpdate()
{
    QVERIFY(atProfile());
    QVERIFY(tapRow("checkForUpdateRow"));
    E2E_TRY_VERIFY(m_app->toasted("You are already using the latest version"));
    // The manual check reached the office before the up-to-date toast.
    QVERIFY(!m_run.office->requestsTo("check_update").isEmpty());
}

void AssistantJourneyTest::opensTheAppSettings()
{
    QVERIFY(atProfile());
    QVERIFY(tapRow("appSettingsRow"));
    E2E_TRY_COMPARE(m_app->route(), QString("/settings"));
    // Escape pops the settings route back to the home shell.
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_COMPARE(m_app->route(), QString("/home"));
    E2E_TRY_VERIFY(m_app->shown("shellPage4"));
}

void AssistantJourneyTest::signsOutFromTheProfile()
{
    QVERIFY(atProfile());
    QVERIFY(tapRow("signOutRow"));
    E2E_TRY_VERIFY(m_app->shown("signOutDialog"));
    // Cancelling keeps the session: the dialog closes and the route stays /home.
    QVERIFY(m_app->tap("questionCancelButton"));
    E2E_TRY_VERIFY(!m_app->shown("signOutDialog"));
    QCOMPARE(m_app->route(), QString("/home"));

    QVERIFY(tapRow("signOutRow"));
    E2E_TRY_VERIFY(m_app->shown("signOutDialog"));
    QVERIFY(m_app->tap("questionActionButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    // After sign-out the route stack holds the login page alone. The unsigned literal matches the
    // type of size().
    QCOMPARE(m_app->state()["routes"].size(), 1u);
    // Signing out also removes the stored token from the keychain.
    E2E_TRY_VERIFY(!m_app->keychainValue("auth_token"));
    m_run.checkNoCredentialsShown(*m_app);
}

QTEST_MAIN(AssistantJourneyTest)
#include "tst_journey_assistant.moc"
