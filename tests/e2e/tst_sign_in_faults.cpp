// Faults around start-up, sign-in and the shell, on the real executable: the app stays
// responsive, says what went wrong, keeps what the agent typed and never shows credentials.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class SignInFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void badReplyToSignIn_data();
    void badReplyToSignIn();
    void backOfficeStopsDuringSignIn();
    void badRepliesDuringStartAndShellRefresh_data();
    void badRepliesDuringStartAndShellRefresh();
    void maintenanceDuringSignIn();
    void linkDropsAndComesBack();
    void keyringUnusable_data();
    void keyringUnusable();

private:

    Run m_run;
    std::unique_ptr<App> m_app;
};

void SignInFaultsTest::initTestCase()
{
    const QString failure = m_run.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void SignInFaultsTest::init()
{
    QVERIFY(m_run.resetOffice());
}

void SignInFaultsTest::cleanup()
{
    Run::endApp(m_app);
}

void SignInFaultsTest::badReplyToSignIn_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("html") << "html" << "Format Error";
    QTest::newRow("truncated json") << "truncated" << "Format Error";
    // The body passes the client's size limit long before the deadline.
    QTest::newRow("reply that never ends") << "endless" << "Reply too large";
    QTest::newRow("no reply at all") << "hang" << "Request timed out";
}

// A sign-in the back office answers badly: a clear message, the form still filled and usable,
// no token kept; once the fault is gone the same form signs in.
void SignInFaultsTest::badReplyToSignIn()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    m_app = m_run.newApp();
    QVERIFY(m_app->start());
    QVERIFY(m_run.openPasswordForm(*m_app));
    QVERIFY(m_run.typeCredentials(*m_app));
    m_run.office->setFaults({"login " + fault});
    QVERIFY(m_app->tap("loginButton"));

    QVERIFY2(waitUntil([&] { return m_app->toasted(message); }), qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/login"));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("usernameField"), m_run.credentials.username);
    QCOMPARE(m_app->textOf("passwordField"), m_run.credentials.password);
    QVERIFY(!m_app->keychainValue("auth_token"));
    m_run.checkNoCredentialsShown(*m_app);

    m_run.office->clearFaults();
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
}

// The back office dies while the sign-in waits for its answer, then comes back.
void SignInFaultsTest::backOfficeStopsDuringSignIn()
{
    m_app = m_run.newApp();
    m_app->env.insert("TOVIX_AUTOMATION_REQUEST_TIMEOUT_MS", "20000");
    QVERIFY(m_app->start());
    QVERIFY(m_run.openPasswordForm(*m_app));
    QVERIFY(m_run.typeCredentials(*m_app));
    m_run.office->setFaults({"login hang"});
    const qsizetype before = m_run.office->requestsTo("login").size();
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("login").size() == before + 1; }));
    m_run.office->kill();

    QVERIFY2(waitUntil([&] { return m_app->toasted("Network error"); }, 10000),
             qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/login"));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("passwordField"), m_run.credentials.password);
    m_run.checkNoCredentialsShown(*m_app);

    m_run.office->clearFaults();
    QVERIFY(m_run.office->start());
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
}

void SignInFaultsTest::badRepliesDuringStartAndShellRefresh_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("html") << "html";
    QTest::newRow("truncated json") << "truncated";
    QTest::newRow("reply that never ends") << "endless";
}

// Every call but the sign-in answered badly: the start-up road still reaches the sign-in page,
// and the shell, whose refreshes fail silently, stays usable.
void SignInFaultsTest::badRepliesDuringStartAndShellRefresh()
{
    QFETCH(QString, fault);
    m_run.office->setFaults({"ui_settings " + fault, "get_profile " + fault, "history " + fault,
                         "providers " + fault, "categories " + fault, "banners " + fault,
                         "notifications " + fault, "transactions " + fault, "get_target " + fault});
    m_app = m_run.newApp();
    QVERIFY(m_app->start());
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    QVERIFY(!m_run.office->requestsTo("ui_settings").isEmpty());
    QVERIFY(m_run.signIn(*m_app));
    // The refresh has been answered badly at least once.
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("history").isEmpty(); }));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("get_profile").isEmpty(); }));
    QTest::qWait(fault == "endless" ? 3500 : 500);
    QCOMPARE(m_app->route(), QString("/home"));
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    m_run.checkNoCredentialsShown(*m_app);
}

// The 403 maintenance reply diverts to the maintenance page; once the service is back its
// re-check leads to the sign-in page again.
void SignInFaultsTest::maintenanceDuringSignIn()
{
    m_app = m_run.newApp();
    QVERIFY(m_app->start());
    QVERIFY(m_run.openPasswordForm(*m_app));
    QVERIFY(m_run.typeCredentials(*m_app));
    // The page's own update check goes first (on a slow machine its reply would divert
    // before the tap).
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("check_update").isEmpty(); }));
    QTest::qWait(300);
    m_run.office->setMaintenance(true);
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/maintenance"; }));
    E2E_TRY_VERIFY(m_app->shown("recheckButton"));
    QVERIFY(!m_app->keychainValue("auth_token"));

    // Still under maintenance: the page stays.
    QVERIFY(m_app->tap("recheckButton"));
    QTest::qWait(1000);
    QCOMPARE(m_app->route(), QString("/maintenance"));

    m_run.office->setMaintenance(false);
    QVERIFY(m_app->tap("recheckButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    m_run.checkNoCredentialsShown(*m_app);
}

// The link drops: the overlay covers the window and the toast says so; when it comes back the
// overlay goes and the shell syncs at once.
void SignInFaultsTest::linkDropsAndComesBack()
{
    m_app = m_run.newApp();
    QVERIFY(m_app->start());
    QVERIFY(m_run.signIn(*m_app));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("history").isEmpty(); }));
    QTest::qWait(500);
    QVERIFY(!m_app->shown("connectionOverlay"));

    QVERIFY(m_app->setOnline(false));
    E2E_TRY_VERIFY(m_app->shown("connectionOverlay"));
    QVERIFY(m_app->toasted("No Internet Connection"));
    // The overlay takes the taps: the bottom bar does not change the page.
    QVERIFY(m_app->tap("bottomBarItem3"));
    QTest::qWait(300);
    QVERIFY(m_app->shown("shellPage0"));

    const qsizetype before = m_run.office->requestsTo("history").size();
    QVERIFY(m_app->setOnline(true));
    E2E_TRY_VERIFY(!m_app->shown("connectionOverlay"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("history").size() > before; }, 5000));
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
}

void SignInFaultsTest::keyringUnusable_data()
{
    QTest::addColumn<QString>("keyring");
    QTest::newRow("no secret service") << QString();
    // A keyring daemon with no unlocked collection, and no prompt to unlock one with.
    QTest::newRow("no unlocked keyring")
        << "XDG_RUNTIME_DIR=\"$KR\" XDG_DATA_HOME=\"$KR/data\" gnome-keyring-daemon --start --components=secrets"
           " >/dev/null 2>&1; ";
}

// The app starts in a session bus of its own: the start-up road still reaches the sign-in
// page, a sign-in fails with a clear message and nothing secret lands in a file instead.
void SignInFaultsTest::keyringUnusable()
{
    QFETCH(QString, keyring);
    const QString busConfig = m_run.dir.path() + "/bare-session.conf";
    QVERIFY(writeFile(busConfig,
                      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
                      "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"));
    m_app = m_run.newApp();
    const QString keyringDir = m_app->folder() + "/keyring";
    QVERIFY(QDir().mkpath(keyringDir + "/data"));
    QFile::setPermissions(keyringDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_app->env.insert("KR", keyringDir);
    QVERIFY(m_app->start("dbus-run-session", {"--config-file=" + busConfig, "--", "sh", "-c",
                                              keyring + "exec \"$@\"", "keyring"}));
    QVERIFY(m_run.openPasswordForm(*m_app));
    QVERIFY(m_run.typeCredentials(*m_app));
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY2(waitUntil([&] { return m_app->toasted("could not store the sign-in token"); }, 20000),
             qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/login"));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("usernameField"), m_run.credentials.username);
    m_run.checkNoCredentialsShown(*m_app);
    for (const QByteArray &secret : {m_run.credentials.password.toUtf8(), m_run.credentials.serverKey.toUtf8()})
        QVERIFY(m_app->filesContaining(secret).isEmpty());
    qInfo().noquote() << "told:" << m_app->toasts().join(" | ");
}

QTEST_GUILESS_MAIN(SignInFaultsTest)
#include "tst_sign_in_faults.moc"
