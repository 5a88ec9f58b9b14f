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
    bool signIn(App &app);
    bool openForm(App &app);
    // Fills the form, PROCEED, PAY NOW; true once the confirm dialog has closed.
    bool sendRecharge(App &app);
    void checkFormKept(App &app);

    Run m_run;
    std::unique_ptr<App> m_app;
};

void RechargeFaultsTest::initTestCase()
{
    const QString failure = m_run.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void RechargeFaultsTest::init()
{
    QVERIFY(m_run.resetOffice());
}

void RechargeFaultsTest::cleanup()
{
    Run::endApp(m_app);
}

bool RechargeFaultsTest::signIn(App &app)
{
    return app.start() && m_run.signIn(app);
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
    m_run.checkNoCredentialsShown(app);
}

void RechargeFaultsTest::badReplyToRecharge_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("html") << "html" << "Format Error";
    QTest::newRow("truncated json") << "truncated" << "Format Error";
    // The body passes the client's size limit long before the deadline.
    QTest::newRow("reply that never ends") << "endless" << "Reply too large";
}

void RechargeFaultsTest::badReplyToRecharge()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    m_app = m_run.newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    m_run.office->setFaults({"recharge " + fault});
    const qsizetype before = m_run.office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    QVERIFY2(waitUntil([&] { return m_app->toasted(message); }, 10000), qPrintable(m_app->toasts().join(" | ")));
    checkFormKept(*m_app);
    QTest::qWait(1000);
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);
}

// The back office dies while the recharge waits for its answer; when it is back, nothing is
// sent again by itself.
void RechargeFaultsTest::backOfficeStopsDuringSubmission()
{
    m_app = m_run.newApp(20000);
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    m_run.office->setFaults({"recharge hang"});
    const qsizetype before = m_run.office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("recharge").size() == before + 1; }));
    QVERIFY(!m_app->enabled("proceedButton"));
    m_run.office->kill();
    QVERIFY2(waitUntil([&] { return m_app->toasted("Network error"); }, 10000),
             qPrintable(m_app->toasts().join(" | ")));
    checkFormKept(*m_app);

    m_run.office->clearFaults();
    QVERIFY(m_run.office->start());
    QTest::qWait(3000);
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);
    QVERIFY(m_app->shown("rechargeNumberField"));
}

// Maintenance begins while the agent fills the form: PAY NOW diverts to the maintenance page,
// nothing is recharged, and the re-check brings the signed-in agent back to the shell.
void RechargeFaultsTest::maintenanceBeforePayNow()
{
    m_app = m_run.newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    QVERIFY(m_app->type("rechargeNumberField", number));
    QVERIFY(m_app->type("rechargeAmountField", amount));
    QVERIFY(m_app->tap("proceedButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeConfirmDialog"));
    m_run.office->setMaintenance(true);
    const QByteArray logBefore = m_run.office->requestLog();
    QVERIFY(m_app->tap("payNowButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/maintenance"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
    // The recharge reached the office only as the maintenance refusal.
    const QByteArray logAfter = m_run.office->requestLog().mid(logBefore.size());
    for (const QByteArray &line : logAfter.split('\n'))
        if (line.contains("endpoint=recharge"))
            QVERIFY2(line.endsWith("-> 403"), line.constData());

    m_run.office->setMaintenance(false);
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
    m_app = m_run.newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    QVERIFY(sendRecharge(*m_app));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeSuccessDialog"));
    m_run.office->setFaults({"ai_handler " + fault, "history " + fault, "get_profile " + fault});
    QVERIFY(m_app->tap("goToHomeButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/home"; }));
    QVERIFY(waitUntil([&] { return m_app->shown("recentRow0"); }));
    QTest::qWait(3000);
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));

    m_run.office->clearFaults();
    QVERIFY2(waitUntil([&] { return m_app->showsText("SUCCESS", "recentRow0"); }, 40000),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
}

QTEST_GUILESS_MAIN(RechargeFaultsTest)
#include "tst_recharge_faults.moc"
