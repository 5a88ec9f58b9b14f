// Faults around start-up, sign-in and the shell, on the real executable: the app stays
// responsive, says what went wrong, keeps what the agent typed and never shows credentials;
// and its console holds debug lines only when a logging rule asks for them.
#include <QtTest>

#include "e2e_harness.h"

#include <csignal>
#include <sys/types.h>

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
    void keyringLostWhileSignedIn_data();
    void keyringLostWhileSignedIn();
    void noSessionBus();
    void filesArePrivate();
    void debugLinesOnlyByRule_data();
    void debugLinesOnlyByRule();

private:
    // A session bus of its own for the app, with a bus configuration that activates nothing,
    // or the services of the given folder.
    QString bareBusConfig(const QString &serviceFolder = {});
    // A keyring folder of the app's own, for a keyring daemon started inside that bus.
    QString keyringFolder();
    // A password sign-in the missing keyring refuses: empty when it went so.
    QString signInWithoutKeyring();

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
    QTest::newRow("reply that never ends") << "endless" << "Request timed out";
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

    QVERIFY2(waitUntil([&] { return m_app->toasted("Network error"); }),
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
    // The sign-in call alone meets maintenance: the page's update check and the heartbeat,
    // whenever they go, cannot divert before the tap.
    m_run.office->setFaults({"login maintenance"});
    QVERIFY(m_app->tap("loginButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/maintenance"; }));
    E2E_TRY_VERIFY(m_app->shown("recheckButton"));
    QVERIFY(!m_app->keychainValue("auth_token"));

    // The whole service still under maintenance: the re-check says so and the page stays.
    m_run.office->clearFaults();
    m_run.office->setMaintenance(true);
    QVERIFY(m_app->tap("recheckButton"));
    QVERIFY2(waitUntil([&] { return m_app->toasted("Maintenance is still in progress"); }),
             qPrintable(m_app->toasts().join(" | ")));
    QCOMPARE(m_app->route(), QString("/maintenance"));

    // Back: the next re-check (once the first has ended) leads to the sign-in page.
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
    // The overlay takes the taps: the hook finds it over the bottom bar, and the page stays.
    const Json covered = m_app->clickReply("bottomBarItem3");
    QVERIFY(!covered.value("ok", true));
    QVERIFY2(QString::fromStdString(covered.value("error", std::string())).contains("offlineBlocker"),
             covered.dump().c_str());
    QTest::qWait(300);
    QVERIFY(m_app->shown("shellPage0"));

    const qsizetype before = m_run.office->requestsTo("history").size();
    QVERIFY(m_app->setOnline(true));
    E2E_TRY_VERIFY(!m_app->shown("connectionOverlay"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("history").size() > before; }));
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
    const QString busConfig = bareBusConfig();
    QVERIFY(!busConfig.isEmpty());
    m_app = m_run.newApp();
    QVERIFY(!keyringFolder().isEmpty());
    QVERIFY(m_app->start("dbus-run-session", {"--config-file=" + busConfig, "--", "sh", "-c",
                                              keyring + "exec \"$@\"", "keyring"}));
    const QString refused = signInWithoutKeyring();
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    E2E_TRY_VERIFY(m_app->enabled("loginButton"));
    QCOMPARE(m_app->textOf("usernameField"), m_run.credentials.username);
    m_run.checkNoCredentialsShown(*m_app);
    for (const QByteArray &secret : {m_run.credentials.password.toUtf8(), m_run.credentials.serverKey.toUtf8()})
        QVERIFY(m_app->filesContaining(secret).isEmpty());
    qInfo().noquote() << "told:" << m_app->toasts().join(" | ");
}

QString SignInFaultsTest::bareBusConfig(const QString &serviceFolder)
{
    const QString busConfig = m_run.dir.path() + (serviceFolder.isEmpty() ? "/bare-session.conf" : "/activating-session.conf");
    const QByteArray services = serviceFolder.isEmpty() ? QByteArray() : "<servicedir>" + serviceFolder.toUtf8() + "</servicedir>\n";
    const bool written =
        writeFile(busConfig,
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n" + services +
                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    return written ? busConfig : QString();
}

QString SignInFaultsTest::keyringFolder()
{
    const QString keyringDir = m_app->folder() + "/keyring";
    if (!QDir().mkpath(keyringDir + "/data"))
        return {};
    QFile::setPermissions(keyringDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_app->env.insert("KR", keyringDir);
    return keyringDir;
}

// The processes whose environment holds `entry` ("NAME=value").
static QList<pid_t> processesWith(const QByteArray &entry)
{
    QList<pid_t> out;
    for (const QString &name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t id = pid_t(name.toLongLong(&number));
        if (number && readFile("/proc/" + name + "/environ").split('\0').contains(entry))
            out << id;
    }
    return out;
}

QString SignInFaultsTest::signInWithoutKeyring()
{
    if (!m_run.openPasswordForm(*m_app) || !m_run.typeCredentials(*m_app) || !m_app->tap("loginButton"))
        return "the sign-in form did not take the credentials";
    if (!waitUntil([&] { return m_app->toasted("could not store the sign-in token"); }))
        return "not told: " + m_app->toasts().join(" | ");
    if (m_app->route() != "/login")
        return "left the sign-in page for " + m_app->route();
    return {};
}

void SignInFaultsTest::keyringLostWhileSignedIn_data()
{
    QTest::addColumn<bool>("restarted");
    QTest::newRow("the daemon ends") << false;
    // The bus starts a new daemon at the next call, as a desktop session does: its keyring
    // answers, but "not found" for the token.
    QTest::newRow("the bus starts another") << true;
}

// The keyring daemon ends while the agent is signed in: the agent is told once, in clear
// words; nothing goes out without the token; the pages keep what they show.
void SignInFaultsTest::keyringLostWhileSignedIn()
{
    QFETCH(bool, restarted);
    m_app = m_run.newApp();
    const QString keyringDir = keyringFolder();
    QVERIFY(!keyringDir.isEmpty());
    QString services;
    if (restarted) {
        services = keyringDir + "/services";
        const QString second = keyringDir + "/second";
        QVERIFY(QDir().mkpath(services) && QDir().mkpath(second + "/data"));
        QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString script = keyringDir + "/start-keyring";
        QVERIFY(writeFile(script, "#!/bin/sh\nprintf 'e2e-keyring' | XDG_RUNTIME_DIR='" + second.toUtf8()
                                      + "' XDG_DATA_HOME='" + second.toUtf8()
                                      + "/data' exec gnome-keyring-daemon --foreground --unlock --components=secrets\n"));
        QVERIFY(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(writeFile(services + "/org.freedesktop.secrets.service",
                          "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=" + script.toUtf8() + "\n"));
    }
    const QString busConfig = bareBusConfig(services);
    QVERIFY(!busConfig.isEmpty());
    // An unlocked keyring inside the app's own bus.
    const QString keyring = "printf 'e2e-keyring' | XDG_RUNTIME_DIR=\"$KR\" XDG_DATA_HOME=\"$KR/data\""
                            " gnome-keyring-daemon --unlock --components=secrets >/dev/null; ";
    QVERIFY(m_app->start("dbus-run-session", {"--config-file=" + busConfig, "--", "sh", "-c",
                                              keyring + "exec \"$@\"", "keyring"}));
    QVERIFY(m_run.signIn(*m_app));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("history").isEmpty(); }));
    E2E_TRY_VERIFY(m_app->shown("recentRow0"));
    const QList<pid_t> daemons = processesWith("XDG_DATA_HOME=" + keyringDir.toUtf8() + "/data");
    QCOMPARE(daemons.size(), 1);
    QCOMPARE(::kill(daemons.first(), SIGTERM), 0);
    const qsizetype before = m_run.office->requestLog().split('\n').size();

    const QString told = "Secure storage stopped answering";
    QVERIFY2(waitUntil([&] { return m_app->toasted(told); }), qPrintable(m_app->toasts().join(" | ")));
    // The first read may still go to the daemon that ended (the keyring library keeps its bus
    // name for a while), a later one starts the second: either way, one message.
    if (restarted)
        QVERIFY(waitUntil([&] { return processesWith("XDG_DATA_HOME=" + keyringDir.toUtf8() + "/second/data").size() == 1; }));
    // The home page's history refresh comes every 4 s: two more rounds find the token gone.
    QTest::qWait(9000);
    QCOMPARE(m_app->toasts().filter(told).size(), 1);
    for (const QByteArray &line : m_run.office->requestLog().split('\n').mid(before - 1)) {
        // Pictures never carry credentials; every back-office call still needs its token.
        if (line.contains("/api/index.php"))
            QVERIFY2(line.contains("token=***"), line.constData());
    }
    QCOMPARE(m_app->route(), QString("/home"));
    QVERIFY(m_app->shown("recentRow0"));
    m_run.checkNoCredentialsShown(*m_app);
    for (const pid_t id : processesWith("XDG_DATA_HOME=" + keyringDir.toUtf8() + "/second/data"))
        ::kill(id, SIGTERM);
}

// Without a session bus the keychain is missing, as without a secret service, and the app
// starts no bus daemon of its own, which would outlive it.
void SignInFaultsTest::noSessionBus()
{
    m_app = m_run.newApp();
    const QString runtime = m_app->folder() + "/runtime";
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_app->env.remove("DBUS_SESSION_BUS_ADDRESS");
    m_app->env.insert("XDG_RUNTIME_DIR", runtime);
    const QString home = m_app->env.value("HOME");
    QVERIFY(m_app->start());
    const QString refused = signInWithoutKeyring();
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    Run::endApp(m_app);

    // Whatever still runs with the app's home was started by it; what is on its way out (late
    // on a loaded machine) gets the suite's patience.
    waitUntil([&] { return processesWith("HOME=" + home.toUtf8()).isEmpty(); });
    QStringList strays;
    for (const pid_t id : processesWith("HOME=" + home.toUtf8())) {
        strays << QString::fromUtf8(readFile(QString("/proc/%1/cmdline").arg(id))).replace(QChar(0), ' ');
        ::kill(id, SIGTERM);
    }
    QVERIFY2(strays.isEmpty(), qPrintable(strays.join(" | ")));
}

// The settings and the picture cache hold customer numbers and pictures: after a start over
// an older build's open files, and a signed-in session, every folder is 0700 and every file
// 0600.
void SignInFaultsTest::filesArePrivate()
{
    m_app = m_run.newApp();
    const QString settings = m_app->folder() + "/config/Tovix";
    const QString pictures = m_app->folder() + "/cache/Tovix/Tovix/images";
    for (const QString &folder : {settings + "/Tovix", pictures + "/data8/3"}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    }
    QVERIFY(writeFile(settings + "/Tovix/preferences.conf", "[General]\nprinter_port=9100\n"));
    QVERIFY(writeFile(pictures + "/data8/3/old.d", "an old picture"));
    for (const QString &file : {settings + "/Tovix/preferences.conf", pictures + "/data8/3/old.d"})
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6644)));

    QVERIFY(m_app->start());
    QVERIFY(m_run.signIn(*m_app));
    E2E_TRY_VERIFY(m_app->shown("recentRow0"));
    QStringList open;
    for (const QString &root : {settings, pictures}) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList paths{root};
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths) {
            const QFileInfo info(path);
            const auto mode = info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
            const auto wanted = info.isDir() ? QFileDevice::Permissions(0x7000) : QFileDevice::Permissions(0x6000);
            if (mode != wanted)
                open << path.mid(m_app->folder().size());
        }
    }
    QVERIFY2(open.isEmpty(), qPrintable(open.join(" | ")));
}

void SignInFaultsTest::debugLinesOnlyByRule_data()
{
    QTest::addColumn<QString>("rules"); // empty: none, as the app ships
    QTest::addColumn<bool>("debug");
    QTest::newRow("as shipped") << QString() << false;
    QTest::newRow("turned on") << "tovix.*.debug=true" << true;
}

// Signed out, then signed in: the exchanges and the holder's fetches print only by the rule.
void SignInFaultsTest::debugLinesOnlyByRule()
{
    QFETCH(QString, rules);
    QFETCH(bool, debug);
    m_app = m_run.newApp();
    if (rules.isEmpty())
        m_app->env.remove("QT_LOGGING_RULES");
    else
        m_app->env.insert("QT_LOGGING_RULES", rules);
    QVERIFY(m_app->start());
    QVERIFY(m_run.signIn(*m_app));
    E2E_TRY_VERIFY(m_app->shown("recentRow0"));
    const QByteArray console = m_app->output();
    QCOMPARE(console.contains("tovix.api: DEBUG: POST login -> 200"), debug);
    if (!debug) {
        // These two categories print nothing but debug lines.
        QVERIFY2(!console.contains("tovix.api: "), console.constData());
        QVERIFY2(!console.contains("tovix.providers: "), console.constData());
    }
}

QTEST_GUILESS_MAIN(SignInFaultsTest)
#include "tst_sign_in_faults.moc"
