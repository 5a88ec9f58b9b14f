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
    std::unique_ptr<App> newApp();
    bool openPasswordForm(App &app);
    void typeCredentials(App &app);
    bool signIn(App &app);
    void checkNoCredentialsShown(App &app);

    QTemporaryDir m_dir;
    Credentials m_credentials = Credentials::random();
    std::unique_ptr<XDisplay> m_display;
    std::unique_ptr<Office> m_office;
    std::unique_ptr<App> m_app;
    int m_apps = 0;
};

void SignInFaultsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // TOVIX_E2E_KEEP=1 keeps the run's folder (consoles, request log) for a look afterwards.
    m_dir.setAutoRemove(!qEnvironmentVariableIsSet("TOVIX_E2E_KEEP"));
    qInfo().noquote() << "run folder:" << m_dir.path();
    m_display = std::make_unique<XDisplay>(m_dir.path());
    QVERIFY2(m_display->start(), "Xvfb did not start");
    m_office = std::make_unique<Office>(m_dir.path() + "/office", m_credentials);
    QVERIFY2(m_office->start(), "the back office did not start");
}

void SignInFaultsTest::init()
{
    if (!m_office->isRunning()) {
        qWarning().noquote() << "the back office had stopped:\n" << m_office->output().right(2000);
        QVERIFY(m_office->start());
    }
    m_office->clearFaults();
    m_office->setMaintenance(false);
}

void SignInFaultsTest::cleanup()
{
    if (!m_app)
        return;
    if (QTest::currentTestFailed())
        qWarning().noquote() << "app console:\n" << m_app->output().right(3000)
                             << "\ntoasts:" << m_app->toasts().join(" | ");
    m_app->stop();
    m_app.reset();
}

std::unique_ptr<App> SignInFaultsTest::newApp()
{
    auto app = std::make_unique<App>(m_dir.path() + "/app" + QString::number(++m_apps), *m_office, m_credentials,
                                     m_display->name());
    app->env.insert("TOVIX_AUTOMATION_REQUEST_TIMEOUT_MS", "3000");
    return app;
}

bool SignInFaultsTest::openPasswordForm(App &app)
{
    return waitUntil([&] { return app.route() == "/login"; }) && app.tap("switchModeLink")
        && waitUntil([&] { return app.shown("passwordForm"); });
}

void SignInFaultsTest::typeCredentials(App &app)
{
    QVERIFY(app.type("usernameField", m_credentials.username));
    QVERIFY(app.type("passwordField", m_credentials.password));
}

bool SignInFaultsTest::signIn(App &app)
{
    if (!openPasswordForm(app))
        return false;
    typeCredentials(app);
    return app.tap("loginButton") && waitUntil([&] { return app.route() == "/home"; });
}

void SignInFaultsTest::checkNoCredentialsShown(App &app)
{
    for (const QString &t : app.toasts() + app.texts()) {
        QVERIFY2(!t.contains("server_key=") && !t.contains("app_id="), qPrintable(t));
        QVERIFY2(!t.contains(m_credentials.serverKey) && !t.contains(m_credentials.password), "a secret is shown");
    }
}

void SignInFaultsTest::badReplyToSignIn_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("html") << "html" << "Format Error";
    QTest::newRow("truncated json") << "truncated" << "Format Error";
    QTest::newRow("reply that never ends") << "endless" << "Request timed out";
    QTest::newRow("no reply at all") << "hang" << "Request timed out";
}

// A sign-in the back office answers badly: a clear message, the form still filled and usable,
// no token kept; once the fault is gone the same form signs in.
void SignInFaultsTest::badReplyToSignIn()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    m_app = newApp();
    QVERIFY(m_app->start());
    QVERIFY(openPasswordForm(*m_app));
    typeCredentials(*m_app);
    m_office->setFaults({"login " + fault});
    QVERIFY(m_app->tap("loginButton"));

    QVERIFY2(waitUntil([&] { return m_app->toasted(message); }), qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/login"));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("usernameField"), m_credentials.username);
    QCOMPARE(m_app->textOf("passwordField"), m_credentials.password);
    QVERIFY(!m_app->keychainValue("auth_token"));
    checkNoCredentialsShown(*m_app);

    m_office->clearFaults();
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
}

// The back office dies while the sign-in waits for its answer, then comes back.
void SignInFaultsTest::backOfficeStopsDuringSignIn()
{
    m_app = newApp();
    m_app->env.insert("TOVIX_AUTOMATION_REQUEST_TIMEOUT_MS", "20000");
    QVERIFY(m_app->start());
    QVERIFY(openPasswordForm(*m_app));
    typeCredentials(*m_app);
    m_office->setFaults({"login hang"});
    const qsizetype before = m_office->requestsTo("login").size();
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_office->requestsTo("login").size() == before + 1; }));
    m_office->kill();

    QVERIFY2(waitUntil([&] { return m_app->toasted("Network error"); }, 10000),
             qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/login"));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("passwordField"), m_credentials.password);
    checkNoCredentialsShown(*m_app);

    m_office->clearFaults();
    QVERIFY(m_office->start());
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
    m_office->setFaults({"ui_settings " + fault, "get_profile " + fault, "history " + fault,
                         "providers " + fault, "categories " + fault, "banners " + fault,
                         "notifications " + fault, "transactions " + fault, "get_target " + fault});
    m_app = newApp();
    QVERIFY(m_app->start());
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    QVERIFY(!m_office->requestsTo("ui_settings").isEmpty());
    QVERIFY(signIn(*m_app));
    // The refresh has been answered badly at least once.
    QVERIFY(waitUntil([&] { return !m_office->requestsTo("history").isEmpty(); }));
    QVERIFY(waitUntil([&] { return !m_office->requestsTo("get_profile").isEmpty(); }));
    QTest::qWait(fault == "endless" ? 3500 : 500);
    QCOMPARE(m_app->route(), QString("/home"));
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    checkNoCredentialsShown(*m_app);
}

// The 403 maintenance reply diverts to the maintenance page; once the service is back its
// re-check leads to the sign-in page again.
void SignInFaultsTest::maintenanceDuringSignIn()
{
    m_app = newApp();
    QVERIFY(m_app->start());
    QVERIFY(openPasswordForm(*m_app));
    typeCredentials(*m_app);
    m_office->setMaintenance(true);
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/maintenance"; }));
    E2E_TRY_VERIFY(m_app->shown("recheckButton"));
    QVERIFY(!m_app->keychainValue("auth_token"));

    // Still under maintenance: the page stays.
    QVERIFY(m_app->tap("recheckButton"));
    QTest::qWait(1000);
    QCOMPARE(m_app->route(), QString("/maintenance"));

    m_office->setMaintenance(false);
    QVERIFY(m_app->tap("recheckButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    checkNoCredentialsShown(*m_app);
}

// The link drops: the overlay covers the window and the toast says so; when it comes back the
// overlay goes and the shell syncs at once.
void SignInFaultsTest::linkDropsAndComesBack()
{
    m_app = newApp();
    QVERIFY(m_app->start());
    QVERIFY(signIn(*m_app));
    QVERIFY(waitUntil([&] { return !m_office->requestsTo("history").isEmpty(); }));
    QTest::qWait(500);
    QVERIFY(!m_app->shown("connectionOverlay"));

    QVERIFY(m_app->setOnline(false));
    E2E_TRY_VERIFY(m_app->shown("connectionOverlay"));
    QVERIFY(m_app->toasted("No Internet Connection"));
    // The overlay takes the taps: the bottom bar does not change the page.
    QVERIFY(m_app->click("bottomBarItem3"));
    QTest::qWait(300);
    QVERIFY(m_app->shown("shellPage0"));

    const qsizetype before = m_office->requestsTo("history").size();
    QVERIFY(m_app->setOnline(true));
    E2E_TRY_VERIFY(!m_app->shown("connectionOverlay"));
    QVERIFY(waitUntil([&] { return m_office->requestsTo("history").size() > before; }, 5000));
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
    const QString busConfig = m_dir.path() + "/bare-session.conf";
    QVERIFY(writeFile(busConfig,
                      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
                      "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"));
    m_app = newApp();
    const QString keyringDir = m_app->folder() + "/keyring";
    QVERIFY(QDir().mkpath(keyringDir + "/data"));
    QFile::setPermissions(keyringDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_app->env.insert("KR", keyringDir);
    QVERIFY(m_app->start("dbus-run-session", {"--config-file=" + busConfig, "--", "sh", "-c",
                                              keyring + "exec \"$@\"", "keyring"}));
    QVERIFY(openPasswordForm(*m_app));
    typeCredentials(*m_app);
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY2(waitUntil([&] { return m_app->toasted("could not store the sign-in token"); }, 20000),
             qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/login"));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("usernameField"), m_credentials.username);
    checkNoCredentialsShown(*m_app);
    for (const QByteArray &secret : {m_credentials.password.toUtf8(), m_credentials.serverKey.toUtf8()})
        QVERIFY(m_app->filesContaining(secret).isEmpty());
    qInfo().noquote() << "told:" << m_app->toasts().join(" | ");
}

QTEST_GUILESS_MAIN(SignInFaultsTest)
#include "tst_sign_in_faults.moc"
