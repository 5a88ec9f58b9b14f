// A long but valid history on the real executable: a 2 MB reply of 230,000 small records.
// The app keeps answering while it reads, keeps and caches it, and the history page shows
// it. A history past the lists' limit is told once, however often home asks, and home keeps
// its rows. Responsiveness is counted, not timed as a whole: a question every 100 ms through the
// automation hook, and a question left without an answer for 2 s is a missed one. The reading
// once held the window for 12 s; a loaded machine alone delays an answer by up to a second, so
// a tighter bound here would measure the machine. bench_long_history measures the 100 ms goal.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class LongHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString failure = m_run.startSignedIn(m_app);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { Run::endApp(m_app); }

    void answersThroughoutALongReply()
    {
        QVERIFY(m_app->tap("bottomBarItem3"));
        E2E_TRY_VERIFY(m_app->shown("historyRechargeRow0"));
        // The page asks again at once when the search button is tapped.
        m_run.office->setFaults({"history tiny 230000"});
        QVERIFY(m_app->tap("historySearchButton"));

        int asked = 0;
        QStringList missed;
        bool shown = false;
        QElapsedTimer since;
        QElapsedTimer total;
        total.start();
        // Until the long list shows, then 5 s more: its cache write comes after it.
        while (total.elapsed() < 60000 && (!shown || since.elapsed() < 5000)) {
            QElapsedTimer one;
            one.start();
            const Json row = m_app->find("historyRechargeRow0");
            ++asked;
            const qint64 waited = one.elapsed();
            if (!row.value("ok", true) || waited > 2000)
                missed << QStringLiteral("%1 ms at %2 s").arg(waited).arg(double(total.elapsed()) / 1000, 0, 'f', 1);
            if (!shown && m_app->texts("historyRechargeRow0").contains("ID: #1")) {
                shown = true;
                since.start();
            }
            QTest::qWait(int(std::max<qint64>(0, 100 - one.elapsed())));
        }
        QVERIFY2(shown, qPrintable(m_app->texts("historyRechargeList").join(" | ")));
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 questions unanswered: ").arg(missed.size()).arg(asked)
                                              + missed.join(", ")));
        m_run.office->clearFaults();
    }

    void aHistoryPastTheLimitIsToldOnce()
    {
        QVERIFY(m_app->tap("bottomBarItem0"));
        E2E_TRY_VERIFY(m_app->shown("recentRow0"));
        const QStringList rows = m_app->texts("recentList");
        const int before = m_app->toasts().size();
        // About 72 MB, past the 64 MiB of a list reply; home asks every 4 s.
        m_run.office->setFaults({"history tiny 6000000"});
        const QString told = "The server sent more than 64 MB, too much to load. What is shown is from the last update.";
        E2E_TRY_VERIFY(m_app->toasts().mid(before).contains(told));
        Run::picture(*m_app, "history_past_the_limit");
        // Two more refreshes, refused as well.
        const auto refusals = [&] { return m_app->output().count("POST history failed: Reply too large"); };
        const qsizetype first = refusals();
        QVERIFY(waitUntil([&] { return refusals() >= first + 2; }, 30000));
        QCOMPARE(m_app->toasts().mid(before).count(told), 1);
        QCOMPARE(m_app->texts("recentList"), rows);
        m_run.office->clearFaults();
    }

private:
    Run m_run;
    std::unique_ptr<App> m_app;
};

QTEST_MAIN(LongHistoryTest)
#include "tst_long_history.moc"
