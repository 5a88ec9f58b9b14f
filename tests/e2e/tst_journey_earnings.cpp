// The money step of the agent's road on the real executable: the commission scheme, the
// earnings and the statement from the drawer, over the sample agent; a chip, a pill, the
// statement's own refresh; then the pages' empty and loading
// states from the back office's faults.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class EarningsJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensTheScheme();
    void narrowsTheSchemeByCategory();
    void opensTheEarnings();
    void opensTheStatement();
    void emptyAndLoadingStates();

private:
    // Each step runs alone or after any other: signed in on the home page, in an app whose
    // lists came without the empty and loading states' faults.
    bool ready();

    Run m_run;
    std::unique_ptr<App> m_app;
    bool m_appSawFaults = false;
};

bool EarningsJourneyTest::ready()
{
    if (m_appSawFaults) {
        Run::endApp(m_app);
        m_app = m_run.newApp();
        m_appSawFaults = false;
        if (!m_app->start())
            return false;
    }
    return m_run.signedInAtHome(*m_app);
}

void EarningsJourneyTest::initTestCase()
{
    const QString failure = m_run.startSignedIn(m_app);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void EarningsJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

void EarningsJourneyTest::opensTheScheme()
{
    QVERIFY(ready());
    QVERIFY(m_app->openFromDrawer("Scheme", "shellPage5"));
    E2E_TRY_VERIFY(m_app->shown("commissionCard0"));
    QVERIFY(m_app->showsText("SCHEME DETAILS", "shellPage5"));
    // The sample agent's rates: a percentage, a fixed amount, and the extra charge of a
    // biller the catalogue does not carry. The cards after the first come in over frames.
    E2E_TRY_VERIFY2(m_app->showsText("3.5%", "commissionList"), qPrintable(m_app->texts("commissionList").join(" | ")));
    E2E_TRY_VERIFY(m_app->showsText("EARNINGS", "commissionList"));
    E2E_TRY_VERIFY(m_app->showsText("PREPAID MOBILE", "commissionList"));
    QVERIFY(Run::picture(*m_app, "commission-live-backoffice"));
    m_run.checkNoCredentialsShown(*m_app);
}

void EarningsJourneyTest::narrowsTheSchemeByCategory()
{
    if (m_appSawFaults || !m_app->shown("shellPage5")) {
        QVERIFY(ready());
        QVERIFY(m_app->openFromDrawer("Scheme", "shellPage5"));
    }
    E2E_TRY_VERIFY(m_app->showsText("Mobitel", "commissionList"));
    const qsizetype fetched = m_run.office->requestsTo("commissions").size();
    QVERIFY(m_app->tap("commissionChip_DTH"));
    // The list is rebuilt: empty for a moment, then the narrowed rows.
    E2E_TRY_VERIFY(!m_app->showsText("Mobitel", "commissionList") && m_app->showsText("Dialog TV", "commissionList"));
    E2E_TRY_VERIFY(m_app->showsText("Rs. 25.0", "commissionList"));
    QVERIFY(m_app->tap("commissionChip_POSTPAID"));
    E2E_TRY_VERIFY(m_app->showsText("No scheme data found for POSTPAID", "commissionEmpty"));
    QVERIFY(m_app->tap("commissionChip_ALL"));
    E2E_TRY_VERIFY(m_app->showsText("Mobitel", "commissionList"));
    // Chips narrow what is there; they fetch nothing.
    QCOMPARE(m_run.office->requestsTo("commissions").size(), fetched);
}

void EarningsJourneyTest::opensTheEarnings()
{
    QVERIFY(ready());
    QVERIFY(m_app->openFromDrawer("My Earnings", "shellPage6"));
    QVERIFY(m_app->showsText("MY EARNINGS", "shellPage6"));
    E2E_TRY_VERIFY(m_app->shown("earningsTotal"));
    E2E_TRY_VERIFY(m_app->textOf("earningsTotal").startsWith("Rs. "));
    QCOMPARE(m_app->textOf("earningsFromText"), QString("Select Date"));

    // The whole lifetime: every successful recharge of the sample agent.
    const qsizetype before = m_run.office->requestsTo("earnings").size();
    QVERIFY(m_app->tap("earningsPill2"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("earnings").size() > before; }));
    E2E_TRY_VERIFY(m_app->shown("earningsRow0"));
    // The rows are rebuilt from the reply: each text is awaited, not read once.
    E2E_TRY_VERIFY2(m_app->showsText("+ Rs. ", "earningsList"), qPrintable(m_app->texts("earningsList").join(" | ")));
    E2E_TRY_VERIFY(m_app->showsText("Amt: Rs. ", "earningsList"));
    E2E_TRY_VERIFY(m_app->showsText("0775566778", "earningsList"));
    QVERIFY(Run::picture(*m_app, "earnings-live-backoffice"));
}

void EarningsJourneyTest::opensTheStatement()
{
    QVERIFY(ready());
    QVERIFY(m_app->openFromDrawer("Transaction History", "shellPage7"));
    QVERIFY(m_app->showsText("TRANSACTION HISTORY", "shellPage7"));
    E2E_TRY_VERIFY(m_app->shown("statementCard0"));
    E2E_TRY_VERIFY2(m_app->showsText("RECHARGE", "statementList"), qPrintable(m_app->texts("statementList").join(" | ")));
    E2E_TRY_VERIFY(m_app->showsText("ADJUSTMENT", "statementList"));
    E2E_TRY_VERIFY(m_app->showsText("Balance Adjustment", "statementList"));
    E2E_TRY_VERIFY(m_app->showsText("Ref: JOB-", "statementList"));
    QVERIFY(Run::picture(*m_app, "statement-live-backoffice"));

    // While page 7 shows, it refreshes by itself every 4 s.
    const qsizetype before = m_run.office->requestsTo("transactions").size();
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("transactions").size() >= before + 2; }));
    // Elsewhere it does not.
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    QVERIFY(m_run.office->waitForQuiet("transactions")); // a tick already sent
    const qsizetype away = m_run.office->requestsTo("transactions").size();
    QTest::qWait(5000);
    QCOMPARE(m_run.office->requestsTo("transactions").size(), away);
}

// A fresh app: the three pages empty, then slow, from the fault file.
// The loading flag is shared by every page and the first foreground request to end clears it,
// while at the shell's start every page loads at once: until those loads are over, an empty
// page may show a spinner and go back. Each state is awaited as a whole, and longer than one
// step, since a busy machine spreads the start-up loads out.
void EarningsJourneyTest::emptyAndLoadingStates()
{
    Run::endApp(m_app);
    m_run.office->setFaults({"commissions empty", "earnings empty", "transactions empty"});
    m_appSawFaults = true;
    // Requests wait out the slow replies below instead of giving up after 3 s.
    m_app = m_run.newApp(10000);
    QVERIFY2(m_app->start(), m_app->output().constData());
    QVERIFY(m_run.signIn(*m_app));
    const auto showsEmpty = [&](const QString &view, const QString &text) {
        return m_app->shown(view + "Empty") && m_app->showsText(text, view + "Empty");
    };

    QVERIFY(m_app->openFromDrawer("Scheme", "shellPage5"));
    QVERIFY(waitUntil([&] { return showsEmpty("commission", "No scheme data found for ALL"); }, 30000));
    QVERIFY(m_app->openFromDrawer("My Earnings", "shellPage6"));
    QVERIFY(waitUntil([&] { return showsEmpty("earningsRows", "No transactions found"); }, 30000));
    QVERIFY(m_app->openFromDrawer("Transaction History", "shellPage7"));
    QVERIFY(waitUntil([&] { return showsEmpty("statementRows", "No transactions found"); }, 30000));

    // Slow replies while nothing is shown: the spinners until they come. The statement's own
    // refresh tick comes after the start-up loads; another range empties the page again.
    const qsizetype asked = m_run.office->requestsTo("transactions").size();
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("transactions").size() > asked; }));
    QVERIFY(m_app->openFromDrawer("My Earnings", "shellPage6"));
    const bool spun = seesSpinnerOfSlowLoad(
        [&] {
            m_run.office->setFaults({"earnings slow 8000"});
            return m_app->tap("earningsPill2");
        },
        [&] { return m_app->shown("earningsRowsSpinner") && m_app->shown("earningsTotalSpinner"); },
        [&] {
            m_run.office->setFaults({"earnings empty"});
            QTest::qWait(9000); // every slow reply asked before has come
            return m_app->tap("earningsPill1")
                && waitUntil([&] { return showsEmpty("earningsRows", "No transactions found"); }, 30000);
        });
    QVERIFY2(spun, "the slow load never showed the spinners");
    m_run.office->clearFaults();
    E2E_TRY_VERIFY(m_app->shown("earningsRow0"));
    E2E_TRY_VERIFY(m_app->shown("earningsTotal"));
}

QTEST_GUILESS_MAIN(EarningsJourneyTest)
#include "tst_journey_earnings.moc"
