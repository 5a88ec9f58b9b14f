// The funds pages beyond the journey's road, on the real executable against the local back
// office: an auto-fund code the office cannot make, and a bank account copied.
#include <QElapsedTimer>
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class FundsJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void autoFundCodeTheOfficeCannotMake();
    void bankAccountNumberIsCopied();
    void outcomeAfterSigningOutMidRequest();

private:
    void picture(const QString &name);

    Run m_run;
    std::unique_ptr<App> m_app;
};

void FundsJourneyTest::initTestCase()
{
    const QString failure = m_run.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // No code can be made yet: the auto-fund page starts on its create card.
    m_run.office->setFaults({"generate_autofund fail"});
    m_app = m_run.newApp();
    QVERIFY2(m_app->start(), m_app->output().constData());
    QVERIFY2(m_run.signIn(*m_app), qPrintable(m_app->toasts().join(" | ")));
    E2E_TRY_VERIFY(m_app->shown("bottomBar"));
}

void FundsJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

void FundsJourneyTest::picture(const QString &name)
{
    QVERIFY(Run::picture(*m_app, "e2e-" + name));
}

void FundsJourneyTest::autoFundCodeTheOfficeCannotMake()
{
    QVERIFY(m_run.signedInAtHome(*m_app));
    QVERIFY(m_app->tap("bottomBarItem1"));
    E2E_TRY_VERIFY(m_app->shown("shellPage1"));
    E2E_TRY_VERIFY(m_app->shown("createCodeButton"));
    QVERIFY(m_app->showsText("NO CODE GENERATED"));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("generate_autofund").isEmpty(); }));

    // The create card stays, and nothing is said.
    const qsizetype asked = m_run.office->requestsTo("generate_autofund").size();
    QVERIFY(m_app->tap("createCodeButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("generate_autofund").size() > asked; }));
    E2E_TRY_VERIFY(m_app->enabled("createCodeButton"));
    QVERIFY(m_app->shown("createCodeButton"));
    QVERIFY(!m_app->shown("autoFundCode"));
    m_run.checkNoCredentialsShown(*m_app);
}

void FundsJourneyTest::bankAccountNumberIsCopied()
{
    QVERIFY(m_run.signedInAtHome(*m_app));
    QVERIFY(m_app->tap("bottomBarItem2"));
    E2E_TRY_VERIFY(m_app->shown("shellPage2"));
    E2E_TRY_VERIFY(m_app->shown("bankCard0"));
    E2E_TRY_VERIFY(m_app->showsText("AUTOFUND SUPPORTED", "shellPage2"));
    // The account without a number is not listed.
    QVERIFY(!m_app->showsText("Seylan Bank", "shellPage2"));
    QVERIFY(!m_app->showsText("N/A", "shellPage2"));
    picture("banks");
    QVERIFY(m_app->tap("copyAccountButton"));
    E2E_TRY_VERIFY(m_app->toasted("Account number copied!"));
    QCOMPARE(m_app->clipboard(), QString("CASH-001"));
}

// A fund request on its way when the agent signs out from the drawer: the page is gone with
// the shell, and the outcome with the session that asked for it: nobody is told of it, on the
// login page or after the next sign-in, and the agent finds the request in the list. An app of
// its own, so the suite's signed-in one stays as it is.
void FundsJourneyTest::outcomeAfterSigningOutMidRequest()
{
    m_run.office->setFaults({"generate_autofund fail", "fund_request drop 6000"});
    const auto restore = qScopeGuard([&] { m_run.office->setFaults({"generate_autofund fail"}); });
    std::unique_ptr<App> app = m_run.newApp(15000);
    const auto end = qScopeGuard([&] { Run::endApp(app); });
    QVERIFY2(app->start(), app->output().constData());
    QVERIFY2(m_run.signIn(*app), qPrintable(app->toasts().join(" | ")));
    QVERIFY(app->tap("addFundsPill"));
    E2E_TRY_VERIFY(app->shown("shellPage9"));
    QVERIFY(app->type("depositAmountField", "1800"));
    const qsizetype before = m_run.office->requestsTo("fund_request").size();
    QVERIFY(app->tap("submitRequestButton"));
    QVERIFY(app->tap("confirmDepositButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("fund_request").size() == before + 1; }));
    QElapsedTimer held;
    held.start();

    QVERIFY(app->tap("headerMenuButton"));
    QVERIFY(app->tap("drawerEntry:Logout"));
    QVERIFY(waitUntil([&] { return app->route() == "/login"; }));
    // Past the held reply and the history it would have asked for.
    QVERIFY(waitUntil([&] { return held.elapsed() > 7500; }, 15000));
    const auto toldOfIt = [&] {
        return app->toasted("The server may have received this request") || app->toasted("Fund request submitted");
    };
    QVERIFY2(!toldOfIt(), qPrintable(app->toasts().join(" | ")));
    QCOMPARE(app->route(), QString("/login"));
    QCOMPARE(app->dialog(), QString());

    QVERIFY2(m_run.signIn(*app), qPrintable(app->toasts().join(" | ")));
    QVERIFY(Run::picture(*app, "e2e-fund-request-after-signing-out"));
    // The new shell opens on the page last shown.
    E2E_TRY_VERIFY(app->shown("shellPage9"));
    QVERIFY2(waitUntil([&] { return app->showsText("1,800.00", "shellPage9"); }),
             qPrintable(app->texts("shellPage9").join(" | ")));
    QVERIFY2(!toldOfIt(), qPrintable(app->toasts().join(" | ")));
    QCOMPARE(m_run.office->requestsTo("fund_request").size(), before + 1);
    m_run.checkNoCredentialsShown(*app);
}

QTEST_MAIN(FundsJourneyTest)
#include "tst_journey_funds.moc"
