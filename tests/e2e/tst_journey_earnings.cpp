// The money step of the agent's road on the real executable: the commission scheme, the
// earnings and the statement from the drawer, over the sample agent; a chip, a pill, a range
// of two days, a recharge that shows up on the statement; then the pages' empty and loading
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
    void searchesARangeOfDays();
    void opensTheStatement();
    void emptyAndLoadingStates();

private:
    bool openFromDrawer(const QString &entry, const QString &page);

    Run m_run;
    std::unique_ptr<App> m_app;
};

void EarningsJourneyTest::initTestCase()
{
    const QString failure = m_run.startSignedIn(m_app);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void EarningsJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

// The drawer's entry, as the agent opens it from the menu icon of the page shown (the
// dashboard has its own header); done once the drawer has gone, so the next tap reaches the page.
bool EarningsJourneyTest::openFromDrawer(const QString &entry, const QString &page)
{
    const QString menu = m_app->shown("balanceHeaderMenu") ? "balanceHeaderMenu" : "headerMenuButton";
    const QString item = "drawerEntry:" + entry;
    return m_app->tap(menu) && m_app->tap(item)
        && waitUntil([&] { return m_app->shown(page) && !m_app->shown(item); });
}

void EarningsJourneyTest::opensTheScheme()
{
    QVERIFY(openFromDrawer("Scheme", "shellPage5"));
    E2E_TRY_VERIFY(m_app->shown("commissionCard0"));
    QVERIFY(m_app->showsText("SCHEME DETAILS", "shellPage5"));
    // The sample agent's rates: a percentage, a fixed amount, and the extra charge of a
    // biller the catalogue does not carry.
    QVERIFY2(m_app->showsText("3.5%", "commissionList"), qPrintable(m_app->texts("commissionList").join(" | ")));
    QVERIFY(m_app->showsText("EARNINGS", "commissionList"));
    QVERIFY(m_app->showsText("PREPAID MOBILE", "commissionList"));
    QVERIFY(Run::picture(*m_app, "commission-live-backoffice"));
    m_run.checkNoCredentialsShown(*m_app);
}

void EarningsJourneyTest::narrowsTheSchemeByCategory()
{
    const qsizetype fetched = m_run.office->requestsTo("commissions").size();
    QVERIFY(m_app->tap("commissionChip_DTH"));
    E2E_TRY_VERIFY(!m_app->showsText("Mobitel", "commissionList"));
    QVERIFY(m_app->showsText("Dialog TV", "commissionList"));
    QVERIFY(m_app->showsText("Rs. 25.0", "commissionList"));
    QVERIFY(m_app->tap("commissionChip_POSTPAID"));
    E2E_TRY_VERIFY(m_app->shown("commissionEmpty"));
    QVERIFY(m_app->showsText("No scheme data found for POSTPAID", "commissionEmpty"));
    QVERIFY(m_app->tap("commissionChip_ALL"));
    E2E_TRY_VERIFY(m_app->showsText("Mobitel", "commissionList"));
    // Chips narrow what is there; they fetch nothing.
    QCOMPARE(m_run.office->requestsTo("commissions").size(), fetched);
}

void EarningsJourneyTest::opensTheEarnings()
{
    QVERIFY(openFromDrawer("My Earnings", "shellPage6"));
    QVERIFY(m_app->showsText("MY EARNINGS", "shellPage6"));
    E2E_TRY_VERIFY(m_app->shown("earningsTotal"));
    QVERIFY(m_app->textOf("earningsTotal").startsWith("Rs. "));
    QCOMPARE(m_app->textOf("earningsFromText"), QString("Select Date"));

    // The whole lifetime: every successful recharge of the sample agent.
    const qsizetype before = m_run.office->requestsTo("earnings").size();
    QVERIFY(m_app->tap("earningsPill2"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("earnings").size() > before; }));
    E2E_TRY_VERIFY(m_app->shown("earningsRow0"));
    QVERIFY2(m_app->showsText("+ Rs. ", "earningsList"), qPrintable(m_app->texts("earningsList").join(" | ")));
    QVERIFY(m_app->showsText("Amt: Rs. ", "earningsList"));
    QVERIFY(m_app->showsText("0775566778", "earningsList"));
    QVERIFY(Run::picture(*m_app, "earnings-live-backoffice"));
}

void EarningsJourneyTest::searchesARangeOfDays()
{
    // The first of this month in both boxes: the picker opens on today, this month in view.
    for (const char *box : {"earningsFrom", "earningsTo"}) {
        QVERIFY(m_app->tap(box));
        E2E_TRY_COMPARE(m_app->dialog(), QString("DatePickerDialog"));
        QVERIFY(m_app->tap("datePickerDay1"));
        QVERIFY(m_app->tap("datePickerOk"));
        E2E_TRY_COMPARE(m_app->dialog(), QString());
    }
    const QDate today = QDate::currentDate();
    const QString first = QLocale(QLocale::English, QLocale::UnitedStates)
                              .toString(QDate(today.year(), today.month(), 1), "dd MMM yyyy");
    E2E_TRY_COMPARE(m_app->textOf("earningsFromText"), first);
    E2E_TRY_COMPARE(m_app->textOf("earningsToText"), first);

    const qsizetype before = m_run.office->requestsTo("earnings").size();
    QVERIFY(m_app->tap("earningsSearchButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("earnings").size() > before; }));
    E2E_TRY_VERIFY(m_app->shown("earningsRow0") || m_app->shown("earningsRowsEmpty"));
    E2E_TRY_VERIFY(m_app->shown("earningsTotal"));

    // A pill clears both days.
    QVERIFY(m_app->tap("earningsPill1"));
    E2E_TRY_COMPARE(m_app->textOf("earningsFromText"), QString("Select Date"));
    QCOMPARE(m_app->textOf("earningsToText"), QString("Select Date"));
}

void EarningsJourneyTest::opensTheStatement()
{
    QVERIFY(openFromDrawer("Transaction History", "shellPage7"));
    QVERIFY(m_app->showsText("TRANSACTION HISTORY", "shellPage7"));
    E2E_TRY_VERIFY(m_app->shown("statementCard0"));
    QVERIFY2(m_app->showsText("RECHARGE", "statementList"), qPrintable(m_app->texts("statementList").join(" | ")));
    QVERIFY(m_app->showsText("ADJUSTMENT", "statementList"));
    QVERIFY(m_app->showsText("Balance Adjustment", "statementList"));
    QVERIFY(m_app->showsText("Ref: JOB-", "statementList"));
    QVERIFY(Run::picture(*m_app, "statement-live-backoffice"));

    // While page 7 shows, it refreshes by itself every 4 s.
    const qsizetype before = m_run.office->requestsTo("transactions").size();
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("transactions").size() >= before + 2; }, 12000));
    // Elsewhere it does not.
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    QTest::qWait(1000); // a tick already sent
    const qsizetype away = m_run.office->requestsTo("transactions").size();
    QTest::qWait(5000);
    QCOMPARE(m_run.office->requestsTo("transactions").size(), away);
}

// A fresh app: the three pages empty, then slow, from the fault file.
void EarningsJourneyTest::emptyAndLoadingStates()
{
    Run::endApp(m_app);
    m_run.office->setFaults({"commissions empty", "earnings empty", "transactions empty"});
    m_app = m_run.newApp();
    QVERIFY2(m_app->start(), m_app->output().constData());
    QVERIFY(m_run.signIn(*m_app));

    QVERIFY(openFromDrawer("Scheme", "shellPage5"));
    E2E_TRY_VERIFY(m_app->shown("commissionEmpty"));
    QVERIFY(m_app->showsText("No scheme data found for ALL", "commissionEmpty"));
    QVERIFY(openFromDrawer("My Earnings", "shellPage6"));
    E2E_TRY_VERIFY(m_app->shown("earningsRowsEmpty"));
    QVERIFY(m_app->showsText("No transactions found", "earningsRows"));
    QVERIFY(openFromDrawer("Transaction History", "shellPage7"));
    E2E_TRY_VERIFY(m_app->shown("statementRowsEmpty"));
    QVERIFY(m_app->showsText("No transactions found", "statementRows"));

    // Slow replies while nothing is shown: the spinners until they come.
    m_run.office->setFaults({"earnings slow"});
    QVERIFY(openFromDrawer("My Earnings", "shellPage6"));
    QVERIFY(m_app->tap("earningsPill2"));
    E2E_TRY_VERIFY(m_app->shown("earningsRowsSpinner"));
    QVERIFY(m_app->shown("earningsTotalSpinner"));
    m_run.office->clearFaults();
    E2E_TRY_VERIFY(m_app->shown("earningsRow0"));
    QVERIFY(m_app->shown("earningsTotal"));
}

QTEST_GUILESS_MAIN(EarningsJourneyTest)
#include "tst_journey_earnings.moc"
