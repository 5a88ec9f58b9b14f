/*
 * Checks the utility balance provider's open panel, reset count and warm flag. Each test builds a
 * fresh provider and counts its one changed signal with a spy. Showing and hiding notify on every
 * call, warming notifies only the first time, and cooling a warm provider closes its panel and
 * counts a reset.
 */
#include <QtTest>

#include "providers/utility_balance_provider.h"

class TestUtilityBalanceProvider : public QObject {
    Q_OBJECT
private slots:
    void startsClosedAndCold()
    {
        UtilityBalanceProvider p;
        QCOMPARE(p.activeUtility(), UtilityType::none);
        QCOMPARE(p.resetCounter(), 0);
        QCOMPARE(p.isWarm(), false);
    }

    void showAndHide()
    {
        UtilityBalanceProvider p;
        QSignalSpy spy(&p, &UtilityBalanceProvider::changed);
        p.showBalance(UtilityType::ceb);
        QCOMPARE(p.activeUtility(), UtilityType::ceb);
        QCOMPARE(spy.count(), 1);
        p.showBalance(UtilityType::nws);
        QCOMPARE(p.activeUtility(), UtilityType::nws);
        QCOMPARE(spy.count(), 2);
        p.hideBalance();
        QCOMPARE(p.activeUtility(), UtilityType::none);
        // Hiding counts one reset; showing another utility only switches the panel.
        QCOMPARE(p.resetCounter(), 1);
        QCOMPARE(spy.count(), 3);
    }

    void hideWithNoPanelStillResets()
    {
        UtilityBalanceProvider p;
        QSignalSpy spy(&p, &UtilityBalanceProvider::changed);
        // Each hide counts a reset and notifies, even with no panel open.
        p.hideBalance();
        p.hideBalance();
        QCOMPARE(p.resetCounter(), 2);
        QCOMPARE(spy.count(), 2);
    }

    void warmUpTwiceNotifiesOnce()
    {
        UtilityBalanceProvider p;
        QSignalSpy spy(&p, &UtilityBalanceProvider::changed);
        p.warmUp();
        // The second call finds the provider already warm, so it stays silent.
        p.warmUp();
        QVERIFY(p.isWarm());
        QCOMPARE(spy.count(), 1);
    }

    void coolDownWhenColdDoesNothing()
    {
        UtilityBalanceProvider p;
        p.showBalance(UtilityType::ceb);
        // The spy starts after the show, so only the cool-down's notices count.
        QSignalSpy spy(&p, &UtilityBalanceProvider::changed);
        p.coolDown();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(p.activeUtility(), UtilityType::ceb);
        QCOMPARE(p.resetCounter(), 0);
    }

    void coolDownClosesThePanel()
    {
        UtilityBalanceProvider p;
        p.warmUp();
        p.showBalance(UtilityType::ceb);
        // Warmed first, so the cool-down has something to undo.
        QSignalSpy spy(&p, &UtilityBalanceProvider::changed);
        p.coolDown();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(p.isWarm(), false);
        QCOMPARE(p.activeUtility(), UtilityType::none);
        QCOMPARE(p.resetCounter(), 1);
        // The properties are what QML binds to: all three notify on the one signal.
        const QMetaObject *mo = p.metaObject();
        for (const char *name : {"activeUtility", "resetCounter", "isWarm"}) {
            // A missing name gives index -1 and an invalid property with no notify signal, so the
            // check fails instead of passing.
            const QMetaProperty prop = mo->property(mo->indexOfProperty(name));
            QVERIFY2(prop.hasNotifySignal(), name);
            QCOMPARE(prop.notifySignal().name(), QByteArray("changed"));
        }
    }
};

QTEST_GUILESS_MAIN(TestUtilityBalanceProvider)
#include "tst_utility_balance_provider.moc"
