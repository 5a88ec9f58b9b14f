/*
 * Drives the real app window through AppWindow and checks which layer takes a tap: the offline
 * overlay over an open dialog, the biometric lock over the overlay, toasts over the lock, and the
 * utility portal card over a page. It also checks that popups close while the overlay covers them
 * or when the route stack is reset. Connectivity is faked through a FakeLinkSource handed to the
 * connectivity service once in initTestCase. init() then re-initialises the service, resets
 * navigation and lock flags and brings the link back online before every test. askExit runs the
 * exit dialog as a coroutine and leaves its answer in two fields that the tests poll.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QQmlComponent>

#include "app_window.h"
#include "config/app_config.h"
#include "fake_sign_in.h"
#include "screenshots.h"
#include "providers/utility_balance_provider.h"
#include "services/connectivity_service.h"
#include "support/root_parts.h"
#include "support/fake_connectivity.h"
#include "support/fake_platform.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "app/biometric_lock_wrapper.h"
#include "widgets/exit_confirm_dialog.h"
#include "widgets/utility_persistent_viewer.h"

// The layers of the page stack in the real window: what lies above what, and who gets a tap.
class TestPageStackLayers : public QObject {
    Q_OBJECT

    FakeLinkSource links;
    // Holds the QML pages that writePage creates for a test; they are removed with the test
    // object.
    QTemporaryDir dir;
    // true for the exit button, false for stay, and empty when the dialog was dismissed without an
    // answer, as a tap outside the card does.
    std::optional<bool> exitAnswer;
    // Set once the dialog has resolved, so "not answered yet" is told apart from "answered with
    // nothing".
    bool exitAnswered = false;

    // Opens the exit question on the root dialog host. When the dialog resolves, it stores the
    // answer and then raises exitAnswered; callers keep the returned task in a local while they
    // poll.
    QCoro::Task<void> askExit()
    {
        exitAnswer = co_await ExitConfirmDialog::show(Root::dialogs());
        exitAnswered = true;
    }

    // Goes through the fake link source that initTestCase gave to the connectivity service.
    void goOffline() { links.report({LinkKind::None}); }
    void goOnline() { links.report({LinkKind::Wifi}); }

    // Writes the QML under the temporary folder and returns a file URL that the navigator can
    // push.
    QString writePage(const QString &name, const QByteArray &qml)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(qml);
        return QUrl::fromLocalFile(file.fileName()).toString();
    }

    static QQuickItem *named(QQuickItem *root, const char *name)
    {
        return findIn(root, QString::fromLatin1(name));
    }

    // "<name>-light" and "<name>-dark" with TOVIX_SCREENSHOT_DIR; light again afterwards.
    static void shoot(QQuickWindow *window, const QString &name)
    {
        // Returns at once unless screenshots were asked for, so normal runs only pay for the
        // check.
        if (!Screenshots::wanted())
            return;
        for (bool dark : {false, true}) {
            Theme::instance()->setDark(dark);
            // Two frames, so the theme change is drawn before the picture is saved.
            AppWindow::waitForFrame(window);
            AppWindow::waitForFrame(window);
            Screenshots::save(window, name + (dark ? "-dark" : "-light"));
        }
        // Back to light, which the later steps of every test expect.
        Theme::instance()->setDark(false);
    }

    static void click(QQuickWindow *window, QQuickItem *item)
    {
        // Waits a frame so the item's geometry is current before clicking its centre.
        AppWindow::waitForFrame(window);
        QTest::mouseClick(window, Qt::LeftButton, {}, AppWindow::centreOf(item));
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        QVERIFY(dir.isValid());
        // Starts on Wi-Fi so the first window opens online.
        links.now = {LinkKind::Wifi};
        TovixApp::connectivityService()->setLinkSource(&links);
        // Biometrics count as switched on in every test, so the lock wrapper may lock whenever its
        // other conditions hold.
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return true; });
    }

    void init()
    {
        // Each window's root releases the monitor when it goes, as at the end of a run.
        TovixApp::connectivityService()->init();
        // Each test opens a fresh window on a clean route stack and with unlocked lock flags.
        resetNavigation();
        BiometricLockWrapper::resetFlags();
        goOnline();
        exitAnswer.reset();
        exitAnswered = false;
    }

    void overlayBlocksAnOpenDialog()
    {
        AppWindow app;
        QVERIFY(app.load());
        auto asking = askExit();
        QQuickItem *stay = nullptr;
        // A width above 100 waits for the card to finish its layout, so the centre used later is
        // where the button ends up.
        QTRY_VERIFY((stay = app.find("stayButton")) && stay->isVisible() && stay->width() > 100);

        goOffline();
        QQuickItem *overlay = app.find("connectionOverlay");
        QTRY_VERIFY(overlay->isVisible());
        AppWindow::waitForFrame(app.window());
        // The item found at the stay button's centre is the overlay's blocker, so the overlay lies
        // above the dialog.
        QCOMPARE(app.itemAt(AppWindow::centreOf(stay))->objectName(), QStringLiteral("offlineBlocker"));
        click(app.window(), stay);
        // Neither the click nor Return reaches the dialog: there is still no answer and one dialog
        // stays open.
        QTest::keyClick(app.window(), Qt::Key_Return);
        QVERIFY(!exitAnswered);
        QCOMPARE(Root::dialogs().count(), 1);

        // Back online, the same dialog answers again, without anything done by the agent.
        goOnline();
        QTRY_VERIFY(!overlay->isVisible());
        click(app.window(), stay);
        QTRY_VERIFY(exitAnswered);
        // Stay answers false.
        QCOMPARE(exitAnswer, std::optional<bool>(false));
    }

    void dialogAnswers()
    {
        AppWindow app;
        QVERIFY(app.load());
        auto first = askExit();
        QQuickItem *exit = nullptr;
        // Waits for the laid-out exit button, as the stay check above does.
        QTRY_VERIFY((exit = app.find("exitButton")) && exit->isVisible() && exit->width() > 100);
        shoot(app.window(), "exit-question");
        click(app.window(), exit);
        QTRY_VERIFY(exitAnswered);
        // Exit answers true.
        QCOMPARE(exitAnswer, std::optional<bool>(true));

        // A tap outside the card: no answer.
        exitAnswered = false;
        auto second = askExit();
        QTRY_VERIFY(app.find("exitConfirmCard"));
        // (10, 10) lies outside the card in the window.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(exitAnswered);
        QVERIFY(!exitAnswer.has_value());
    }

    void lockCoversTheOverlay()
    {
        FakePlatform platform;
        // Every biometric prompt is refused, so the lock stays on after loading.
        platform.localAuth.answerRefused();
        FakeSignIn session;
        session.signedIn = true;
        AppWindow app;
        FixedScreenContext::Parts parts = app.rootParts();
        parts.signIn = &session;
        // The window is built with a signed-in session, which the lock needs before it prompts.
        app.useParts(parts);

        QVERIFY(app.load());
        // One prompt on start, refused.
        QTRY_COMPARE(platform.localAuth.prompts, 1);
        QVERIFY(BiometricLockWrapper::isLocked());
        goOffline();
        QTRY_VERIFY(app.find("connectionOverlay")->isVisible());

        QQuickItem *unlock = app.find("unlockButton");
        QVERIFY(unlock->isVisible());
        // The item hit at the button's centre is a child of the unlock button, so the lock draws
        // above the offline overlay.
        QCOMPARE(app.itemAt(AppWindow::centreOf(unlock))->parentItem(), unlock);
        click(app.window(), unlock);
        // The tap reaches the lock and asks for biometrics a second time.
        QTRY_COMPARE(platform.localAuth.prompts, 2);

        // The back key goes to the lock first: its own exit question, above everything.
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QQuickItem *question = nullptr;
        QTRY_VERIFY((question = app.find("lockExitQuestion")) && named(question, "stayButton")
                    && named(question, "stayButton")->width() > 100);
        shoot(app.window(), "lock-exit-question");
        click(app.window(), named(question, "stayButton"));
        // Stay closes the lock's question.
        QTRY_VERIFY(!BiometricLockWrapperState::current()->showExitConfirm());

        // Toasts draw above the lock wrapper.
        QQuickItem *toasts = app.find("toastLayer");
        QQuickItem *lock = app.find("lockWrapper");
        const auto layers = lock->parentItem()->childItems();
        // Both items share one parent; the toast layer comes later in its child list, which the
        // test takes as drawn above the lock.
        QVERIFY(layers.indexOf(toasts) > layers.indexOf(lock));

        goOnline();
    }

    void popupsCloseWhileCovered()
    {
        // A page that exposes its Popup through the popup alias, so the test can open it from C++.
        const QString page = writePage("PopupPage.qml",
            "import QtQuick\nimport QtQuick.Controls\n"
            "Item { property alias popup: p\n"
            "  Popup { id: p; objectName: \"pagePopup\"; width: 100; height: 100 } }\n");
        AppWindow app;
        QVERIFY(app.load());
        TovixApp::navigatorKey()->push(page);
        QObject *popup = nullptr;
        // Waits until the pushed page is on top and its popup can be read.
        QTRY_VERIFY(TovixApp::navigatorKey()->topItem()
                    && (popup = TovixApp::navigatorKey()->topItem()->property("popup").value<QObject *>()));
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());

        goOffline();
        // Going offline closes the open popup.
        QTRY_VERIFY(!popup->property("visible").toBool());
        QMetaObject::invokeMethod(popup, "open");
        // While offline, a new open() does not show it.
        QTRY_VERIFY(!popup->property("visible").toBool());

        goOnline();
        QTRY_VERIFY(!app.find("connectionOverlay")->isVisible());
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        // The first back key closes only the popup.
        QTest::keyClick(app.window(), Qt::Key_Escape); // the back key closes it first
        QTRY_VERIFY(!popup->property("visible").toBool());
        // The depth is still 2, the root page plus the pushed one.
        QCOMPARE(TovixApp::navigatorKey()->depth(), 2);
    }

    // A reset of the route stack closes the window's popups too, also one whose owner outlives
    // the pages; a page pushed on top leaves it open.
    void resetClosesPopups()
    {
        AppWindow app;
        QVERIFY(app.load());
        QQmlComponent component(&app.engine);
        component.setData("import QtQuick.Controls\nPopup { width: 100; height: 100 }\n", QUrl());
        // Declared in an item of the frame, as a popup of the app is.
        QPointer<QObject> popup = component.createWithInitialProperties(
            {{"parent", QVariant::fromValue(app.window()->contentItem())}});
        QVERIFY2(popup, qPrintable(component.errorString()));
        // The window's content item owns it from here on, and the QPointer turns null if it is
        // deleted.
        popup->setParent(app.window()->contentItem());
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());

        TovixApp::navigatorKey()->pushNamed(QStringLiteral("/settings"));
        // A plain push leaves the popup open.
        QVERIFY(popup->property("visible").toBool());
        TovixApp::navigatorKey()->pushNamedAndRemoveAll(QStringLiteral("/maintenance"));
        // Replacing the whole stack closes it.
        QTRY_VERIFY(!popup->property("visible").toBool());
    }

    void portalCard()
    {
        FakePlatform platform;
        AppConfig::Values values = AppConfig::values();
        values.electricityPortalHost = QStringLiteral("portal.example.test");
        values.waterPortalHost.clear();
        // The electricity portal gets a host and the water portal none, so both card states can be
        // checked.
        AppConfig::set(values);

        // A page that counts taps anywhere on it, under a SecondaryHeader tied to the root
        // navigator; the test needs that header's back button.
        const QString page = writePage("HeaderPage.qml",
            "import QtQuick\nimport Tovix\n"
            "Item { property int taps: 0\n"
            "  MouseArea { anchors.fill: parent; onClicked: parent.taps++ }\n"
            "  SecondaryHeader { objectName: \"pageHeader\"; width: parent.width;"
            " title: \"Payment Details - CEB\"; showBackButton: true; navigator: RootNavigator } }\n");
        AppWindow app;
        QVERIFY(app.load());
        TovixApp::navigatorKey()->push(page, {}, false);
        QTRY_VERIFY(TovixApp::navigatorKey()->topItem()
                    && TovixApp::navigatorKey()->topItem()->property("taps").isValid());
        QObject *pageItem = TovixApp::navigatorKey()->topItem();
        UtilityBalanceProvider *utility = TovixApp::utilityBalanceProvider();
        QQuickItem *viewer = app.find("utilityViewer");
        QQuickItem *panel = app.find("utilityPanel");
        const QPoint middle(app.window()->width() / 2, app.window()->height() / 2);

        // Warm without a portal: nothing shows and taps reach the page.
        utility->warmUp();
        QTRY_VERIFY(viewer->isVisible());
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, middle);
        // Warming up shows the viewer without its panel, and it does not take the tap: the page
        // counts it.
        QCOMPARE(pageItem->property("taps").toInt(), 1);

        utility->showBalance(UtilityType::ceb);
        QQuickItem *ceb = nullptr;
        QTRY_VERIFY((ceb = app.find("cebPortalCard")) && ceb->isVisible());
        // The panel starts 72 px down, below the header.
        QCOMPARE(panel->y(), 72.0); // the header band stays free
        click(app.window(), named(ceb, "openPortalButton"));
        QTRY_COMPARE(platform.urlLauncher.launched.size(), 1);
        // The portal button opens the configured host's instantpay page through the fake URL
        // launcher.
        QCOMPARE(platform.urlLauncher.launched.first(), QUrl("https://portal.example.test/instantpay"));

        // The water board has no host: its card says so, the electricity card stays alive.
        utility->showBalance(UtilityType::nws);
        QQuickItem *nws = app.find("nwsPortalCard");
        QTRY_VERIFY(nws->isVisible());
        QVERIFY(named(nws, "portalNotConfigured")->isVisible());
        QVERIFY(!named(nws, "openPortalButton")->isVisible());
        // Switching to the water board hides the electricity card without destroying it; the
        // QQuickItem pointer found earlier is still read here.
        QVERIFY(!ceb->isVisible());

        // The header's back arrow closes the portal first and keeps the page.
        auto *state = viewer->property("state").value<UtilityPersistentViewerState *>();
        QSignalSpy resets(state, &UtilityPersistentViewerState::resetStarted);
        click(app.window(), app.find("headerBackButton"));
        // The back arrow closes the portal at once and does not pop the page.
        QCOMPARE(int(utility->activeUtility()), int(UtilityType::none));
        QCOMPARE(TovixApp::navigatorKey()->depth(), 2);
        QTRY_COMPARE(resets.size(), 1);
        // The viewer's state catches up with the provider's reset counter after one reset signal.
        QCOMPARE(state->lastResetCounter(), utility->resetCounter());
        QTRY_VERIFY(!panel->isVisible());

        // Two resets before one drawing start one reset.
        utility->hideBalance();
        utility->hideBalance();
        QTRY_COMPARE(resets.size(), 2);
        QTest::qWait(20);
        // Two hides in a row bring one more reset signal, not two; the 20 ms wait leaves time for
        // a third, which must not come.
        QCOMPARE(resets.size(), 2);
        QCOMPARE(state->lastResetCounter(), utility->resetCounter());

        utility->coolDown();
        QTRY_VERIFY(!viewer->isVisible());
        click(app.window(), app.find("headerBackButton"));
        // With the viewer cooled down, the same back arrow now pops the page.
        QCOMPARE(TovixApp::navigatorKey()->depth(), 1);
    }
};

QTEST_MAIN(TestPageStackLayers)
#include "tst_page_stack_layers.moc"
