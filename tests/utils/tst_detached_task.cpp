// Coroutines started without anyone awaiting them: a failure inside ends in a console line,
// never in the end of the process.
#include <QtTest>
#include <QCoro/QCoroTimer>

#include <stdexcept>

#include "support/waits.h"
#include "utils/detached_task.h"

namespace {
int finished = 0;

QCoro::Task<int> failsAfterAWait()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    throw std::runtime_error("reply went away");
}

QCoro::Task<> failsAtOnce()
{
    throw 42;
    co_return;
}

QCoro::Task<> endsWell()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    ++finished;
}
} // namespace

class TestDetachedTask : public QObject {
    Q_OBJECT
private slots:
    void failuresAreLoggedAndTheRunGoesOn()
    {
        QTest::ignoreMessage(QtWarningMsg, "DEBUG: Error in heartbeat : reply went away");
        QTest::ignoreMessage(QtWarningMsg, "DEBUG: Error in start-up");
        Tasks::detach(failsAfterAWait(), "heartbeat");
        Tasks::detach(failsAtOnce(), "start-up");
        Tasks::detach(endsWell());
        QTRY_COMPARE(finished, 1);
        QTest::qWait(30);
    }
};

QTEST_GUILESS_MAIN(TestDetachedTask)
#include "tst_detached_task.moc"
