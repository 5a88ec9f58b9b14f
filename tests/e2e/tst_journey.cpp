// The agent's whole road on the real executable, one step after the other in one app: sign-in,
// the dashboard, a recharge to its final status, its detail and receipt, a complaint on it,
// the funds, the history, the money pages, the assistant, the profile, the app settings (the
// printer found on loopback), the API page and sign-out. Each step is checked on what the window shows and on the back office's
// request log; then what the run left behind. With TOVIX_SCREENSHOT_DIR set, each step leaves
// its picture (journey-NN-<step>.png).
#include <QtTest>

#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include "e2e_harness.h"
#include "support/fake_discovery.h"
#include "support/waits.h"

using namespace E2e;

class JourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startsOnTheLoginPage();
    void signsInByPassword();
    void shellShowsItsPages();
    void opensACategoryThenAnOperator();
    void typesANumberAndAnAmount();
    void proceedsThenPays();
    void homeRowReachesItsFinalStatus();
    void opensTheDetailAndPrints();
    void printerThatStallsLeavesTheAppResponsive();
    void complaintOnThatRecharge();
    void fundRequestWithItsReceipt();
    void pendingRequestIsDeleted();
    void autoFundCodeIsCreatedThenCopied();
    void historyByDateAndSearch();
    void earningsSchemeAndStatement();
    void assistantAnswersAtOnceAndThroughAJob();
    void profileUsernameAndUpdateCheck();
    void settingsFromTheProfile();
    void settingsAnswersForBiometricsAndAutofill();
    void findsANetworkPrinterOnLoopback();
    void refusesAPortOutOfRange();
    void bluetoothWithoutBlueZReadsAsOff();
    void themeAndPullToRefresh();
    void apiPageShowsAndCopiesTheKey();
    void secretsStayInTheKeychain();
    void signsOut();
    void consoleAndLogsHoldNoSecrets();

private:
    // Each step runs alone (`tst_journey stepName`) or after any other: it first brings the
    // app to where it starts. `step` runs an earlier step now; `once` runs a step whose work
    // stays done (a payment, a fund request) unless it already ran.
    bool step(const char *name);
    bool once(const char *name);
    bool signedIn(); // the app up and signed in, by password from the sign-in page
    bool signedOut();
    bool atHome() { return signedIn() && Run::backHome(*m_app); }
    bool atSettings();
    // The network printer in the settings is the suite's on loopback, on 80 mm paper (a later
    // step may have chosen another, a sign-out forgets them).
    bool printsToTheTestPrinter();
    QSet<QByteArray> m_done;
    qsizetype m_rechargesSent = 0;
    // With TOVIX_SCREENSHOT_DIR set, the window as the agent sees it at this step; once the
    // step's toasts have gone, when it has some.
    void picture(const QString &name, bool afterToasts = false);
    // Opens the date box's picker and picks the first of this month.
    bool pickFirstOfMonth(const QString &box);
    QString preferencesPath() const { return m_run.dir.path() + "/app/preferences.conf"; }
    QString preference(const QString &key) const
    {
        return QSettings(preferencesPath(), QSettings::IniFormat).value(key).toString();
    }

    Run m_run;
    std::unique_ptr<App> m_app;
    // The thermal printer on loopback the app prints to: every connection's bytes; while
    // m_printerStalls is set, connections are taken and never read.
    QTcpServer m_printer;
    QList<QPointer<QTcpSocket>> m_printerJobs;
    QList<QByteArray> m_printed;
    bool m_printerStalls = false;
    // Two more printers the settings page finds, on loopback addresses of their own.
    LoopbackListeners m_foundPrinters;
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
    const QString preferences = preferencesPath();
    QVERIFY(writeFile(preferences, QStringLiteral("[General]\nprinter_connection_type=direct_network\n"
                                                  "printer_paper_size=80mm\nprinter_ip_address=127.0.0.1\n"
                                                  "printer_port=%1\n").arg(m_printer.serverPort()).toUtf8()));
    m_app->env.insert("TOVIX_PREFERENCES_FILE", preferences);
    // No system bus for the app: BlueZ is out of reach whatever the machine has.
    m_app->env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_app->folder() + "/no-system-bus");
    // Off 127.0.0.0/24, where the back office and other servers listen on ports of their own.
    QVERIFY(m_foundPrinters.listen({"127.0.6.61", "127.0.6.142"}));
    QVERIFY2(m_app->start(), m_app->output().constData());
}

void JourneyTest::cleanupTestCase()
{
    if (m_app)
        m_app->stop();
    if (QTest::currentTestFailed() && m_app)
        qWarning().noquote() << "app console:\n" << m_app->output().right(4000);
}

void JourneyTest::init()
{
    // Each step runs once in a process: one that a step before needed has been run and passed
    // then, and its work (a payment, a fund request) is not made twice.
    if (m_done.contains(QTest::currentTestFunction()))
        QSKIP("passed already, as a step that a step before it stood on");
}

void JourneyTest::cleanup()
{
    if (!QTest::currentTestFailed())
        m_done.insert(QTest::currentTestFunction());
}

bool JourneyTest::step(const char *name)
{
    QMetaObject::invokeMethod(this, name, Qt::DirectConnection);
    if (QTest::currentTestFailed())
        return false;
    m_done.insert(name);
    return true;
}

bool JourneyTest::once(const char *name)
{
    return m_done.contains(name) || step(name);
}

bool JourneyTest::signedIn()
{
    // Started again after the step that stops it.
    if (!m_app->isRunning() && !m_app->start())
        return false;
    if (!waitUntil([&] { const QString route = m_app->route(); return !route.isEmpty() && route != "/"; }))
        return false;
    return m_app->route() != "/login" || step("signsInByPassword");
}

bool JourneyTest::signedOut()
{
    if (!m_app->isRunning() && !m_app->start())
        return false;
    if (!waitUntil([&] { const QString route = m_app->route(); return !route.isEmpty() && route != "/"; }))
        return false;
    return m_app->route() == "/login" || step("signsOut");
}

bool JourneyTest::atSettings()
{
    if (m_app->isRunning() && m_app->route() == "/settings" && m_app->dialog().isEmpty())
        return waitUntil([&] { return m_app->shown("appSettingsScreen"); });
    return step("settingsFromTheProfile");
}

bool JourneyTest::printsToTheTestPrinter()
{
    const QString port = QString::number(m_printer.serverPort());
    const auto pointed = [&] {
        return preference("printer_connection_type") == "direct_network"
            && preference("printer_ip_address") == "127.0.0.1" && preference("printer_port") == port
            && preference("printer_paper_size") == "80mm"
            && QStringList{"", "72"}.contains(preference("printer_width_bytes"));
    };
    if (pointed())
        return true;
    if (!atSettings())
        return false;
    if (preference("printer_paper_size") != "80mm" && !m_app->choose("paperSizeList", 1))
        return false;
    if (!QStringList{"", "72"}.contains(preference("printer_width_bytes")) && !m_app->choose("lineWidthList", 0))
        return false;
    if (!m_app->shown("printerPortField") && !m_app->choose("connectionMethodList", 1))
        return false;
    for (const auto &[field, value] : {std::pair{"printerAddressField", QStringLiteral("127.0.0.1")},
                                       std::pair{"printerPortField", port}}) {
        if (!m_app->press(field) || !m_app->key("End"))
            return false;
        for (int i = 0; i < 20; ++i)
            if (!m_app->key("Backspace"))
                return false;
        if (!m_app->type(field, value))
            return false;
    }
    return waitUntil(pointed) && Run::backHome(*m_app);
}

void JourneyTest::picture(const QString &name, bool afterToasts)
{
    if (afterToasts && qEnvironmentVariableIsSet("TOVIX_SCREENSHOT_DIR"))
        QTest::qWait(4000);
    QVERIFY(Run::picture(*m_app, "journey-" + name));
}

void JourneyTest::startsOnTheLoginPage()
{
    QVERIFY(signedOut());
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
    QVERIFY(signedOut());
    const qsizetype before = m_run.office->requestsTo("login").size();
    QVERIFY(m_app->tap("switchModeLink"));
    E2E_TRY_VERIFY(m_app->shown("passwordForm"));
    QCOMPARE(m_app->textOf("formTitle"), QString("Login with Password"));
    QVERIFY(m_app->type("usernameField", m_run.credentials.username));
    QVERIFY(m_app->type("passwordField", m_run.credentials.password));
    QCOMPARE(m_app->textOf("usernameField"), m_run.credentials.username);
    picture("01-sign-in");
    QVERIFY(m_app->tap("loginButton"));

    QVERIFY2(waitUntil([&] { return m_app->route() == "/home"; }), qPrintable(m_app->toasts().join(" | ")));
    const QList<QByteArray> logins = m_run.office->requestsTo("login");
    QCOMPARE(logins.size(), before + 1);
    QVERIFY(logins.last().contains("POST"));
    QVERIFY(logins.last().endsWith("-> 200"));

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
    QVERIFY(atHome());
    E2E_TRY_VERIFY(m_app->shown("bottomBar"));
    // The shell's first refresh: the profile and the silent sync.
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("get_profile").isEmpty(); }));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("history").isEmpty(); }));
    QVERIFY(m_app->shown("shellPage0"));
    E2E_TRY_VERIFY(m_app->shown("categoryTile:Prepaid Mobile"));
    picture("02-dashboard");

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
    QVERIFY(atHome());
    QVERIFY(m_app->tap("categoryTile:Prepaid Mobile"));
    // The providers list opens inside page 0: the bottom bar stays.
    QVERIFY(waitUntil([&] { return m_app->shown("providerTile:Mobitel"); }));
    QVERIFY(m_app->shown("bottomBar"));
    QVERIFY(!m_run.office->requestsTo("providers").isEmpty());
    picture("03-providers");
    QVERIFY(m_app->tap("providerTile:Mobitel"));
    QVERIFY(waitUntil([&] { return m_app->shown("rechargeNumberField"); }));
    QVERIFY(m_app->showsText("MOBITEL"));
    // The shell stays drawn beneath while the form's page enters.
    QVERIFY(waitUntil([&] { return !m_app->shown("bottomBar"); }));
}

void JourneyTest::typesANumberAndAnAmount()
{
    if (!m_app->isRunning() || !m_app->dialog().isEmpty() || !m_app->shown("rechargeNumberField"))
        QVERIFY(step("opensACategoryThenAnOperator"));
    QVERIFY(m_app->type("rechargeNumberField", "0712345678"));
    QVERIFY(m_app->type("rechargeAmountField", "150"));
    QCOMPARE(m_app->textOf("rechargeNumberField"), QString("0712345678"));
    QCOMPARE(m_app->textOf("rechargeAmountField"), QString("150"));
    picture("03-recharge-form");
}

void JourneyTest::proceedsThenPays()
{
    if (!m_app->isRunning() || !m_app->dialog().isEmpty() || m_app->textOf("rechargeNumberField") != "0712345678"
        || m_app->textOf("rechargeAmountField") != "150")
        QVERIFY(step("typesANumberAndAnAmount"));
    const qsizetype recharges = m_run.office->requestsTo("recharge").size();
    QVERIFY(m_app->tap("proceedButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeConfirmDialog"));
    QCOMPARE(m_app->textOf("confirmNumber"), QString("0712345678"));
    QVERIFY(m_app->textOf("confirmAmount").contains("150.00"));
    QCOMPARE(m_run.office->requestsTo("recharge").size(), recharges);
    picture("03-recharge-confirm");
    QVERIFY(m_app->tap("payNowButton"));
    QVERIFY(waitUntil([&] { return m_app->dialog() == "RechargeSuccessDialog"; }));
    QVERIFY(m_app->showsText("SUBMISSION SUCCESSFUL"));
    const QList<QByteArray> sent = m_run.office->requestsTo("recharge");
    QCOMPARE(sent.size(), recharges + 1);
    QVERIFY(sent.last().contains("POST") && sent.last().endsWith("-> 200"));
    m_rechargesSent = sent.size();
    // The form was cleared for the next one.
    QCOMPARE(m_app->textOf("rechargeNumberField"), QString());
    QVERIFY(m_app->tap("goToHomeButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
}

void JourneyTest::homeRowReachesItsFinalStatus()
{
    QVERIFY(once("proceedsThenPays") && atHome());
    // A history reply asked for before the payment may still come and hold the list without it
    // for a moment; the next refresh brings it back on top.
    QVERIFY2(waitUntil([&] { return m_app->showsText("0712345678", "recentRow0"); }),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
    QVERIFY2(m_app->showsText("PROCESSING", "recentRow0") || m_app->showsText("SUCCESS", "recentRow0"),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
    QVERIFY2(waitUntil([&] { return m_app->showsText("SUCCESS", "recentRow0"); }, 30000),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
    // Tracked by polling the job until it was final.
    QVERIFY(!m_run.office->requestsTo("ai_handler").isEmpty());
    QCOMPARE(m_run.office->requestsTo("recharge").size(), m_rechargesSent);
    picture("03-recharge-final");
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::opensTheDetailAndPrints()
{
    QVERIFY(once("homeRowReachesItsFinalStatus") && printsToTheTestPrinter() && atHome());
    // The row on top may still change for a moment (a history reply asked for before the
    // payment): it is tapped once it shows the paid number, and the detail is read once drawn.
    QVERIFY(waitUntil([&] {
        return m_app->showsText("0712345678", "recentRow0") && m_app->showsText("SUCCESS", "recentRow0");
    }));
    QVERIFY(m_app->tap("recentRow0"));
    QVERIFY(waitUntil([&] { return m_app->dialog() == "RechargeDetailDialog"; }));
    QVERIFY2(waitUntil([&] { return m_app->showsText("0712345678", "internalView"); }),
             qPrintable(m_app->texts("internalView").join(" | ")));
    picture("04-detail");
    QVERIFY(m_app->tap("customerButton"));
    QVERIFY(waitUntil([&] { return m_app->shown("customerView"); }));
    QVERIFY2(waitUntil([&] { return m_app->textOf("statusText").toUpper().contains("SUCCESS"); }),
             qPrintable(m_app->textOf("statusText")));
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
    QVERIFY(once("homeRowReachesItsFinalStatus") && printsToTheTestPrinter() && atHome());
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

// COMPLAINT in the recharge's detail opens its chat; a message goes out and support answers.
void JourneyTest::complaintOnThatRecharge()
{
    QVERIFY(once("homeRowReachesItsFinalStatus") && atHome());
    QVERIFY(waitUntil([&] { return m_app->showsText("0712345678", "recentRow0"); }));
    QVERIFY(m_app->tap("recentRow0"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeDetailDialog"));
    E2E_TRY_VERIFY(m_app->showsText("0712345678", "internalView"));
    const qsizetype created = m_run.office->requestsTo("create_complaint").size();
    QVERIFY(m_app->tap("complaintButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("create_complaint").size() == created + 1; }));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    E2E_TRY_VERIFY(m_app->shown("shellPage12"));
    E2E_TRY_COMPARE(m_app->textOf("chatTitle"), QString("0712345678"));
    QVERIFY(m_app->textOf("chatRechargeLine").startsWith("Recharge of Rs. 150"));
    E2E_TRY_VERIFY(m_app->showsText("Hello! We received your complaint", "chatMessages"));

    const qsizetype sent = m_run.office->requestsTo("send_complaint_message").size();
    QVERIFY(m_app->type("chatMessageField", "The customer has not received the top-up"));
    QVERIFY(m_app->tap("chatSendButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("send_complaint_message").size() == sent + 1; }));
    E2E_TRY_VERIFY(m_app->showsText("The customer has not received the top-up", "chatMessages"));
    QCOMPARE(m_app->textOf("chatMessageField"), QString());
    // Support answers by the chat's next poll.
    E2E_TRY_VERIFY(m_app->showsText("Thank you. We are checking this with the operator and will update you shortly.",
                                    "chatMessages"));
    picture("05-complaint-chat");

    // A complaint with a message stays when the chat is left.
    const qsizetype deleted = m_run.office->requestsTo("delete_complaint").size();
    QVERIFY(m_app->tap("chatBack"));
    E2E_TRY_VERIFY(m_app->shown("shellPage11"));
    E2E_TRY_VERIFY(m_app->showsText("0712345678", "shellPage11"));
    QTest::qWait(500);
    QCOMPARE(m_run.office->requestsTo("delete_complaint").size(), deleted);
    QVERIFY(m_app->tap("complaintListBack"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    m_run.checkNoCredentialsShown(*m_app);
}

// The home page's ADD FUNDS pill: a bank transfer with its receipt picture, confirmed, then
// at the head of the recent requests, pending, with its thumbnail.
void JourneyTest::fundRequestWithItsReceipt()
{
    QVERIFY(atHome());
    QVERIFY(m_app->tap("addFundsPill"));
    E2E_TRY_VERIFY(m_app->shown("shellPage9"));
    E2E_TRY_VERIFY(m_app->shown("fundCard:316"));
    E2E_TRY_VERIFY(m_app->showsText("REF: #314", "shellPage9"));
    QVERIFY(!m_app->shown("fundCard:310")); // the seventh request

    QVERIFY(m_app->type("depositAmountField", "2500"));
    QVERIFY(m_app->tap("methodDropdown"));
    QVERIFY(m_app->tap("methodOption:Bank Transfer"));
    E2E_TRY_VERIFY(m_app->shown("receiptBox"));
    E2E_TRY_VERIFY(m_app->showsText("Bank of Ceylon", "bankDropdown"));

    const QString slip = m_run.dir.filePath("deposit-slip.jpg");
    QImage image(320, 420, QImage::Format_RGB32);
    image.fill(QColor("#fffdf7"));
    QVERIFY(image.save(slip, "JPEG", 70));
    QVERIFY(m_app->queuePicture(slip));
    QVERIFY(m_app->tap("receiptBox"));
    E2E_TRY_VERIFY(m_app->shown("receiptPreview"));

    const qsizetype before = m_run.office->requestsHolding("fund_request", "-> 200");
    QVERIFY(m_app->tap("submitRequestButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("FundRequestConfirmDialog"));
    QCOMPARE(m_app->textOf("confirmDepositAmount"), QString("2,500.00"));
    QCOMPARE(m_app->textOf("confirmBank"), QString("Bank of Ceylon"));
    QCOMPARE(m_run.office->requestsHolding("fund_request", "-> 200"), before);
    picture("06-fund-confirm");
    QVERIFY(m_app->tap("confirmDepositButton"));
    E2E_TRY_VERIFY(m_app->toasted("Fund request submitted successfully!"));
    QCOMPARE(m_run.office->requestsHolding("fund_request", "-> 200"), before + 1);
    E2E_TRY_COMPARE(m_app->textOf("depositAmountField"), QString());

    E2E_TRY_VERIFY(m_app->shown("fundCard:317"));
    E2E_TRY_VERIFY(m_app->shown("fundThumbnail:317"));
    QVERIFY(m_app->showsText("Rs. 2,500.00", "fundCard:317"));
    QVERIFY(m_app->showsText("PENDING", "fundCard:317"));
    picture("06-fund-requests");
    QVERIFY(m_app->tap("fundThumbnail:317"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("FundReceiptDialog"));
    QVERIFY(m_app->tap("receiptCloseButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
}

void JourneyTest::pendingRequestIsDeleted()
{
    QVERIFY(once("fundRequestWithItsReceipt"));
    if (!m_app->isRunning() || m_app->route() != "/home" || !m_app->dialog().isEmpty() || !m_app->shown("shellPage9")) {
        QVERIFY(atHome());
        QVERIFY(m_app->tap("addFundsPill"));
        E2E_TRY_VERIFY(m_app->shown("shellPage9"));
    }
    QVERIFY(m_app->press("fundDelete:317"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("FundDeleteDialog"));
    QVERIFY(m_app->showsText("Are you sure you want to delete this pending request?"));
    QVERIFY(m_app->tap("deleteYesButton"));
    E2E_TRY_VERIFY(m_app->toasted("Deleted successfully"));
    E2E_TRY_VERIFY(!m_app->shown("fundCard:317"));
    QCOMPARE(m_run.office->requestsHolding("fund_request", "action=delete"), 1);
    QVERIFY(m_run.office->requestsTo("fund_request").last().endsWith("-> 200"));
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::autoFundCodeIsCreatedThenCopied()
{
    QVERIFY(atHome());
    QVERIFY(m_app->tap("bottomBarItem1"));
    E2E_TRY_VERIFY(m_app->shown("shellPage1"));
    // The page asks for a code by itself while none is known: the office may make it before
    // the create card is tapped, or while it is. The card is tapped once, and only while it
    // takes taps (it fades out as the code comes); either road ends on the code.
    bool created = false;
    QVERIFY(waitUntil([&] {
        if (m_app->shown("autoFundCode"))
            return true;
        if (!created && m_app->shown("createCodeButton") && m_app->enabled("createCodeButton"))
            created = m_app->call({{"cmd", "click"}, {"name", "createCodeButton"}}).value("ok", false);
        return false;
    }));
    QVERIFY(!m_run.office->requestsTo("generate_autofund").isEmpty());
    const QString code = m_app->textOf("autoFundCode");
    QVERIFY2(code.startsWith("TVX"), qPrintable(code));
    QVERIFY(m_app->tap("copyCodeButton"));
    E2E_TRY_VERIFY(m_app->toasted("Code copied to clipboard!"));
    QCOMPARE(m_app->clipboard(), code);
    picture("07-auto-fund-code");
}

namespace {
// The first of this month as the date boxes show it.
QString firstOfMonthText()
{
    const QDate today = QDate::currentDate();
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDate(today.year(), today.month(), 1), "dd MMM yyyy");
}
} // namespace

// The picker starts on today: the first of this month is in view.
bool JourneyTest::pickFirstOfMonth(const QString &box)
{
    return m_app->tap(box) && waitUntil([&] { return m_app->dialog() == "DatePickerDialog"; })
        && m_app->tap("datePickerDay1") && m_app->tap("datePickerOk")
        && waitUntil([&] { return m_app->dialog().isEmpty(); });
}

// From the first of this month, searched for the journey's number.
void JourneyTest::historyByDateAndSearch()
{
    QVERIFY(once("homeRowReachesItsFinalStatus") && atHome());
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    E2E_TRY_VERIFY(m_app->shown("historyRechargeRow0"));
    QVERIFY(pickFirstOfMonth("historyFromDateBox"));
    E2E_TRY_COMPARE(m_app->textOf("historyFromDateText"), firstOfMonthText());

    // The filter works as the agent types; SEARCH asks the office for both lists.
    QVERIFY(m_app->type("historySearchField", "0712345678"));
    E2E_TRY_VERIFY(!m_app->showsText("PENDING", "historyRechargeList"));
    const qsizetype before = m_run.office->requestsTo("history").size();
    QVERIFY(m_app->tap("historySearchButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("history").size() >= before + 2; }));
    E2E_TRY_VERIFY(m_app->showsText("0712345678", "historyRechargeRow0"));
    QVERIFY(m_app->showsText("SUCCESS", "historyRechargeRow0"));
    picture("08-history");
    // Cleared again for the pages after.
    for (int i = 0; i < 10; ++i)
        QVERIFY(m_app->key("Backspace"));
    E2E_TRY_COMPARE(m_app->textOf("historySearchField"), QString());
}

// Earnings for a range of days, the commission scheme and the statement, from the drawer.
void JourneyTest::earningsSchemeAndStatement()
{
    QVERIFY(once("homeRowReachesItsFinalStatus") && atHome());
    QVERIFY(m_app->openFromDrawer("My Earnings", "shellPage6"));
    E2E_TRY_VERIFY(m_app->shown("earningsTotal"));
    for (const char *box : {"earningsFrom", "earningsTo"})
        QVERIFY(pickFirstOfMonth(box));
    const QString first = firstOfMonthText();
    E2E_TRY_COMPARE(m_app->textOf("earningsFromText"), first);
    E2E_TRY_COMPARE(m_app->textOf("earningsToText"), first);
    const qsizetype before = m_run.office->requestsTo("earnings").size();
    QVERIFY(m_app->tap("earningsSearchButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("earnings").size() > before; }));
    E2E_TRY_VERIFY(m_app->shown("earningsRow0") || m_app->shown("earningsRowsEmpty"));
    E2E_TRY_VERIFY(m_app->textOf("earningsTotal").startsWith("Rs. "));
    picture("09-earnings");

    QVERIFY(m_app->openFromDrawer("Scheme", "shellPage5"));
    E2E_TRY_VERIFY(m_app->shown("commissionCard0"));
    E2E_TRY_VERIFY(m_app->showsText("PREPAID MOBILE", "commissionList"));
    QVERIFY(!m_run.office->requestsTo("commissions").isEmpty());
    picture("09-commission-scheme");

    QVERIFY(m_app->openFromDrawer("Transaction History", "shellPage7"));
    E2E_TRY_VERIFY(m_app->shown("statementCard0"));
    // The journey's recharge heads the statement.
    E2E_TRY_VERIFY(m_app->showsText("RECHARGE", "statementCard0"));
    QVERIFY(m_app->showsText("Ref: JOB-", "statementCard0"));
    QVERIFY(!m_run.office->requestsTo("transactions").isEmpty());
    picture("09-statement");
}

// A question answered in the reply, then one the assistant answers through a queued job.
void JourneyTest::assistantAnswersAtOnceAndThroughAJob()
{
    QVERIFY(once("homeRowReachesItsFinalStatus") && atHome());
    QVERIFY(m_app->openFromDrawer("AI Assistant", "shellPage8"));
    E2E_TRY_VERIFY(m_app->showsText("How do I top up my balance?", "chatList"));
    QVERIFY(m_app->type("chatInput", "What is my balance?"));
    QVERIFY(m_app->key("Return"));
    E2E_TRY_VERIFY(m_app->showsText("Your current balance is Rs. <b>", "chatList"));
    QCOMPARE(m_app->textOf("chatInput"), QString());
    QCOMPARE(m_run.office->requestsHolding("ai_handler", "POST "), 1);

    const int polls = m_run.office->requestsHolding("ai_handler", "GET ");
    QVERIFY(m_app->type("chatInput", "What is the status of my last recharge?"));
    QVERIFY(m_app->tap("chatSendButton"));
    E2E_TRY_VERIFY(m_app->showsText("Your last recharge of Rs. 150.00 to 0712345678", "chatList"));
    QVERIFY(m_app->showsText("<b>SUCCESS</b>", "chatList"));
    QCOMPARE(m_run.office->requestsHolding("ai_handler", "POST "), 2);
    // Answered through the job's polls.
    QVERIFY(m_run.office->requestsHolding("ai_handler", "GET ") > polls);
    E2E_TRY_VERIFY(!m_app->shown("typingLine"));
    picture("10-assistant");
}

void JourneyTest::profileUsernameAndUpdateCheck()
{
    QVERIFY(atHome());
    QVERIFY(m_app->tap("bottomBarItem4"));
    E2E_TRY_VERIFY(m_app->shown("shellPage4"));
    E2E_TRY_VERIFY(m_app->showsText("Perera Communication", "profileScroll"));
    QVERIFY(m_app->press("usernameRow"));
    E2E_TRY_VERIFY(m_app->shown("usernameDialog"));
    QCOMPARE(m_app->textOf("newUsernameField"), QString("demo"));
    QVERIFY(m_app->type("newUsernameField", ".lk"));
    QVERIFY(m_app->tap("usernameSaveButton"));
    E2E_TRY_VERIFY(!m_app->shown("usernameDialog"));
    E2E_TRY_VERIFY(m_app->showsText("demo.lk", "usernameRow"));
    QCOMPARE(m_run.office->requestsHolding("update_profile", "-> 200"), 1);

    const qsizetype checks = m_run.office->requestsTo("check_update").size();
    QVERIFY(m_app->press("checkForUpdateRow"));
    E2E_TRY_VERIFY(m_app->toasted("You are already using the latest version"));
    QCOMPARE(m_run.office->requestsTo("check_update").size(), checks + 1);
    picture("11-profile");
}

void JourneyTest::settingsFromTheProfile()
{
    if (!m_app->isRunning() || m_app->route() != "/home" || !m_app->dialog().isEmpty() || !m_app->shown("shellPage4")) {
        QVERIFY(atHome());
        QVERIFY(m_app->tap("bottomBarItem4"));
        E2E_TRY_VERIFY(m_app->shown("shellPage4"));
    }
    QVERIFY(m_app->press("appSettingsRow"));
    E2E_TRY_VERIFY(m_app->shown("appSettingsScreen"));
    QCOMPARE(m_app->route(), QString("/settings"));
    QVERIFY(m_app->showsText("APP SETTINGS"));
    QVERIFY(m_app->showsText("SECURITY & BIOMETRICS"));
    QVERIFY(m_app->showsText("PRINTER CONFIGURATION"));
    E2E_TRY_VERIFY(m_app->find("settingsFooter").value("text", std::string()) == "Tovix Secure App Settings v4.0");
    picture("12-settings");
}

void JourneyTest::settingsAnswersForBiometricsAndAutofill()
{
    QVERIFY(atSettings());
    // OTP autofill is on by default, and the desktop cannot tell about notification access.
    E2E_TRY_VERIFY(m_app->shown("notificationWarningRow"));
    QVERIFY(m_app->find("otpSwitch").value("checked", false));
    QVERIFY(m_app->press("otpSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Auto OTP Autofill disabled."));
    E2E_TRY_VERIFY(!m_app->find("otpSwitch").value("checked", true));
    QVERIFY(m_app->press("otpSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Could not change notification settings: notification access is not available"));
    QVERIFY(!m_app->find("otpSwitch").value("checked", true));
    QCOMPARE(preference("otp_detection_enabled"), QString("false"));

    QVERIFY(m_app->press("biometricSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Local authentication/biometrics not supported on this device."));
    QVERIFY(!m_app->find("biometricSwitch").value("checked", true));
    QCOMPARE(m_app->dialog(), QString());
}

void JourneyTest::findsANetworkPrinterOnLoopback()
{
    QVERIFY(atSettings());
    if (!m_app->shown("printerPortField"))
        QVERIFY(m_app->choose("connectionMethodList", 1));
    // The network printer the receipt went to; through the system's printing, then back.
    E2E_TRY_VERIFY(m_app->shown("printerBlock"));
    QVERIFY(m_app->choose("connectionMethodList", 0));
    E2E_TRY_VERIFY(!m_app->shown("printerBlock"));
    QCOMPARE(preference("printer_connection_type"), QString("spooler"));
    QVERIFY(m_app->choose("connectionMethodList", 1));
    E2E_TRY_VERIFY(m_app->toasted("Connection method updated"));
    E2E_TRY_VERIFY(m_app->shown("printerBlock"));
    E2E_TRY_VERIFY(m_app->showsText("Wi-Fi / Network Printer"));
    QCOMPARE(preference("printer_connection_type"), QString("direct_network"));

    // The sweep sees one interface on loopback and probes the listeners' port.
    const Json set = m_app->call({{"cmd", "discovery"}, {"addresses", {"127.0.6.23"}}, {"port", m_foundPrinters.port()}});
    QVERIFY2(set.value("ok", false), set.dump().c_str());
    QVERIFY(!m_app->call({{"cmd", "discovery"}, {"addresses", {"192.168.1.23"}}}).value("ok", true));
    QVERIFY(m_app->press("printerScanButton"));
    E2E_TRY_VERIFY(m_app->toasted("Found 2 network printer(s)!"));
    E2E_TRY_VERIFY(m_app->shown("foundPrinter1"));
    QTRY_COMPARE(m_foundPrinters.accepted(), 2);
    picture("12-settings-found", true);

    QVERIFY(m_app->press("foundPrinter0"));
    E2E_TRY_VERIFY(m_app->toasted("Selected: Network Printer (127.0.6."));
    E2E_TRY_VERIFY(m_app->shown("foundPrinterCheck"));
    const QString address = m_app->textOf("printerAddressField");
    QVERIFY(address == "127.0.6.61" || address == "127.0.6.142");
    QCOMPARE(m_app->textOf("printerPortField"), QString::number(m_foundPrinters.port()));
    QCOMPARE(preference("printer_ip_address"), address);
    QCOMPARE(preference("printer_port"), QString::number(m_foundPrinters.port()));
}

void JourneyTest::refusesAPortOutOfRange()
{
    QVERIFY(atSettings());
    if (!m_app->shown("printerPortField"))
        QVERIFY(m_app->choose("connectionMethodList", 1));
    E2E_TRY_VERIFY(m_app->shown("printerPortField"));
    QVERIFY(m_app->press("printerPortField"));
    for (int i = 0; i < 6; ++i)
        QVERIFY(m_app->key("Backspace"));
    QVERIFY(m_app->type("printerPortField", "70000"));
    E2E_TRY_VERIFY(m_app->toasted("Invalid printer port: 70000"));
    QCOMPARE(m_app->textOf("printerPortField"), QString("70000"));
    // The last port that fits stays stored; nothing wrapped to 4464.
    QCOMPARE(preference("printer_port"), QString("7000"));
}

void JourneyTest::bluetoothWithoutBlueZReadsAsOff()
{
    QVERIFY(atSettings());
    QVERIFY(m_app->choose("connectionMethodList", 2));
    E2E_TRY_VERIFY(m_app->showsText("Bluetooth Printer"));
    QVERIFY(!m_app->shown("foundPrinters"));
    QVERIFY(!m_app->shown("printerPortField"));
    QVERIFY(m_app->showsText("Printer MAC Address"));
    QVERIFY(m_app->press("printerScanButton"));
    E2E_TRY_VERIFY(m_app->toasted("Bluetooth is disabled. Please turn on Bluetooth."));
    E2E_TRY_VERIFY(m_app->shown("printerScanButton"));
    picture("12-settings-bluetooth", true);
}

void JourneyTest::themeAndPullToRefresh()
{
    QVERIFY(atSettings());
    QVERIFY(!m_app->find("darkThemeSwitch").value("checked", true));
    QVERIFY(m_app->press("darkThemeSwitch"));
    E2E_TRY_VERIFY(m_app->find("darkThemeSwitch").value("checked", false));
    QCOMPARE(preference("app_theme_mode"), QString("dark"));
    picture("12-settings-dark", true);
    QVERIFY(m_app->press("darkThemeSwitch"));
    E2E_TRY_VERIFY(!m_app->find("darkThemeSwitch").value("checked", true));

    QVERIFY(m_app->press("pullToRefreshSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Pull-to-refresh forcefully enabled!"));
    E2E_TRY_VERIFY(m_app->find("pullToRefreshSwitch").value("checked", false));
    QCOMPARE(preference("pull_to_refresh_enabled"), QString("true"));
}

void JourneyTest::apiPageShowsAndCopiesTheKey()
{
    QVERIFY(atSettings());
    QVERIFY(m_app->tap("headerBackButton"));
    E2E_TRY_COMPARE(m_app->route(), QString("/home"));
    QVERIFY(m_app->openFromDrawer("API Settings", "apiSettingsScreen"));
    QCOMPARE(m_app->textOf("apiStatusText"), QString("ENABLED"));
    QCOMPARE(m_app->textOf("apiKeyText"), QString(32, QChar(0x2022)));
    QCOMPARE(m_app->textOf("apiIpText"), QString("127.0.0.1"));
    picture("13-api", true);

    QVERIFY(!m_apiKey.isEmpty());
    QVERIFY(m_app->tap("apiKeyCopy"));
    E2E_TRY_VERIFY(m_app->toasted("API Key copied to clipboard"));
    QCOMPARE(m_app->clipboard(), m_apiKey);
    QCOMPARE(m_app->textOf("apiKeyText"), QString(32, QChar(0x2022)));
    QVERIFY(m_app->tap("apiKeyEye"));
    E2E_TRY_COMPARE(m_app->textOf("apiKeyText"), m_apiKey);
    QVERIFY(m_app->tap("apiKeyEye"));
    E2E_TRY_COMPARE(m_app->textOf("apiKeyText"), QString(32, QChar(0x2022)));

    QVERIFY(m_app->tap("apiDocsButton"));
    E2E_TRY_VERIFY(m_app->launched().contains(m_run.office->baseUrl() + "/api-docs"));
    m_run.checkNoCredentialsShown(*m_app);
}

void JourneyTest::secretsStayInTheKeychain()
{
    // A sign-out empties the preferences of the run's values until the next start.
    if (preference("last_seen_build_number").isEmpty())
        m_app->stop();
    QVERIFY(signedIn());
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
    QVERIFY(atHome());
    QVERIFY(m_app->tap("bottomBarItem3"));
    QVERIFY(m_app->tap("headerMenuButton"));
    QVERIFY(m_app->tap("drawerEntry:Logout"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
    E2E_TRY_VERIFY(!m_app->keychainValue("auth_token"));
    E2E_TRY_VERIFY(m_app->shown("otpForm"));
    picture("14-signed-out");
    m_run.checkNoCredentialsShown(*m_app);
    // The token went with the sign-out, not with a keyring that failed.
    QTest::qWait(500);
    QVERIFY2(!m_app->toasted("Secure storage stopped answering"), qPrintable(m_app->toasts().join(" | ")));
}

void JourneyTest::consoleAndLogsHoldNoSecrets()
{
    QVERIFY(signedIn());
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
