// Faults on the recharge road, on the real executable: whatever the back office does while a
// recharge is sent, the form says what went wrong, keeps the number and the amount, stays
// usable, and the recharge goes out once.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

namespace {
const QString category = QStringLiteral("Prepaid Mobile");
const QString operatorName = QStringLiteral("Mobitel");
const QString number = QStringLiteral("0712345678");
const QString amount = QStringLiteral("100");
} // namespace

class RechargeFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void badReplyToRecharge_data();
    void badReplyToRecharge();
    void backOfficeStopsDuringSubmission();
    void maintenanceBeforePayNow();
    void badRepliesWhileTracking_data();
    void badRepliesWhileTracking();

private:
    std::unique_ptr<App> newApp(int requestLimitMs = 3000);
    bool signIn(App &app);
    bool openForm(App &app);
    // Fills the form, PROCEED, PAY NOW; true once the confirm dialog has closed.
    bool sendRecharge(App &app);
    void checkFormKept(App &app);

    QTemporaryDir m_dir;
    Credentials m_credentials = Credentials::random();
    std::unique_ptr<XDisplay> m_display;
    std::unique_ptr<Office> m_office;
    std::unique_ptr<App> m_app;
    int m_apps = 0;
};

void RechargeFaultsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dir.setAutoRemove(!qEnvironmentVariableIsSet("TOVIX_E2E_KEEP"));
    qInfo().noquote() << "run folder:" << m_dir.path();
    m_display = std::make_unique<XDisplay>(m_dir.path());
    QVERIFY2(m_display->start(), "Xvfb did not start");
    m_office = std::make_unique<Office>(m_dir.path() + "/office", m_credentials);
    QVERIFY2(m_office->start(), "the back office did not start");
}

void RechargeFaultsTest::init()
{
    m_office->clearFaults();
    m_office->setMaintenance(false);
    if (!m_office->isRunning()) {
        qWarning().noquote() << "the back office had stopped:\n" << m_office->output().right(2000);
        QVERIFY(m_office->start());
    }
}

void RechargeFaultsTest::cleanup()
{
    if (!m_app)
        return;
    if (QTest::currentTestFailed())
        qWarning().noquote() << "app console:\n" << m_app->output().right(3000)
                             << "\ntoasts:" << m_app->toasts().join(" | ") << "\nshown:" << m_app->texts().join(" | ");
    m_app->stop();
    m_app.reset();
}

std::unique_ptr<App> RechargeFaultsTest::newApp(int requestLimitMs)
{
    auto app = std::make_unique<App>(m_dir.path() + "/app" + QString::number(++m_apps), *m_office, m_credentials,
                                     m_display->name());
    app->env.insert("TOVIX_AUTOMATION_REQUEST_TIMEOUT_MS", QString::number(requestLimitMs));
    return app;
}

bool RechargeFaultsTest::signIn(App &app)
{
    return app.start() && waitUntil([&] { return app.route() == "/login"; }) && app.tap("switchModeLink")
        && app.type("usernameField", m_credentials.username) && app.type("passwordField", m_credentials.password)
        && app.tap("loginButton") && waitUntil([&] { return app.route() == "/home"; });
}

bool RechargeFaultsTest::openForm(App &app)
{
    return app.tap("categoryTile:" + category) && app.tap("providerTile:" + operatorName)
        && waitUntil([&] { return app.shown("rechargeNumberField"); });
}

bool RechargeFaultsTest::sendRecharge(App &app)
{
    return app.type("rechargeNumberField", number) && app.type("rechargeAmountField", amount)
        && app.tap("proceedButton") && app.tap("payNowButton")
        && waitUntil([&] { return app.dialog() != "RechargeConfirmDialog"; });
}

void RechargeFaultsTest::checkFormKept(App &app)
{
    QVERIFY(app.shown("rechargeNumberField"));
    QCOMPARE(app.textOf("rechargeNumberField"), number);
    QCOMPARE(app.textOf("rechargeAmountField"), amount);
    E2E_TRY_VERIFY(app.enabled("proceedButton"));
    QVERIFY(app.dialog() != "RechargeSuccessDialog");
    for (const QString &t : app.toasts() + app.texts())
        QVERIFY2(!t.contains("server_key=") && !t.contains("app_id="), qPrintable(t));
}

void RechargeFaultsTest::badReplyToRecharge_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("html") << "html" << "Format Error";
    QTest::newRow("truncated json") << "truncated" << "Format Error";
    QTest::newRow("reply that never ends") << "endless" << "Request timed out";
}

void RechargeFaultsTest::badReplyToRecharge()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    m_app = newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    m_office->setFaults({"recharge " + fault});
    const qsizetype before = m_office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    QVERIFY2(waitUntil([&] { return m_app->toasted(message); }, 10000), qPrintable(m_app->toasts().join(" | ")));
    checkFormKept(*m_app);
    QTest::qWait(1000);
    QCOMPARE(m_office->requestsTo("recharge").size(), before + 1);
}

// The back office dies while the recharge waits for its answer; when it is back, nothing is
// sent again by itself.
void RechargeFaultsTest::backOfficeStopsDuringSubmission()
{
    m_app = newApp(20000);
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    m_office->setFaults({"recharge hang"});
    const qsizetype before = m_office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    QVERIFY(waitUntil([&] { return m_office->requestsTo("recharge").size() == before + 1; }));
    QVERIFY(!m_app->enabled("proceedButton"));
    m_office->kill();
    QVERIFY2(waitUntil([&] { return m_app->toasted("Network error"); }, 10000),
             qPrintable(m_app->toasts().join(" | ")));
    checkFormKept(*m_app);

    m_office->clearFaults();
    QVERIFY(m_office->start());
    QTest::qWait(3000);
    QCOMPARE(m_office->requestsTo("recharge").size(), before + 1);
    QVERIFY(m_app->shown("rechargeNumberField"));
}

// Maintenance begins while the agent fills the form: PAY NOW diverts to the maintenance page,
// nothing is recharged, and the re-check brings the signed-in agent back to the shell.
void RechargeFaultsTest::maintenanceBeforePayNow()
{
    m_app = newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    QVERIFY(m_app->type("rechargeNumberField", number));
    QVERIFY(m_app->type("rechargeAmountField", amount));
    QVERIFY(m_app->tap("proceedButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeConfirmDialog"));
    m_office->setMaintenance(true);
    const QByteArray logBefore = m_office->requestLog();
    QVERIFY(m_app->tap("payNowButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/maintenance"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
    // The recharge reached the office only as the maintenance refusal.
    const QByteArray logAfter = m_office->requestLog().mid(logBefore.size());
    for (const QByteArray &line : logAfter.split('\n'))
        if (line.contains("endpoint=recharge"))
            QVERIFY2(line.endsWith("-> 403"), line.constData());

    m_office->setMaintenance(false);
    QVERIFY(m_app->tap("recheckButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
}

void RechargeFaultsTest::badRepliesWhileTracking_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("html") << "html";
    QTest::newRow("truncated json") << "truncated";
}

// The recharge is accepted, then the job polls and refreshes are answered badly: the home
// page stays usable, and once the replies are sound again the row shows its final status.
void RechargeFaultsTest::badRepliesWhileTracking()
{
    QFETCH(QString, fault);
    m_app = newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    QVERIFY(sendRecharge(*m_app));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeSuccessDialog"));
    m_office->setFaults({"ai_handler " + fault, "history " + fault, "get_profile " + fault});
    QVERIFY(m_app->tap("goToHomeButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
    QVERIFY(waitUntil([&] { return m_app->shown("recentRow0"); }));
    QTest::qWait(3000);
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));

    m_office->clearFaults();
    QVERIFY2(waitUntil([&] { return m_app->showsText("SUCCESS", "recentRow0"); }, 40000),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
}

QTEST_GUILESS_MAIN(RechargeFaultsTest)
#include "tst_recharge_faults.moc"
