#include <QtTest>
#include <QCoro/QCoroTask>

#include "utils/dialog_host.h"

// Awaited dialogs: the answer, "no answer", and the order in which they close.
class TestDialogHost : public QObject {
    Q_OBJECT

    DialogHost host;

    QCoro::Task<void> ask(QString name, bool dismissible, QVariant *out, bool closesOnBack = true)
    {
        *out = co_await host.show(name, {}, dismissible, closesOnBack);
    }

private slots:
    void answersReachTheAwaitingHandler()
    {
        QVariant first = "unset", second = "unset";
        auto a = ask("First", true, &first);
        auto b = ask("Second", false, &second);
        QCOMPARE(host.count(), 2);
        QCOMPARE(host.topComponent(), QStringLiteral("Second"));

        // A tap outside a dialog that does not allow it changes nothing.
        host.tapOutside(host.topDialogId());
        QCOMPARE(host.count(), 2);
        host.answer(host.topDialogId(), true);
        QCOMPARE(second, QVariant(true));

        // A tap outside gives no answer.
        host.tapOutside(host.topDialogId());
        QVERIFY(!first.isValid());
        QCOMPARE(host.count(), 0);
        QVERIFY(!host.dismissTop());
    }

    void backKeyClosesTheTopOneOnly()
    {
        QVariant first = "unset", second = "unset";
        auto a = ask("First", false, &first);
        auto b = ask("Second", false, &second);
        QVERIFY(host.dismissTop());
        QVERIFY(!second.isValid());
        QCOMPARE(first, QVariant("unset"));
        host.answer(host.topDialogId(), false);
        QCOMPARE(first, QVariant(false));
    }

    void dialogThatIgnoresTheBackKey()
    {
        QVariant first = "unset", forced = "unset";
        auto a = ask("First", true, &first);
        auto b = ask("Forced", false, &forced, false);
        // The key is taken but the dialog stays, and the one beneath is not reached.
        QVERIFY(host.dismissTop());
        QCOMPARE(host.count(), 2);
        QCOMPARE(forced, QVariant("unset"));

        // Clearing the routes still closes both.
        host.dismissAll();
        QCOMPARE(host.count(), 0);
        QVERIFY(!forced.isValid());
        QVERIFY(!first.isValid());
    }
};

QTEST_GUILESS_MAIN(TestDialogHost)
#include "tst_dialog_host.moc"
