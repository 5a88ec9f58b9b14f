// Faults on the recharge road, on the real executable: whatever the back office does while a
// recharge is sent, the form says what went wrong, keeps the number and the amount, stays
// usable, and the recharge goes out once.
#include <QDateTime>
#include <QElapsedTimer>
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
    void lostReplyToRecharge_data();
    void lostReplyToRecharge();
    void backOfficeStopsDuringSubmission();
    void maintenanceBeforePayNow();
    void badRepliesWhileTracking_data();
    void badRepliesWhileTracking();
    void outcomeAfterBackAtOnce_data();
    void outcomeAfterBackAtOnce();
    void outcomeAfterSigningOut();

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
    QTest::newRow("reply that never ends") << "endless" << "Request timed out";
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
    QVERIFY2(waitUntil([&] { return m_app->toasted(message); }), qPrintable(m_app->toasts().join(" | ")));
    checkFormKept(*m_app);
    QTest::qWait(1000);
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);
}

void RechargeFaultsTest::lostReplyToRecharge_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("carried out, then hung up") << "drop";
    QTest::newRow("carried out, reset mid-reply") << "reset";
}

// The back office carries the recharge out and the reply is lost: one POST, however the
// connection ended; the agent is told the outcome is unknown, not that it failed, and the
// history is asked for at once, so the recharge the server took shows on home.
void RechargeFaultsTest::lostReplyToRecharge()
{
    QFETCH(QString, fault);
    m_app = m_run.newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    m_run.office->setFaults({"recharge " + fault});
    const qsizetype before = m_run.office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    const QString told = "The server may have received this request: check the history before trying again.";
    QVERIFY2(waitUntil([&] { return m_app->toasted(told); }), qPrintable(m_app->toasts().join(" | ")));
    QVERIFY(m_app->toasted("Network error: Connection closed by the server"));
    checkFormKept(*m_app);
    // The history right after the recharge, not at the home page's next 4 s refresh: told by
    // the office's own stamps, since a crowded machine may bring the request to its log late.
    qint64 historyGapMs = -1;
    const auto historyAfterRecharge = [&] {
        const QList<QByteArray> lines = m_run.office->requestLog().split('\n');
        qsizetype last = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains("endpoint=recharge&"))
                last = i;
        const auto stamp = [&](qsizetype i) {
            return QDateTime::fromString(QString::fromUtf8(lines[i].left(lines[i].indexOf(' '))), Qt::ISODateWithMs);
        };
        for (qsizetype i = last + 1; last >= 0 && i < lines.size(); ++i)
            if (lines[i].contains("endpoint=history&")) {
                historyGapMs = stamp(last).msecsTo(stamp(i));
                return true;
            }
        return false;
    };
    QVERIFY(waitUntil(historyAfterRecharge));
    QVERIFY2(historyGapMs >= 0 && historyGapMs < 3000, qPrintable(QString::number(historyGapMs)));
    m_run.office->clearFaults();
    QTest::qWait(1000);
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);

    // Home lists the recharge the server took: back from the form, back from the operators.
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_VERIFY(m_app->shown("providerTile:" + operatorName));
    QVERIFY(m_app->key("Escape"));
    QVERIFY2(waitUntil([&] { return m_app->showsText(number, "recentRow0"); }),
             qPrintable(m_app->texts().join(" | ")));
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
    QVERIFY2(waitUntil([&] { return m_app->toasted("Network error"); }),
             qPrintable(m_app->toasts().join(" | ")));
    checkFormKept(*m_app);

    m_run.office->clearFaults();
    QVERIFY(m_run.office->start());
    QTest::qWait(3000);
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);
    QVERIFY(m_app->shown("rechargeNumberField"));
}

// The recharge call meets maintenance while the agent confirms: PAY NOW diverts to the
// maintenance page, nothing is recharged, and the re-check brings the signed-in agent back to
// the shell. Only that call is refused, so no refresh of the pages beneath (the home page's
// update check, its 4 s tick, the heartbeat) can divert before the tap.
void RechargeFaultsTest::maintenanceBeforePayNow()
{
    m_app = m_run.newApp();
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    QVERIFY(m_app->type("rechargeNumberField", number));
    QVERIFY(m_app->type("rechargeAmountField", amount));
    QVERIFY(m_app->tap("proceedButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeConfirmDialog"));
    m_run.office->setFaults({"recharge maintenance"});
    const QByteArray logBefore = m_run.office->requestLog();
    QVERIFY(m_app->tap("payNowButton"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/maintenance"; }));
    QCOMPARE(m_app->state()["routes"].size(), 1u);
    // The recharge reached the office only as the maintenance refusal.
    const QByteArray logAfter = m_run.office->requestLog().mid(logBefore.size());
    QVERIFY(logAfter.contains("endpoint=recharge"));
    for (const QByteArray &line : logAfter.split('\n'))
        if (line.contains("endpoint=recharge"))
            QVERIFY2(line.endsWith("-> 403"), line.constData());

    m_run.office->clearFaults();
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

void RechargeFaultsTest::outcomeAfterBackAtOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("picture");
    QTest::newRow("accepted, reply held 6 s")
        << "recharge slow 6000" << "Submission successful. Your request has been queued." << "accepted";
    QTest::newRow("carried out, reply dropped after 6 s")
        << "recharge drop 6000"
        << "Network error: Connection closed by the server. The server may have received this request: check "
           "the history before trying again."
        << "unknown";
}

// PAY NOW, and back to the operators at once while the reply is held: the form is gone, yet
// the agent is told how the recharge ended, and the recharge the server took shows on home.
void RechargeFaultsTest::outcomeAfterBackAtOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(QString, picture);
    // Requests may take longer than the reply is held.
    m_app = m_run.newApp(15000);
    QVERIFY(signIn(*m_app));
    QVERIFY(openForm(*m_app));
    m_run.office->setFaults({fault});
    const qsizetype before = m_run.office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_VERIFY(m_app->shown("providerTile:" + operatorName));
    QVERIFY(!m_app->shown("rechargeNumberField"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("recharge").size() == before + 1; }));

    QVERIFY2(waitUntil([&] { return m_app->toasted(told); }), qPrintable(m_app->toasts().join(" | ")));
    QVERIFY(Run::picture(*m_app, "e2e-recharge-outcome-after-back-" + picture));
    QCOMPARE(m_app->dialog(), QString());
    QVERIFY(m_app->shown("providerTile:" + operatorName));
    m_run.checkNoCredentialsShown(*m_app);
    m_run.office->clearFaults();

    // The holder listed it (the queued job, or the history asked for after the lost reply).
    QVERIFY(m_app->key("Escape"));
    QVERIFY2(waitUntil([&] { return m_app->showsText(number, "recentRow0"); }),
             qPrintable(m_app->texts().join(" | ")));
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);
}

// PAY NOW, then home and sign out while the reply is held, and sign in again: the outcome
// belongs to the session that asked for it, so it shows over no page of the next one, and
// the recharge the server took is in the history.
void RechargeFaultsTest::outcomeAfterSigningOut()
{
    m_app = m_run.newApp(20000);
    QVERIFY(signIn(*m_app));
    const auto idOfNewest = [&] {
        for (const QString &text : m_app->texts("recentRow0"))
            if (text.startsWith("ID: #"))
                return text;
        return QString();
    };
    QVERIFY(waitUntil([&] { return !idOfNewest().isEmpty(); }));
    const QString newestBefore = idOfNewest();
    QVERIFY(openForm(*m_app));
    m_run.office->setFaults({"recharge slow 10000"});
    const qsizetype before = m_run.office->requestsTo("recharge").size();
    QVERIFY(sendRecharge(*m_app));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("recharge").size() == before + 1; }));
    QElapsedTimer held;
    held.start();

    QVERIFY(m_app->key("Escape"));
    E2E_TRY_VERIFY(m_app->shown("providerTile:" + operatorName));
    QVERIFY(m_app->key("Escape"));
    QVERIFY(m_app->tap("bottomBarItem3"));
    QVERIFY(m_app->tap("headerMenuButton"));
    QVERIFY(m_app->tap("drawerEntry:Logout"));
    QVERIFY(waitUntil([&] { return m_app->route() == "/login"; }));
    QVERIFY2(m_run.signIn(*m_app), qPrintable(m_app->toasts().join(" | ")));
    // Past the held reply, on the next session's pages.
    QVERIFY(waitUntil([&] { return held.elapsed() > 11500; }, 20000));
    QVERIFY2(!m_app->toasted("Submission successful") && !m_app->toasted("The server may have received"),
             qPrintable(m_app->toasts().join(" | ")));
    QVERIFY(Run::picture(*m_app, "e2e-recharge-outcome-after-signing-out"));
    m_run.office->clearFaults();

    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    QVERIFY2(waitUntil([&] {
                 return !idOfNewest().isEmpty() && idOfNewest() != newestBefore && m_app->showsText(number, "recentRow0");
             }),
             qPrintable(m_app->texts("recentRow0").join(" | ")));
    QCOMPARE(m_run.office->requestsTo("recharge").size(), before + 1);
}

QTEST_GUILESS_MAIN(RechargeFaultsTest)
#include "tst_recharge_faults.moc"
