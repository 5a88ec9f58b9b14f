// The agent's main road on the real executable, step by step, each step checked on what the
// window shows and on the back office's request log; then what the run left behind.
#include <QtTest>

#include <QTcpServer>
#include <QTcpSocket>

#include "e2e_harness.h"

using namespace E2e;

class JourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsOnTheLoginPage();
    void signsInByPassword();
    void shellShowsItsPages();
    void opensACategoryThenAnOperator();
    void typesANumberAndAnAmount();
    void proceedsThenPays();
    void homeRowReachesItsFinalStatus();
    void opensTheDetailAndPrints();
    void printerThatStallsLeavesTheAppResponsive();
    void secretsStayInTheKeychain();
    void signsOut();
    void consoleAndLogsHoldNoSecrets();

private:
    // With TOVIX_SCREENSHOT_DIR set, the window as the agent sees it at this step.
    void picture(const QString &name);

    Run m_run;
    std::unique_ptr<App> m_app;
    // The thermal printer on loopback the app prints to: every connection's bytes; while
    // m_printerStalls is set, connections are taken and never read.
    QTcpServer m_printer;
    QList<QPointer<QTcpSocket>> m_printerJobs;
    QList<QByteArray> m_printed;
    bool m_printerStalls = false;
    QString m_token;
    QString m_apiKey;
};

void JourneyTest::initTestCase()
{
    const QString failure = m_run.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(m_printer.listen(QHostAddress::LocalHost));
    connect(&m_printer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *job = m_printer.nextPendingConnection()) {
            m_printerJobs.append(job);
            if (m_printerStalls) {
                // Takes the connection and no more: the smallest window the system allows.
                job->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1);
                job->setReadBufferSize(1);
                continue;
            }
            const int index = int(m_printed.size());
            m_printed.append(QByteArray());
            connect(job, &QTcpSocket::readyRead, this, [this, job, index] { m_printed[index] += job->readAll(); });
        }
    });
    m_app = std::make_unique<App>(m_run.dir.path() + "/app", *m_run.office, m_run.credentials, m_run.display->name());
    // The printer settings the settings page would write.
    const QString preferences = m_run.dir.path() + "/app/preferences.conf";
    QVERIFY(writeFile(preferences, QStringLiteral("[General]\nprinter_connection_type=direct_network\n"
                                                  "printer_paper_size=80mm\nprinter_ip_address=127.0.0.1\n"
                                                  "printer_port=%1\n").arg(m_printer.serverPort()).toUtf8()));
    m_app->env.insert("TOVIX_PREFERENCES_FILE", preferences);
    QVERIFY2(m_app->start(), m_app->output().constData());
}

void JourneyTest::cleanupTestCase()
{
    if (m_app)
        m_app->stop();
    if (QTest::currentTestFailed() && m_app)
        qWarning().noquote() << "app console:\n" << m_app->output().right(4000);
}

void JourneyTest::picture(const QString &name)
{
    const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(m_app->grab(QDir(dir).absoluteFilePath("e2e-" + name + ".png")));
}

void JourneyTest::startsOnTheLoginPage()
{
    // Nothing stored: the splash leads to the sign-in page, OTP form first.
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    E2E_TRY_VERIFY(m_app->shown("otpForm"));
    QCOMPARE(m_app->textOf("formTitle"), QString("Login with OTP"));
    // The splash fetched the interface settings on its way.
    QVERIFY(!m_run.office->requestsTo("ui_settings").isEmpty());
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::signsInByPassword()
{
    QVERIFY(m_app->tap("switchModeLink"));
    E2E_TRY_VERIFY(m_app->shown("passwordForm"));
    QCOMPARE(m_app->textOf("formTitle"), QString("Login with Password"));
    QVERIFY(m_app->type("usernameField", m_run.credentials.username));
    QVERIFY(m_app->type("passwordField", m_run.credentials.password));
    QCOMPARE(m_app->textOf("usernameField"), m_run.credentials.username);
    picture("login");
    QVERIFY(m_app->tap("loginButton"));

    QVERIFY2(waitUntil([&] { return m_app->route() == "/home"; }), qPrintable(m_app->toasts().join(" | ")));
    const QList<QByteArray> logins = m_run.office->requestsTo("login");
    QCOMPARE(logins.size(), 1);
    QVERIFY(logins.first().contains("POST"));
    QVERIFY(logins.first().endsWith("-> 200"));

    const auto token = m_app->keychainValue("auth_token");
    QVERIFY2(token && !token->isEmpty(), "no token in the keychain after sign-in");
    m_token = *token;
    const auto profile = m_app->keychainValue("profile_cache");
    QVERIFY(profile);
    const Json cached = Json::parse(profile->toStdString(), nullptr, false);
    QVERIFY(cached.is_object() && cached.contains("api_key"));
    m_apiKey = QString::fromStdString(cached["api_key"].get<std::string>());
    QVERIFY(!m_apiKey.isEmpty());
}

void JourneyTest::shellShowsItsPages()
{
    E2E_TRY_VERIFY(m_app->shown("bottomBar"));
    // The shell's first refresh: the profile and the silent sync.
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("get_profile").isEmpty(); }));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("history").isEmpty(); }));
    QVERIFY(m_app->shown("shellPage0"));
    picture("home");

    // The bottom bar changes the page; back returns to the home page.
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    QVERIFY(!m_app->shown("shellPage0"));
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));

    // Back on the plain home page asks before closing; STAY keeps the shell.
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("ExitConfirmDialog"));
    QVERIFY(m_app->showsText("Exit Application?"));
    QVERIFY(m_app->tap("stayButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    QCOMPARE(m_app->route(), QString("/home"));
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::opensACategoryThenAnOperator()
{
    QVERIFY(m_app->tap("categoryTile:Prepaid Mobile"));
    // The providers list opens inside page 0: the bottom bar stays.
    QVERIFY(waitUntil([&] { return m_app->shown("providerTile:Mobitel"); }));
    QVERIFY(m_app->shown("bottomBar"));
    QVERIFY(!m_run.office->requestsTo("providers").isEmpty());
    picture("providers");
    QVERIFY(m_app->tap("providerTile:Mobitel"));
    QVERIFY(waitUntil([&] { return m_app->shown("rechargeNumberField"); }));
    QVERIFY(m_app->showsText("MOBITEL"));
    // The shell stays drawn beneath while the form's page enters.
    QVERIFY(waitUntil([&] { return !m_app->shown("bottomBar"); }));
}

void JourneyTest::typesANumberAndAnAmount()
{
    QVERIFY(m_app->type("rechargeNumberField", "0712345678"));
    QVERIFY(m_app->type("rechargeAmountField", "150"));
    QCOMPARE(m_app->textOf("rechargeNumberField"), QString("0712345678"));
    QCOMPARE(m_app->textOf("rechargeAmountField"), QString("150"));
    picture("form");
}

void JourneyTest::proceedsThenPays()
{
    QVERIFY(m_app->tap("proceedButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeConfirmDialog"));
    QCOMPARE(m_app->textOf("confirmNumber"), QString("0712345678"));
    QVERIFY(m_app->textOf("confirmAmount").contains("150.00"));
    QVERIFY(m_run.office->requestsTo("recharge").isEmpty());
    picture("confirm");
    QVERIFY(m_app->tap("payNowButton"));
    QVERIFY(waitUntil([&] { return m_app->dialog() == "RechargeSuccessDialog"; }));
    QVERIFY(m_app->showsText("SUBMISSION SUCCESSFUL"));
    const QList<QByteArray> sent = m_run.office->requestsTo("recharge");
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().contains("POST") && sent.first().endsWith("-> 200"));
    // The form was cleared for the next one.
    QCOMPARE(m_app->textOf("rechargeNumberField"), QString());
    QVERIFY(m_app->tap("goToHomeButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
}

void JourneyTest::homeRowReachesItsFinalStatus()
{
    QVERIFY(waitUntil([&] { return m_app->shown("recentRow0"); }));
    QVERIFY2(m_app->showsText("0712345678", "recentRow0"), qPrintable(m_app->texts("recentRow0").join(" | ")));
    QVERIFY2(m_app->showsText("PROCESSING", "recentRow0") || m_app->showsText("SUCCESS", "recentRow0"),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
    QVERIFY2(waitUntil([&] { return m_app->showsText("SUCCESS", "recentRow0"); }, 30000),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
    // Tracked by polling the job until it was final.
    QVERIFY(!m_run.office->requestsTo("ai_handler").isEmpty());
    QCOMPARE(m_run.office->requestsTo("recharge").size(), 1);
    picture("home-after");
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::opensTheDetailAndPrints()
{
    QVERIFY(m_app->tap("recentRow0"));
    QVERIFY(waitUntil([&] { return m_app->dialog() == "RechargeDetailDialog"; }));
    QVERIFY(m_app->showsText("0712345678", "internalView"));
    picture("detail");
    QVERIFY(m_app->tap("customerButton"));
    QVERIFY(waitUntil([&] { return m_app->shown("customerView"); }));
    QVERIFY2(m_app->textOf("statusText").toUpper().contains("SUCCESS"), qPrintable(m_app->textOf("statusText")));
    QVERIFY(m_app->tap("printButton"));

    // One job: the printer's reset, then raster rows.
    QVERIFY(waitUntil([&] { return !m_printed.isEmpty() && m_printerJobs.first()
                                       && m_printerJobs.first()->state() == QAbstractSocket::UnconnectedState; }));
    QCOMPARE(m_printed.size(), 1);
    const QByteArray job = m_printed.first();
    QVERIFY(job.startsWith("\x1b\x40"));
    QVERIFY(job.contains(QByteArray("\x1d\x76\x30", 3)));
    // 80 mm paper: rows of 72 bytes.
    const qsizetype raster = job.indexOf(QByteArray("\x1d\x76\x30", 3));
    QCOMPARE(quint8(job.at(raster + 4)) + 256 * quint8(job.at(raster + 5)), 72);
    QVERIFY(!m_app->output().contains("falling back to spooler"));
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
}

// The printer takes the connection, then reads nothing: the app stays usable meanwhile.
void JourneyTest::printerThatStallsLeavesTheAppResponsive()
{
    m_printerStalls = true;
    const qsizetype jobs = m_printerJobs.size();
    QVERIFY(m_app->tap("recentRow0"));
    QVERIFY(waitUntil([&] { return m_app->dialog() == "RechargeDetailDialog"; }));
    QVERIFY(m_app->tap("customerButton"));
    QVERIFY(m_app->tap("printButton"));
    QVERIFY(waitUntil([&] { return m_printerJobs.size() == jobs + 1; }));
    QTest::qWait(1000);
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    QCOMPARE(m_app->route(), QString("/home"));
    m_printerStalls = false;
    for (const auto &job : m_printerJobs)
        if (job)
            job->abort();
}

void JourneyTest::secretsStayInTheKeychain()
{
    QVERIFY(!m_token.isEmpty());
    const QList<QByteArray> secrets{m_token.toUtf8(), m_run.credentials.password.toUtf8(), m_apiKey.toUtf8(),
                                    m_run.credentials.serverKey.toUtf8(), m_run.credentials.restApiKey.toUtf8()};
    for (const QByteArray &secret : secrets) {
        const QStringList files = m_app->filesContaining(secret);
        QVERIFY2(files.isEmpty(), qPrintable("a secret is written in " + files.join(", ")));
    }
    // The folders are the ones the app really uses: its preferences file is among them.
    QVERIFY(!m_app->filesContaining("last_seen_build_number").isEmpty());
}

void JourneyTest::signsOut()
{
    QVERIFY(m_app->tap("bottomBarItem3"));
    QVERIFY(m_app->tap("headerMenuButton"));
    QVERIFY(m_app->tap("drawerEntry:Logout"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
    E2E_TRY_VERIFY(!m_app->keychainValue("auth_token"));
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::consoleAndLogsHoldNoSecrets()
{
    m_app->stop();
    const QByteArray console = m_app->output();
    QVERIFY(!console.isEmpty());
    const QByteArray office = m_run.office->requestLog() + readFile(m_run.office->outputPath());
    QVERIFY(office.contains("endpoint=login"));
    const QList<QByteArray> secrets{m_token.toUtf8(), m_run.credentials.password.toUtf8(), m_apiKey.toUtf8(),
                                    m_run.credentials.serverKey.toUtf8(), m_run.credentials.restApiKey.toUtf8(),
                                    m_run.credentials.serverKey.toUtf8().toPercentEncoding()};
    for (const QByteArray &secret : secrets) {
        QVERIFY2(!console.contains(secret), "a secret is on the app's console");
        QVERIFY2(!office.contains(secret), "a secret is in the back office's log");
    }
}

QTEST_GUILESS_MAIN(JourneyTest)
#include "tst_journey.moc"
