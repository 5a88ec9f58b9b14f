/*
 * Drives the update dialog inside a full AppWindow against a local TestServer. The server answers
 * only check_update requests with offers queued by the test, one per request in order, and reports
 * failure otherwise. init gives each case a config pointing at the server, a new ApiService and
 * UpdateService, an empty queue and reset navigation, and cleanup dismisses all dialogs. A case
 * queues an offer, starts check() as a task, waits for dialog items by objectName, acts through
 * mouse or key events, then waits for the task to end.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "fake_sign_in.h"
#include "screenshots.h"
#include "config/app_config.h"
#include "services/api_service.h"
#include "services/update_service.h"
#include "support/root_parts.h"
#include "support/fake_platform.h"
#include "loopback/test_server.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"
#include "widgets/update_dialog_prompt.h"

// The update dialog drawn in the window: its buttons, the forced form and the keys.
class TestUpdateDialog : public QObject {
    Q_OBJECT

    TestServer server;
    // The service gets api.get() as a raw pointer; api is declared first, so it is destroyed after
    // the service.
    std::unique_ptr<ApiService> api;
    std::unique_ptr<UpdateService> service;

    // Depth-first search by objectName that returns the first hit. With visibleOnly, a hidden
    // match is passed over, but its children are still searched.
    static QQuickItem *search(QQuickItem *item, const QString &name, bool visibleOnly)
    {
        if (item->objectName() == name && (!visibleOnly || item->isVisible()))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *hit = search(child, name, visibleOnly))
                return hit;
        }
        return nullptr;
    }

    // Visible matches only, so a hidden button counts as absent.
    QQuickItem *dialogItem(AppWindow &app, const char *name)
    {
        return search(app.window()->contentItem(), QString::fromLatin1(name), true);
    }

    // Also finds hidden items, for checks on a dialog that may not be visible.
    QQuickItem *findItem(AppWindow &app, const char *name)
    {
        return search(app.window()->contentItem(), QString::fromLatin1(name), false);
    }

    QCoro::Task<void> check(bool manual = false)
    {
        // Each check gets a new prompt bound to the root dialog host and toast hub and hands it to
        // the service; the task ends only after the dialog has closed.
        auto prompt = std::make_unique<UpdateDialogPrompt>(&Root::dialogs(), &Root::toasts());
        co_await service->checkForUpdate(nullptr, std::move(prompt), manual);
    }

    // Offers go to the update checks alone: the splash of the window may ask the same server
    // meanwhile, and on a loaded machine its request could take an offer queued for any.
    QList<Json> offers;
    // Queued offers are consumed by the server handler's takeFirst, one per check_update request.
    void offer(const Json &data) { offers.append(data); }

private slots:
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted(); // the fonts, before any window
        QVERIFY(server.listen());
        server.setHandler([this](const ServerRequest &request) {
            // A request for another endpoint, or one that arrives with nothing queued, gets a
            // failure reply and takes no offer.
            if (request.queryValue("endpoint") != QStringLiteral("check_update") || offers.isEmpty())
                return ServerReply::json({{"success", false}, {"message", "Not here"}});
            return ServerReply::json({{"success", true}, {"data", offers.takeFirst()}});
        });
    }

    void init()
    {
        // The base URL is the server's own; the other three values are passed as given.
        AppConfig::set({server.baseUrl(), "482913570", "c2VydmVyLWtleQ==", "tvxk_0123"});
        api = std::make_unique<ApiService>();
        service = std::make_unique<UpdateService>(api.get(), BuildPackageInfo::buildValues());
        offers.clear();
        resetNavigation();
    }

    void cleanup() { Root::dialogs().dismissAll(); }

    void notForced()
    {
        FakePlatform platform;
        AppWindow app;
        QVERIFY(app.load());
        offer({{"build_number", 5420}, {"version_name", "4.1.0"}, {"release_notes", "Line one\nLine two"},
               {"update_url", "https://example.test/tovix"}});
        auto task = check();
        // The check goes through the server asynchronously, so the button is awaited.
        QTRY_VERIFY(dialogItem(app, "updateNowButton"));
        QVERIFY(dialogItem(app, "updateLaterButton"));
        auto *version = findItem(app, "updateVersionLine");
        QVERIFY(version);
        QCOMPARE(version->property("text").toString(), QStringLiteral("Version 4.1.0"));

        // LATER: closed, nothing opened.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(dialogItem(app, "updateLaterButton")));
        // After LATER the task ends with no dialog left and no URL checked or opened.
        QCoro::waitFor(task);
        QCOMPARE(Root::dialogs().count(), 0);
        QVERIFY(platform.urlLauncher.checked.isEmpty());

        // Escape closes an offer that is not forced.
        offer({{"build_number", 5420}});
        auto second = check();
        // The second offer carries only build_number, so it is not forced and Escape may close it.
        QTRY_COMPARE(Root::dialogs().count(), 1);
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QCoro::waitFor(second);
        QCOMPARE(Root::dialogs().count(), 0);
    }

    void forced()
    {
        FakePlatform platform;
        AppWindow app;
        QVERIFY(app.load());
        offer({{"build_number", 5420}, {"is_force", true}, {"update_url", "https://example.test/tovix"}});
        auto task = check();
        QTRY_VERIFY(dialogItem(app, "updateNowButton"));
        QVERIFY(!dialogItem(app, "updateLaterButton"));

        // Neither the key nor a tap on the barrier closes it.
        QTest::keyClick(app.window(), Qt::Key_Escape);
        // A click at (5, 5) lands on the barrier outside the dialog.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Root::dialogs().count(), 1);

        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(dialogItem(app, "updateNowButton")));
        QCoro::waitFor(task);
        QCOMPARE(Root::dialogs().count(), 0);
        // The launch is awaited, then its target must be the offer's update_url.
        QTRY_COMPARE(platform.urlLauncher.launched.size(), 1);
        QCOMPARE(platform.urlLauncher.launched.constFirst(), QUrl("https://example.test/tovix"));
    }

    // An offer that opened beneath the lock screen goes with the session: SWITCH ACCOUNT /
    // LOGOUT leads to the login page with no dialog left over, forced or not.
    void signOutFromTheLockClosesTheOffer_data()
    {
        QTest::addColumn<bool>("force");
        QTest::newRow("offer") << false;
        QTest::newRow("forced offer") << true;
    }
    void signOutFromTheLockClosesTheOffer()
    {
        QFETCH(bool, force);
        FakePlatform platform;
        // Local authentication is refused, so the lock stays on once it engages.
        platform.localAuth.answerRefused();
        FakeSignIn session;
        session.signedIn = true;
        BiometricLockWrapper::resetFlags();
        // The biometric setting reads as on, so the lock engages when the window loads.
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return true; });
        AppWindow app;
        FixedScreenContext::Parts parts = app.rootParts();
        // The fake session replaces the root's sign-in part so logouts can be counted.
        parts.signIn = &session;
        app.useParts(parts);
        // A signed-in page that asks the server nothing by itself, instead of the splash road.
        TovixApp::navigatorKey()->pushNamedAndRemoveAll(QStringLiteral("/settings"));
        QVERIFY(app.load());
        QTRY_VERIFY(BiometricLockWrapper::isLocked());
        // Counts the requests the server has seen for the check_update endpoint.
        const auto checks = [&] {
            qsizetype n = 0;
            for (const ServerRequest &r : server.requests())
                n += r.queryValue("endpoint") == QStringLiteral("check_update");
            return n;
        };
        const qsizetype checksBefore = checks();

        offer({{"build_number", 5420}, {"is_force", force}});
        auto task = check();
        // findItem is used because the dialog sits beneath the lock screen, while the lock's
        // logout button is visible.
        QTRY_VERIFY(findItem(app, "updateNowButton"));
        QQuickItem *logout = dialogItem(app, "logoutButton");
        QVERIFY(logout);
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(logout));
        QTRY_COMPARE(TovixApp::navigatorKey()->routeNames(), QStringList{"/login"});
        QCOMPARE(session.logouts, 1);
        QVERIFY(!BiometricLockWrapper::isLocked());
        QCOMPARE(Root::dialogs().count(), 0);
        QCoro::waitFor(task);
        QVERIFY(!dialogItem(app, "updateNowButton"));
        // The login page asks again, and is offered nothing now; its request must not take the
        // next test's offer.
        QTRY_COMPARE(checks(), checksBefore + 2);

        // The biometric setting is turned off and the flags are cleared so later cases start
        // unlocked.
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return false; });
        BiometricLockWrapper::resetFlags();
    }

    // Long notes scroll inside a box of at most 120.
    void longNotesScroll()
    {
        AppWindow app;
        QVERIFY(app.load());
        QString notes;
        // Thirty lines, taller than the 120 box, so the notes must scroll.
        for (int i = 1; i <= 30; ++i)
            notes += QStringLiteral("Change number %1\n").arg(i);
        offer({{"build_number", 5420}, {"release_notes", notes.toStdString()}});
        auto task = check();
        QTRY_VERIFY(findItem(app, "releaseNotesView"));
        auto *view = findItem(app, "releaseNotesView");
        QVERIFY(view->parentItem()->height() <= 120);
        QVERIFY(view->property("contentHeight").toReal() > view->height());
        // The dialogs are dismissed before waiting, since the task ends only when its dialog
        // closes.
        Root::dialogs().dismissAll();
        QCoro::waitFor(task);

        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                for (bool force : {false, true}) {
                    offer({{"build_number", 5420}, {"version_name", "4.1.0"}, {"is_force", force},
                           {"release_notes", "Faster recharge status updates.\nPrinter discovery finds more network printers."}});
                    auto shown = check();
                    QTRY_VERIFY(dialogItem(app, "updateNowButton"));
                    // A short wait lets the dialog settle before each screenshot.
                    QTest::qWait(100);
                    Screenshots::save(app.window(), QStringLiteral("update-%1-%2").arg(force ? "forced" : "offer", dark ? "dark" : "light"));
                    Root::dialogs().dismissAll();
                    QCoro::waitFor(shown);
                }
            }
            // The theme returns to light so later cases render as expected.
            Theme::instance()->setDark(false);
        }
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_update_dialog.moc"
