/*
 * Drives the main shell's state, MainShellState, and the shell in a real window against a scripted
 * loopback back office. init answers every shell route with an empty list or object plus a
 * profile, saves a token, makes the holders on a fake link source that starts on Wifi, and clears
 * the request log and the lock's static flags, so each test counts only its own requests. Tests
 * that need loading call start() and then firstFrameShown(), since no request goes out before the
 * first frame; a full refresh is ten requests, a reconnection nine. Other tests work the back-key
 * chain, the exit question, the drawer's values, logout and API docs, and how the thirteen pages
 * are built.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app/screen_state.h"
#include "app/sign_in_view.h"
#include "app_window.h"
#include "screenshots.h"
#include "screens/shell_holders.h"
#include "services/storage_service.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"
#include "app/biometric_lock_wrapper.h"

namespace {
// A sign-in view that always reports a signed-in user and whose logout does nothing; backChain
// gives it to the lock wrapper's context.
class SignedIn : public SignInView {
public:
    bool isAuthenticated() const override { return true; }
    QCoro::Task<void> logout() override { co_return; }
};

// The nine list routes of a shell sync; with get_profile a full refresh sends ten requests, while
// a reconnection sends just these nine.
const QStringList shellSyncRoutes{"banners",       "categories",    "get_target", "history",  "image_banners",
                             "list_complaints", "notifications", "providers",  "ui_settings"};

// api_enabled goes out as the string "1" or "0"; shellInTheWindow turns it on to see the two API
// entries in the drawer.
Json profile(const QString &name, bool apiAccess)
{
    return Json{{"name", name.toStdString()},
                {"phone_number", "0771234567"},
                {"username", "demo"},
                {"balance_amount", "1500.00"},
                {"api_enabled", apiAccess ? "1" : "0"}};
}

// Takes a copy and sorts it, so request logs are compared as sets in any arrival order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The page states drawn under an item: each page's state is an object child of its page item.
QList<ScreenState *> statesUnder(QQuickItem *item)
{
    QList<ScreenState *> states;
    // Plain object children are searched for states and visual child items are recursed into,
    // depth first; the item must not be null.
    for (QObject *child : item->children()) {
        if (auto *state = qobject_cast<ScreenState *>(child))
            states.append(state);
    }
    for (QQuickItem *child : item->childItems())
        states += statesUnder(child);
    return states;
}
} // namespace

// The main shell's state against a scripted loopback back office, and the shell in the window.
class TestMainShell : public QObject, public ShellHolders {
    Q_OBJECT

    std::unique_ptr<FakeLinkSource> links;

    // ui_settings and get_target answer an empty object and the other routes an empty array; the
    // defaults give a profile without API access.
    void scriptEverything(const QString &name = "Nimal Perera", bool apiAccess = false)
    {
        for (const QString &route : shellSyncRoutes)
            fx->reply(route, okReply(route == "ui_settings" || route == "get_target" ? Json::object() : Json::array()));
        fx->reply("get_profile", okReply(profile(name, apiAccess)));
    }

    // Started, and told of its first frame.
    std::unique_ptr<MainShellState> startShell()
    {
        auto shell = make<MainShellState>();
        shell->start();
        shell->firstFrameShown();
        return shell;
    }

    // The request log holds route names in arrival order; this returns those from index from
    // onwards.
    QStringList requestsSince(int from) const
    {
        return fx->log().mid(from);
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted(); // the fonts, before any window
        // Registered with the meta-type system so lists of LinkKind can travel through queued
        // signals and QVariant.
        qRegisterMetaType<QList<LinkKind>>();
    }

    void init()
    {
        openBackOffice();
        scriptEverything();
        QCoro::waitFor(fx->storage.storage().saveToken(QStringLiteral("agent-token-1")));
        links = std::make_unique<FakeLinkSource>();
        // The link source reports Wifi before the holders are made, so they start on a live link.
        links->now = {LinkKind::Wifi};
        makeHolders(links.get());
        context->setRefreshIntervals({.shell = std::chrono::hours(1)});
        // Cleared after the holders exist, so nothing sent while building them is counted.
        fx->server.clearRequests();
        // The lock's flags are static and outlive a test; backChain locks it.
        BiometricLockWrapper::resetFlags();
        resetNavigation();
    }

    void cleanup()
    {
        Root::dialogs().dismissAll();
        dropHolders();
        // The link source goes after the holders, which were given a raw pointer to it.
        links.reset();
    }

    // After the first frame: the profile and the nine lists, all silently; the cache first.
    void firstRefresh()
    {
        // A cached notice, and the notices reply held back: the cache fills the page first.
        BannerModel cached;
        // A cached notice with id 99, then remakeAppData so the new app data can read it from the
        // cache.
        cached.id = 99;
        cached.message = QStringLiteral("cached notice");
        QCoro::waitFor(fx->storage.storage().cacheData(QStringLiteral("banners"), QList<BannerModel>{cached}));
        remakeAppData();
        fx->server.clearRequests();
        qint64 bannersWhenSyncStarted = -1;
        // At the first categories request the observer records the id of the notice appData
        // already holds, or 0 if none; getting 99 below proves the cache filled the page before
        // the sync began.
        fx->server.setObserver([&](const ServerRequest &request) {
            if (routeOf(request) == "categories" && bannersWhenSyncStarted < 0)
                bannersWhenSyncStarted = appData->banners().isEmpty() ? 0 : appData->banners().first().id;
        });
        // The fresh notice is delayed by 150, so its arrival is told apart from the cached one.
        fx->reply("banners", okReply(Json::array({{{"id", 1}, {"message", "fresh"}}})), 150);

        auto shell = make<MainShellState>();
        shell->start();
        QTest::qWait(20);
        QCOMPARE(fx->server.requests().size(), 0); // nothing before the first frame
        shell->firstFrameShown();
        // Ten requests: the nine lists and the profile.
        QTRY_COMPARE(fx->server.requests().size(), 10);
        QCOMPARE(sorted(fx->log()), sorted(shellSyncRoutes + QStringList{"get_profile"}));
        QCOMPARE(bannersWhenSyncStarted, 99);
        // Once the delayed reply lands, the fresh notice with id 1 replaces the cached one.
        QTRY_COMPARE(appData->banners().size(), 1);
        QTRY_COMPARE(appData->banners().first().id, 1);
        QTRY_COMPARE(shell->userName(), QStringLiteral("Nimal Perera"));
        QVERIFY(!loadingSeen);
        // The observer captures locals by reference, so it is removed before the test returns.
        fx->server.setObserver({});
    }

    // Every 30 s (here faster): the same requests, without the cache.
    void timedRefresh()
    {
        // A 200 ms interval lets several timed rounds run within a test.
        context->setRefreshIntervals({.shell = std::chrono::milliseconds(200)});
        auto shell = startShell();
        QTRY_COMPARE(fx->server.requests().size(), 10);
        // The first round answers an empty banner list, so no notice is held.
        QTRY_COMPARE(appData->banners().size(), 0);

        // A later refresh that fails for the notices keeps the list; were the cache read, it
        // would show the cached notice instead.
        BannerModel cached;
        cached.id = 42;
        cached.message = QStringLiteral("stale");
        QCoro::waitFor(fx->storage.storage().cacheData(QStringLiteral("banners"), QList<BannerModel>{cached}));
        // From here on the banners route fails.
        fx->reply("banners", failReply());
        // Waits for a second round of ten with the longer patience.
        QTRY_VERIFY_WITH_TIMEOUT(fx->server.requests().size() >= 20, Waits::patienceMs);
        // The second ten are the same set of routes as the first.
        QCOMPARE(sorted(requestsSince(10).mid(0, 10)), sorted(shellSyncRoutes + QStringList{"get_profile"}));
        QTest::qWait(50);
        // After the failure the banners are still empty and not the cached "stale" notice, so this
        // timed round did not read the cache.
        QVERIFY(appData->banners().isEmpty());
        QVERIFY(!loadingSeen);

        // Closing the shell stops its timer; a refresh already on its way may still land.
        shell.reset();
        // waitForQuiet lets any refresh already sent finish before the count is taken.
        QVERIFY(fx->waitForQuiet());
        const qsizetype sent = fx->server.requests().size();
        // 500 ms is more than two intervals, yet no request follows.
        QTest::qWait(500);
        QCOMPARE(fx->server.requests().size(), sent);
    }

    // The link coming back: only the nine lists; nothing once the shell has closed.
    void reconnection()
    {
        auto shell = startShell();
        QTRY_COMPARE(fx->server.requests().size(), 10);
        // The shell sets the monitor's onReconnected hook; quiet is awaited so the first round is
        // not counted with the next.
        QTRY_VERIFY(monitor->onReconnected);
        QVERIFY(fx->waitForQuiet());
        fx->server.clearRequests();

        // Dropping to no link and coming back on Wifi counts as a reconnection and sends the nine
        // lists without the profile.
        links->report({LinkKind::None});
        QVERIFY(!monitor->isOnline());
        links->report({LinkKind::Wifi});
        QTRY_COMPARE(fx->server.requests().size(), 9);
        QCOMPARE(sorted(fx->log()), shellSyncRoutes);
        QVERIFY(!loadingSeen);

        shell.reset();
        QVERIFY(monitor->onReconnected); // still set, and harmless
        fx->server.clearRequests();
        // With the shell gone, a drop and a return on a mobile link send nothing within 200 ms.
        links->report({LinkKind::None});
        links->report({LinkKind::Mobile});
        QTest::qWait(200);
        QCOMPARE(fx->server.requests().size(), 0);
    }

    void highlight_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("item");
        // Pages 0 to 12; pages 0 to 4 highlight the bottom-bar item of the same number and every
        // later page item 0, e.g. page 7 gives 0.
        for (int page = 0; page <= 12; ++page)
            QTest::addRow("page %d", page) << page << (page <= 4 ? page : 0);
    }

    void highlight()
    {
        QFETCH(int, page);
        QFETCH(int, item);
        auto shell = make<MainShellState>();
        // The page is set through appData and the shell's tab index follows it.
        appData->setTabIndex(page);
        QCOMPARE(shell->tabIndex(), page);
        QCOMPARE(shell->highlightedItem(), item);
    }

    void backChain_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("pageAfter");
        QTest::addColumn<bool>("portalAfter");
        QTest::addColumn<int>("depthAfter");
        QTest::addColumn<bool>("exitAsked");

        // Rows follow the order back is handled in: a locked lock changes nothing; else an open
        // portal closes first; else on page 0 a nested page pops; else the page goes back (12 to
        // 11; 11, 7, 4 and 5 to 0); and a plain home page asks to exit. Depth 1 is the home
        // navigator with only its root; a nested page left on page 5 keeps depth 2.
        QTest::newRow("portal closes first") << 3 << true << false << false << 3 << false << 1 << false;
        QTest::newRow("portal before the nested page") << 0 << true << true << false << 0 << false << 2 << false;
        QTest::newRow("nested page goes back") << 0 << false << true << false << 0 << false << 1 << false;
        QTest::newRow("chat to complaints") << 12 << false << false << false << 11 << false << 1 << false;
        QTest::newRow("complaints to home") << 11 << false << false << false << 0 << false << 1 << false;
        QTest::newRow("statement to home") << 7 << false << false << false << 0 << false << 1 << false;
        QTest::newRow("profile to home") << 4 << false << false << false << 0 << false << 1 << false;
        QTest::newRow("nested kept on another page") << 5 << false << true << false << 0 << false << 2 << false;
        QTest::newRow("plain home asks") << 0 << false << false << false << 0 << false << 1 << true;
        QTest::newRow("locked: nothing") << 7 << true << true << true << 7 << true << 2 << false;
    }

    void backChain()
    {
        QFETCH(int, page);
        QFETCH(bool, portal);
        QFETCH(bool, nested);
        QFETCH(bool, locked);
        QFETCH(int, pageAfter);
        QFETCH(bool, portalAfter);
        QFETCH(int, depthAfter);
        QFETCH(bool, exitAsked);

        // The lock's context copies the holders' parts with the always-signed-in view, so the lock
        // wrapper acts as it would for a signed-in agent.
        SignedIn session;
        FixedScreenContext::Parts signedIn = context->parts();
        signedIn.signIn = &session;
        FixedScreenContext lockContext(signedIn);
        std::unique_ptr<BiometricLockWrapperState> lock;
        if (locked) {
            // The biometric setting is on and local auth refuses, so the lock engages and stays
            // locked.
            BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return true; });
            platform->localAuth.answerRefused();
            lock = ScreenState::make<BiometricLockWrapperState>(&lockContext);
            lock->start();
            QTRY_VERIFY(BiometricLockWrapper::isLocked());
        }

        auto shell = make<MainShellState>();
        appData->setTabIndex(page);
        // Opens a utility's balance portal, which back closes before anything else.
        if (portal)
            utility->showBalance(UtilityType::ceb);
        // Pushing /providers on the home navigator makes its depth 2.
        if (nested)
            static_cast<HomeNavigator *>(shell->homeNavigator())->pushNamed("/providers");

        // Back is reported handled in every row, even when locked or when it only asks to exit.
        QVERIFY(shell->handleBack());
        QCOMPARE(shell->tabIndex(), pageAfter);
        QCOMPARE(utility->activeUtility() != UtilityType::none, portalAfter);
        QCOMPARE(shell->homeNavigator()->depth(), depthAfter);
        QCOMPARE(Root::dialogs().count(), exitAsked ? 1 : 0);
        if (exitAsked)
            QCOMPARE(Root::dialogs().topComponent(), QStringLiteral("ExitConfirmDialog"));
        // No row closes the application.
        QCOMPARE(platform->lifecycle.closeRequests, 0);

        // The setting source is static, so it is turned back off for the next test.
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return false; });
    }

    void exitQuestion()
    {
        auto shell = make<MainShellState>();
        DialogHost &host = Root::dialogs();

        // One question at a time; STAY and a tap outside change nothing.
        QVERIFY(shell->handleBack());
        QVERIFY(shell->isExitDialogOpen());
        // A second back while the question is open is handled without opening another.
        QVERIFY(shell->handleBack());
        QCOMPARE(host.count(), 1);
        // Answering false is STAY.
        host.answer(host.topDialogId(), false);
        QVERIFY(!shell->isExitDialogOpen());
        QVERIFY(shell->handleBack());
        // A tap outside dismisses the question without an answer.
        host.tapOutside(host.topDialogId());
        QCOMPARE(host.count(), 0);
        QCOMPARE(platform->lifecycle.closeRequests, 0);

        // EXIT closes the application.
        QVERIFY(shell->handleBack());
        // Answering true is EXIT and asks the platform to close once.
        host.answer(host.topDialogId(), true);
        QCOMPARE(platform->lifecycle.closeRequests, 1);
        QVERIFY(!shell->isExitDialogOpen());
    }

    void drawerValues_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("letter");
        // Without a signed-in user the name falls back to "User"; an empty name from the server
        // shows empty but still gets "U"; a lower-case name gets an upper-case letter; a character
        // outside the basic plane takes two UTF-16 units, and the letter keeps both.
        QTest::newRow("no user") << false << "" << "User" << "U";
        QTest::newRow("empty name") << true << "" << "" << "U";
        QTest::newRow("name") << true << "nimal" << "nimal" << "N";
        QTest::newRow("outside the basic plane") << true << "\U0001D4DDimal" << "\U0001D4DDimal" << "\U0001D4DD";
    }

    void drawerValues()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, letter);
        fx->reply("get_profile", okReply(profile(name, false)));
        auto shell = make<MainShellState>();
        // Only signed-in rows load the profile; the others keep the shell's defaults.
        if (signedIn)
            QCoro::waitFor(shell->refreshData(false));
        QCOMPARE(shell->userName(), shown);
        QCOMPARE(shell->avatarLetter(), letter);
    }

    void logoutAndDocs()
    {
        auto shell = make<MainShellState>();
        nav()->pushReplacementNamed("/home");
        // Logout leaves /login as the only route.
        QCoro::waitFor(shell->runLogout());
        QCOMPARE(nav()->routeNames(), QStringList{"/login"});

        // The docs address is the back office base plus /api-docs.
        QCOMPARE(MainShellState::apiDocsUrl(), fx->server.baseUrl() + "/api-docs");
        QCoro::waitFor(shell->runApiDocs());
        QCOMPARE(platform->urlLauncher.launched, QList<QUrl>{QUrl(fx->server.baseUrl() + "/api-docs")});
        // When the launcher says it cannot open the address, nothing more is launched.
        platform->urlLauncher.canOpen = false;
        QCoro::waitFor(shell->runApiDocs());
        QCOMPARE(platform->urlLauncher.launched.size(), 1);
    }

    // The page on show is built with the shell; the other twelve right after its first frame,
    // hidden, so their states start (timers, first loads) with the shell and not when shown.
    // A page switched to before it is ready is complete at once.
    void pagesBuiltWithTheShell()
    {
        AppWindow app(context.get());
        QCoro::waitFor(fx->storage.storage().saveToken(QStringLiteral("agent-token-1")));
        QVERIFY(app.load());
        // A page slot's first child item is its loader; null while the slot or the loader is not
        // there yet.
        const auto loaderOf = [](QQuickItem *shellPage, int page) {
            QQuickItem *slot = findIn(shellPage, QStringLiteral("shellPage%1").arg(page));
            return slot && !slot->childItems().isEmpty() ? slot->childItems().first() : nullptr;
        };
        // -1 stands for no loader.
        const auto statusOf = [&](QQuickItem *shellPage, int page) {
            QQuickItem *loader = loaderOf(shellPage, page);
            return loader ? loader->property("status").toInt() : -1;
        };
        // These match the QML Loader.status values: Null 0, Ready 1, Loading 2.
        enum { Null, Ready, Loading };

        nav()->pushNamedAndRemoveAll("/home");
        auto *page = qobject_cast<QQuickItem *>(nav()->topItem());
        QVERIFY(page);
        auto *shell = page->property("shellState").value<MainShellState *>();
        // Right after the push only the page on show exists; the others are not yet due.
        QVERIFY(shell && !shell->pagesDue());
        QCOMPARE(statusOf(page, ShellPage::Home), int(Ready));
        for (int i = ShellPage::Home + 1; i < MainShellState::pageCount; ++i)
            QCOMPARE(statusOf(page, i), int(Null));

        // The moment the others start, the agent goes to the complaint chat.
        int chatStatus = -1;
        int listStatus = -1;
        // Switching to the chat the moment the others become due finds the chat complete at once,
        // while its neighbour, the complaint list, is still loading.
        const QMetaObject::Connection early = connect(shell, &MainShellState::pagesDueChanged, this, [&] {
            appData->setTabIndex(ShellPage::ComplaintChat);
            chatStatus = statusOf(page, ShellPage::ComplaintChat);
            listStatus = statusOf(page, ShellPage::ComplaintList);
        });
        QTRY_VERIFY(shell->pagesDue());
        // Disconnected so later changes of pagesDue do not switch pages again.
        disconnect(early);
        QCOMPARE(chatStatus, int(Ready));
        QCOMPARE(listStatus, int(Loading));

        // Every page is built and started while hidden: its state's start and its first loads.
        for (int i = 0; i < MainShellState::pageCount; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(page, i), int(Ready), Waits::patienceMs);
        // Each page holds at least one state, started and past its first frame though hidden.
        for (int i = 0; i < MainShellState::pageCount; ++i) {
            const QList<ScreenState *> states = statesUnder(loaderOf(page, i));
            QVERIFY2(!states.isEmpty(), qPrintable(QString::number(i)));
            for (ScreenState *state : states) {
                QVERIFY2(state->isStarted(), state->metaObject()->className());
                QTRY_VERIFY2(state->firstFrameDone(), state->metaObject()->className());
            }
        }
        // The first loads of hidden pages reach the back office.
        for (const char *firstLoad : {"bank_list", "commissions", "earnings", "transactions"})
            QTRY_VERIFY2(fx->log().contains(firstLoad), firstLoad);
        // The tab set from the handler is kept.
        QCOMPARE(appData->tabIndex(), int(ShellPage::ComplaintChat));

        // A new shell builds the page it opens on at once, whichever it is.
        appData->setTabIndex(ShellPage::Statement);
        // A new shell opened on Statement builds that page at once, and home follows once the
        // others are due.
        nav()->pushNamedAndRemoveAll("/home");
        page = qobject_cast<QQuickItem *>(nav()->topItem());
        QVERIFY(page && page->property("shellState").value<MainShellState *>() != shell);
        QCOMPARE(statusOf(page, ShellPage::Statement), int(Ready));
        QCOMPARE(statusOf(page, ShellPage::Home), int(Null));
        QTRY_COMPARE(statusOf(page, ShellPage::Home), int(Ready));
        // The tab is put back to home.
        appData->setTabIndex(ShellPage::Home);
    }

    // In the window: thirteen pages built at once, the bar, the drawer and the back key.
    void shellInTheWindow()
    {
        // API access is on, so the drawer carries all nine entries.
        scriptEverything("Nimal Perera", true);
        AppWindow app(context.get());
        // The window brings stores of its own.
        QCoro::waitFor(fx->storage.storage().saveToken(QStringLiteral("agent-token-1")));
        QVERIFY(app.load());
        nav()->pushNamedAndRemoveAll("/home");
        QTRY_VERIFY(nav()->topItem() && nav()->topItem()->property("shellState").isValid());
        QQuickItem *page = qobject_cast<QQuickItem *>(nav()->topItem());
        auto *shell = page->property("shellState").value<MainShellState *>();
        QVERIFY(shell);
        QTRY_COMPARE(page->mapToScene(QPointF(0, 0)).y(), 0.0); // the page has entered

        for (int i = 0; i < MainShellState::pageCount; ++i) {
            auto *slot = findIn(page, QStringLiteral("shellPage%1").arg(i));
            QVERIFY2(slot, qPrintable(QString::number(i)));
            // Polls until the slot's loader has built its content.
            QTRY_VERIFY(!slot->childItems().isEmpty() && !slot->childItems().first()->childItems().isEmpty());
            // Only page 0 is visible at first.
            QCOMPARE(slot->isVisible(), i == 0);
            // Each page is its own screen (page 0 through the nested navigator).
            QQuickItem *root = slot->childItems().first()->childItems().first();
            // Page 0's slot holds the nested navigator, so its screen is the navigator's top item.
            if (i == ShellPage::Home) {
                auto *home = qobject_cast<QQuickItem *>(shell->homeNavigator()->topItem());
                QVERIFY(home);
                root = home;
            }
            // QML type names carry a _QMLTYPE suffix; cut off, the name must match pageScreens at
            // the same index.
            QCOMPARE(QString::fromLatin1(root->metaObject()->className()).section("_QMLTYPE", 0, 0),
                     MainShellState::pageScreens().at(i));
        }

        // Page 7 is past the bar's items, so item 0 is highlighted.
        appData->setTabIndex(7);
        QVERIFY(findIn(page, "shellPage7")->isVisible());
        QVERIFY(!findIn(page, "shellPage0")->isVisible());
        QCOMPARE(shell->highlightedItem(), 0);

        // Tapping "Auto Fund".
        auto *autoFund = findIn(page, "bottomBarItem1");
        QVERIFY(autoFund);
        // bottomBarItem1 is Auto Fund and sets tab 1.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(autoFund));
        QCOMPARE(appData->tabIndex(), 1);

        // The drawer, once the profile with API access has come.
        QTRY_VERIFY2(shell->apiAccess(), qPrintable(fx->log().join(',')));
        QMetaObject::invokeMethod(page, "openDrawer");
        auto *drawer = page->property("drawer").value<QObject *>();
        // A position of 1.0 means fully open.
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        QStringList labels;
        for (const QVariant &entry : drawer->property("entries").toList())
            labels << entry.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"Dashboard", "Scheme", "My Earnings", "Transaction History", "Complaints",
                                      "AI Assistant", "Add Funds", "API Settings", "REST API Docs"}));

        // An entry closes the drawer and sets the page.
        QQuickItem *scheme = findIn(drawer->property("contentItem").value<QQuickItem *>(), "drawerEntry:Scheme");
        QVERIFY(scheme);
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(scheme));
        // Scheme is page 5; the entry also closes the drawer.
        QCOMPARE(appData->tabIndex(), 5);
        QTRY_VERIFY(!drawer->property("visible").toBool());

        // The back key: page 5 goes home, then the exit question.
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QCOMPARE(appData->tabIndex(), 0);
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QCOMPARE(Root::dialogs().topComponent(), QStringLiteral("ExitConfirmDialog"));
        QTest::keyClick(app.window(), Qt::Key_Escape); // closes the question, no answer
        QCOMPARE(Root::dialogs().count(), 0);
        QCOMPARE(nav()->routeNames(), QStringList{"/home"});
        QCOMPARE(platform->lifecycle.closeRequests, 0);

        // Without API access the two entries go (the holder tells only with a shown change).
        fx->reply("get_profile", okReply(profile("Nimal S. Perera", false)));
        QCoro::waitFor(shell->refreshData(false));
        QTRY_VERIFY(!shell->apiAccess());
        // Seven entries: the nine without the two API ones.
        QTRY_COMPARE(drawer->property("entries").toList().size(), 7);

        // Screenshots only when asked for, once per theme: the bar on page 3, then the open
        // drawer.
        if (Screenshots::wanted()) {
            fx->reply("get_profile", okReply(profile("Nimal Perera", true)));
            QCoro::waitFor(shell->refreshData(false));
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                // toggleTheme runs only when the shell's dark mode differs from the wanted one.
                if (dark != shell->darkMode())
                    QCoro::waitFor(theme->toggleTheme());
                QMetaObject::invokeMethod(drawer, "close");
                QTRY_VERIFY(!drawer->property("visible").toBool());
                appData->setTabIndex(3);
                QTest::qWait(200);
                Screenshots::save(app.window(), QStringLiteral("shell-bar-%1").arg(dark ? "dark" : "light"));
                QMetaObject::invokeMethod(page, "openDrawer");
                QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
                QTest::qWait(200);
                Screenshots::save(app.window(), QStringLiteral("shell-drawer-%1").arg(dark ? "dark" : "light"));
            }
            // The light theme is restored and the drawer closed.
            Theme::instance()->setDark(false);
            QMetaObject::invokeMethod(drawer, "close");
        }
    }
};

// QTEST_MAIN supplies main() that runs every private slot; the .moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestMainShell)
#include "tst_main_shell.moc"
