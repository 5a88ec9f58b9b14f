// The drawer opened and closed again and again in a 320 px window, on the scene graph the app
// chooses for itself under Xvfb (the software one, OpenGL being llvmpipe there). Each close
// takes the drawer out of the window and each opening draws it anew: a drawing that keeps
// anything of its old scene-graph node across that (Qt 6.4's Shape did, and the app died after
// some 20 openings) shows here.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class DrawerOpeningsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString failure = m_run.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_app = m_run.newApp();
        m_app->arguments = {"-qwindowgeometry", "320x900+0+0"};
        QVERIFY2(m_app->start(), m_app->output().constData());
        QVERIFY2(m_run.signIn(*m_app), qPrintable(m_app->toasts().join(" | ")));
    }
    void cleanupTestCase() { Run::endApp(m_app); }

    void opensAndClosesTwoHundredTimes()
    {
        // What this suite is about: the renderer the app picked, in the window asked for.
        QVERIFY2(m_app->output().contains("drawing with the software scene graph"), m_app->output().constData());
        QCOMPARE(m_app->find("rootNavigator").value("width", 0.0), 320.0);

        const QString entry = "drawerEntry:Dashboard";
        // Open: the entry shown and the drawer all the way in; closed: the entry gone.
        const auto open = [&] {
            const Json item = m_app->find(entry);
            return item.value("visible", false) && item.value("x", -1.0) >= 0;
        };
        // Each wait also ends when the app does; its console is then what the failure tells.
        const auto told = [&](const QString &at) {
            if (m_app->isRunning())
                return at;
            return QString("%1: the app ended (exit code %2)\n%3")
                .arg(at, QString::number(m_app->exitCode()), QString::fromUtf8(m_app->output().right(3000)));
        };
        for (int i = 0; i < 200; ++i) {
            const QString at = QStringLiteral("opening %1").arg(i + 1);
            QVERIFY2(m_app->tap("balanceHeaderMenu"), qPrintable(told(at)));
            QVERIFY2(waitUntil([&] { return !m_app->isRunning() || open(); }) && m_app->isRunning(), qPrintable(told(at)));
            QVERIFY2(m_app->key("Escape"), qPrintable(told(at)));
            QVERIFY2(waitUntil([&] { return !m_app->isRunning() || !m_app->shown(entry); }) && m_app->isRunning(),
                     qPrintable(told(at + ", closing")));
        }
        QVERIFY(m_app->shown("balanceHeaderMenu"));
    }

private:
    Run m_run;
    std::unique_ptr<App> m_app;
};

QTEST_MAIN(DrawerOpeningsTest)
#include "tst_drawer_openings.moc"
