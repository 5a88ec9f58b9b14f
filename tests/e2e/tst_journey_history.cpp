// The history step of the agent's road on the real executable: page 3 from the bottom bar,
// the sample agent's recharges and fund requests, the filter as the agent types, a row's detail; then the page's empty and loading states from the back
// office's faults.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class HistoryJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensTheHistoryPage();
    void filtersAsTheAgentTypes();
    void rowOpensItsDetail();
    void showsTheFundRequests();
    void emptyAndLoadingStates();

private:
    void picture(const QString &name);
    // Each step runs alone or after any other: it starts from the history page, recharges tab.
    bool atHistory();

    Run m_run;
    std::unique_ptr<App> m_app;
};

void HistoryJourneyTest::initTestCase()
{
    const QString failure = m_run.startSignedIn(m_app);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void HistoryJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

void HistoryJourneyTest::picture(const QString &name)
{
    QVERIFY(Run::picture(*m_app, "e2e-" + name));
}

bool HistoryJourneyTest::atHistory()
{
    const bool shown = m_app->route() == "/home" && m_app->dialog().isEmpty() && m_app->shown("shellPage3");
    if (!shown && !(m_run.signedInAtHome(*m_app) && m_app->tap("bottomBarItem3")))
        return false;
    if (!m_app->tap("historyTab0"))
        return false;
    return waitUntil([&] { return m_app->shown("historyRechargeRow0"); });
}

void HistoryJourneyTest::opensTheHistoryPage()
{
    QVERIFY(m_run.signedInAtHome(*m_app));
    QVERIFY(m_app->tap("bottomBarItem3"));
    E2E_TRY_VERIFY(m_app->shown("shellPage3"));
    E2E_TRY_VERIFY(m_app->shown("historyRechargeRow0"));
    QVERIFY(m_app->showsText("ACTIVITY HISTORY", "shellPage3"));
    QVERIFY(m_app->showsText("Recharge History", "historyTabBar"));
    // The sample agent's rows: a grouped amount, the waiting and the started recharges. The
    // rows after the first come in over frames.
    E2E_TRY_VERIFY2(m_app->showsText("Rs. 1,200.00", "historyRechargeList"), qPrintable(m_app->texts("historyRechargeList").join(" | ")));
    E2E_TRY_VERIFY(m_app->showsText("PENDING", "historyRechargeList"));
    E2E_TRY_VERIFY(m_app->showsText("STARTED", "historyRechargeList"));
    picture("history");
    m_run.checkNoCredentialsShown(*m_app);
}

void HistoryJourneyTest::filtersAsTheAgentTypes()
{
    QVERIFY(atHistory());
    QVERIFY(m_app->type("historySearchField", "TVX"));
    // Every row shows an id: the filter has run once the waiting recharge is gone and the
    // rows that pass are drawn (the list is rebuilt, empty for a moment).
    E2E_TRY_VERIFY(!m_app->showsText("PENDING", "historyRechargeList")
                   && m_app->showsText("ID: #", "historyRechargeRow0"));
    // A trailing blank filters with the blank: nothing passes on the device.
    QVERIFY(m_app->type("historySearchField", " "));
    E2E_TRY_VERIFY(m_app->shown("historyRechargesEmpty") && m_app->showsText("No results found", "historyRecharges"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_app->key("Backspace"));
    E2E_TRY_COMPARE(m_app->textOf("historySearchField"), QString());
    E2E_TRY_VERIFY(m_app->showsText("PENDING", "historyRechargeList"));
}

void HistoryJourneyTest::rowOpensItsDetail()
{
    QVERIFY(atHistory());
    QVERIFY(m_app->tap("historyRechargeRow0"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeDetailDialog"));
    E2E_TRY_VERIFY(m_app->shown("internalView"));
    picture("history-detail");
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    QVERIFY(m_app->shown("shellPage3"));
}

void HistoryJourneyTest::showsTheFundRequests()
{
    QVERIFY(atHistory());
    QVERIFY(m_app->tap("historyTab1"));
    E2E_TRY_VERIFY(m_app->shown("historyFundRow0"));
    E2E_TRY_VERIFY(m_app->showsText("REF: ", "historyFundList"));
    E2E_TRY_VERIFY(m_app->showsText("Balance: Rs. ", "historyFundList"));
    QTest::qWait(600); // the swipe settles before the picture
    picture("history-funds");
    QVERIFY(m_app->tap("historyTab0"));
    E2E_TRY_VERIFY(m_app->shown("historyRechargeRow0"));
}

// A fresh app: the history empty, then slow, from the fault file.
// The loading flag is shared by every page and the first foreground request to end clears it,
// while at the shell's start every page loads at once: until those loads are over, an empty
// list may turn into a spinner and back. Each state is awaited as a whole, and longer than one
// step, since a busy machine spreads the start-up loads out.
void HistoryJourneyTest::emptyAndLoadingStates()
{
    Run::endApp(m_app);
    m_run.office->setFaults({"history empty"});
    // Requests wait out the slow replies below instead of giving up after 3 s.
    m_app = m_run.newApp(10000);
    QVERIFY2(m_app->start(), m_app->output().constData());
    QVERIFY(m_run.signIn(*m_app));
    QVERIFY(m_app->tap("bottomBarItem3"));
    const auto showsEmpty = [&](const QString &view, const QString &text) {
        return m_app->shown(view + "Empty") && m_app->showsText(text, view);
    };
    QVERIFY(waitUntil([&] { return showsEmpty("historyRecharges", "No results found"); }, 30000));
    QVERIFY(m_app->tap("historyTab1"));
    QVERIFY(waitUntil([&] { return showsEmpty("historyFunds", "No fund requests found"); }, 30000));

    // Slow replies while nothing is shown: the spinner until they come. The page's own refresh
    // tick comes after the start-up loads.
    const qsizetype asked = m_run.office->requestsTo("history").size();
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("history").size() >= asked + 2; }));
    const bool spun = seesSpinnerOfSlowLoad(
        [&] {
            m_run.office->setFaults({"history slow 8000"});
            return m_app->tap("historySearchButton");
        },
        [&] { return m_app->shown("historyFundsSpinner"); },
        [&] {
            m_run.office->setFaults({"history empty"});
            QTest::qWait(9000); // every slow reply asked before has come
            return m_app->tap("historySearchButton")
                && waitUntil([&] { return showsEmpty("historyFunds", "No fund requests found"); }, 30000);
        });
    QVERIFY2(spun, "the slow search never showed the spinner");
    m_run.office->clearFaults();
    E2E_TRY_VERIFY(m_app->shown("historyFundRow0"));
}

QTEST_GUILESS_MAIN(HistoryJourneyTest)
#include "tst_journey_history.moc"
