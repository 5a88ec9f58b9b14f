/*
 * Exercises the dashboard's screen states (home, the target and banner carousel, the providers
 * list, the inbox and the image viewer) against a back office whose replies are scripted per
 * route. init answers every sync route with an empty list, ui_settings with an empty object and
 * get_target with null. It then builds the shared holders, clears the request log and lands on
 * /home, and cleanup dismisses dialogs and drops the holders, so each slot starts from the same
 * state. Tests set a route's reply and drive a state object through its public calls or a
 * hand-fired tick source. They then compare request counts per route and the state's derived
 * texts, counts and flags.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app/root_navigator.h"
#include "app/tovix_app.h"
#include "platform/display_mode.h"
#include "platform/platform.h"
#include "screens/home/home_screen.h"
#include "screens/viewer/image_viewer_screen.h"
#include "screens/inbox/notification_screen.h"
#include "screens/operators/providers_list_screen.h"
#include "screens/home/target_card.h"
#include "shell_holders.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "support/manual_ticks.h"
#include "app/biometric_lock_wrapper.h"

namespace {
// Records each orientation list and system UI mode it is asked for, in call order, so
// viewerDisplayModes can check what the viewer sets on construction and what it sets on
// destruction.
class RecordingDisplay final : public DisplayMode {
public:
    QList<QList<ScreenOrientation>> orientations;
    QList<SystemUiMode> modes;
    void setPreferredOrientations(const QList<ScreenOrientation> &o) override { orientations << o; }
    void setSystemUiMode(SystemUiMode m) override { modes << m; }
};

// Builds one history entry with the given id, status and amount; the other fields are fixed and no
// balance fields are set, which recentRows shows as Rs. 0.00.
Json recharge(int id, const char *status, double amount = 100)
{
    return Json{{"id", id},           {"phone_number", "0771234567"}, {"amount", amount},
                {"provider", "DLG"},  {"status", status},             {"created_at", "2025-01-15T10:00:00"}};
}

// Builds a target reply whose has_target flag is the given one; progress stays at 1500, so
// progressText reads Rs. 1,500.00 in these tests, and end_date is a zone-less date and time.
Json target(bool active, double remaining = 500)
{
    return Json{{"has_target", active},
                {"progress", 1500},
                {"remaining", remaining},
                {"description", "Sell more"},
                {"benefit_description", "Bonus"},
                {"end_date", "2025-01-31 18:00:00"}};
}

// Builds count banner entries with ids 1..count, one shared image URL and no click_url; a count of
// 0 gives an empty array.
Json imageBanners(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", i + 1}, {"image_url", "http://127.0.0.1:1/b.png"}});
    return list;
}

// Builds a provider whose id and display name are both name; is_down is sent as the integer 1 or
// 0, not as a bool.
Json provider(const char *name, const char *category, bool down = false)
{
    return Json{{"provider_id", name}, {"provider_name", name}, {"category", category}, {"is_down", down ? 1 : 0}};
}
} // namespace

// The dashboard's states (home, carousel, providers, inbox, viewer) against a scripted
// loopback back office.
class TestHomeScreen : public QObject, public ShellHolders {
    Q_OBJECT

    // Fetches one list through the holder, as the pages' loads would.
    void load(const QString &route, const Json &data)
    {
        // The reply is set before the fetch starts, so the awaited fetch stores exactly this data
        // in the holder.
        fx->reply(route, okReply(data));
        // Each route maps to its own fetch; an unknown route fails the test with the route as the
        // message.
        if (route == "history")
            QCoro::waitFor(appData->fetchRechargeHistory());
        else if (route == "get_target")
            QCoro::waitFor(appData->fetchTargetInfo());
        else if (route == "image_banners")
            QCoro::waitFor(appData->fetchImageBanners());
        else if (route == "providers")
            QCoro::waitFor(appData->fetchProviders());
        else if (route == "notifications")
            QCoro::waitFor(appData->fetchNotifications());
        else if (route == "ui_settings")
            QCoro::waitFor(appData->fetchUiSettings());
        else
            QFAIL(qPrintable(route));
    }

    // Starts a target card on a hand-fired tick source, so a test advances the carousel one step
    // per fire() instead of waiting on a timer; ticks is an out parameter the caller fires and
    // inspects.
    std::unique_ptr<TargetCardState> makeCard(ManualTicks *&ticks)
    {
        auto card = make<TargetCardState>();
        ticks = new ManualTicks;
        // The source is set before start(), so the card's ticking runs on it from the first step.
        card->setTickSource(ticks);
        card->start();
        return card;
    }

private slots:
    void init()
    {
        openBackOffice();
        // Every sync route answers with an empty list, and ui_settings with an empty object, so
        // any load a page triggers succeeds with no content unless a test replaces the reply.
        for (const QString &route : syncRoutes)
            fx->reply(route, okReply(route == "ui_settings" ? Json::object() : Json::array()));
        // get_target answers with null rather than a target object.
        fx->reply("get_target", okReply(nullptr));
        makeHolders();
        // Clearing the log after the holders exist means every count a test reads comes from its
        // own actions.
        fx->server.clearRequests();
        // resetFlags is called on the class, not an instance, so these flags are reset between
        // tests here.
        BiometricLockWrapper::resetFlags();
        // Every test starts with /home as the only route on the root stack.
        nav()->pushNamedAndRemoveAll("/home");
    }

    void cleanup()
    {
        // Dialogs are dismissed first and the holders dropped after, so the next init starts with
        // an empty dialog host.
        Root::dialogs().dismissAll();
        dropHolders();
    }

    // ---- home ----------------------------------------------------------------------------

    // The 4 s refresh acts only while page 0 shows, silently; it stops with the page.
    void tickGatedOnPageZero()
    {
        // A 40 ms period stands in for the 4 s one so that several ticks fit in the waits below.
        context->setRefreshIntervals({.home = std::chrono::milliseconds(40)});
        auto home = make<HomeScreenState>();
        // On tab 3 page 0 is not shown, so the 250 ms wait spans about six ticks that must send
        // nothing.
        appData->setTabIndex(3);
        home->start();
        QTest::qWait(250);
        QCOMPARE(fx->count("history"), 0);

        appData->setTabIndex(0);
        // Back on tab 0 the ticks go through; at least two history requests show the refresh
        // repeats rather than firing once.
        QTRY_VERIFY(fx->count("history") >= 2);
        // loadingSeen staying false shows the tick refresh never raised the shared loading flag.
        QVERIFY(!loadingSeen);

        home.reset();
        // Once the page is gone and in-flight requests settle, the count must not grow over the
        // next five 40 ms periods.
        QVERIFY(fx->waitForQuiet());
        const int sent = fx->count("history");
        QTest::qWait(200);
        QCOMPARE(fx->count("history"), sent);
    }

    // The refresh ticks on a source its context makes, at the context's period; the source
    // goes with the page.
    void refreshTicksOnTheContextsSource()
    {
        QList<QPointer<ManualTicks>> made;
        // The context's parts are copied and only the tick factory replaced, so the page gets
        // every other part unchanged and each source it makes is recorded.
        FixedScreenContext::Parts parts = context->parts();
        // Entries are QPointers, which turn null when their source is deleted; the last check
        // relies on that.
        parts.ticks = [&made](QObject *) {
            auto *ticks = new ManualTicks;
            made << ticks;
            return ticks;
        };
        FixedScreenContext handTicked(parts);
        auto home = ScreenState::make<HomeScreenState>(&handTicked);
        home->start();
        // One source, active from start, at 4000 ms: the page takes its period from the context.
        QCOMPARE(made.size(), 1);
        QVERIFY(made[0]->active);
        QCOMPARE(made[0]->interval, 4000);

        // The fire on tab 3 must send nothing and the fire on tab 0 sends one history request, so
        // a settled count of exactly 1 shows the first fire was gated.
        appData->setTabIndex(3);
        made[0]->fire();
        appData->setTabIndex(0);
        made[0]->fire();
        QTRY_COMPARE(fx->count("history"), 1);
        QVERIFY(fx->waitForQuiet());
        QCOMPARE(fx->count("history"), 1);
        QVERIFY(!loadingSeen);

        home.reset();
        // The null QPointer shows the page deleted its tick source when it was destroyed.
        QVERIFY(!made[0]);
    }

    // After the first frame: seven loads side by side, once; only the history raises the flag.
    void firstLoads()
    {
        auto home = make<HomeScreenState>();
        // Constructing the page sends nothing; the loads wait for the first frame.
        QCOMPARE(fx->server.requests().size(), 0);
        home->firstFrameShown();
        // A second firstFrameShown must not start the loads again: the count settles at 7, not 14.
        home->firstFrameShown();
        QTRY_COMPARE(fx->server.requests().size(), 7);
        // The log is sorted because the seven requests go out side by side and may arrive in any
        // order.
        QStringList routes = fx->log();
        routes.sort();
        QCOMPARE(routes, (QStringList{"banners", "categories", "check_update", "get_target", "history",
                                      "image_banners", "providers"}));
        QVERIFY(loadingSeen);
    }

    // The rows from a real reply: five at most, amounts fixed without grouping next to
    // grouped balances, absent balances as 0.00.
    void recentRows()
    {
        auto home = make<HomeScreenState>();
        QCOMPARE(home->recentRows().size(), 0);
        // "No recent activities" only once the history answered.
        QCOMPARE(home->recentState(), QStringLiteral("loading"));
        load("history", Json::array());
        QCOMPARE(home->recentState(), QStringLiteral("empty"));

        Json list = Json::array();
        // balance_before is a string and balance_after a number, and both show grouped, so 12345.5
        // becomes Rs. 12,345.50, while the amount 1234.5 shows ungrouped as Rs. 1234.50.
        Json first = recharge(901, "success", 1234.5);
        first["balance_before"] = "12345.5";
        first["balance_after"] = 1234.5;
        list.push_back(first);
        // Twelve entries in all, so the five-row cap applies.
        for (int i = 0; i < 11; ++i)
            list.push_back(recharge(800 + i, "pending", 1500));
        load("history", list);

        const QVariantList rows = home->recentRows();
        QCOMPARE(rows.size(), 5);
        const QVariantMap row = rows.first().toMap();
        QCOMPARE(row.value("amount").toString(), QStringLiteral("Rs. 1234.50"));
        QCOMPARE(row.value("balance").toString(), QStringLiteral("Balance: Rs. 12,345.50 \u2192 Rs. 1,234.50"));
        QCOMPARE(row.value("id").toString(), QStringLiteral("ID: #901"));
        QCOMPARE(rows.at(1).toMap().value("amount").toString(), QStringLiteral("Rs. 1500.00"));
        // The pending rows carry no balances, so both sides read Rs. 0.00.
        QCOMPARE(rows.at(1).toMap().value("balance").toString(), QStringLiteral("Balance: Rs. 0.00 \u2192 Rs. 0.00"));

        QCOMPARE(home->recentState(), QStringLiteral("list"));
        // A later, shorter reply replaces the rows rather than adding to them: three entries give
        // three rows.
        load("history", Json::array({recharge(1, "success"), recharge(2, "success"), recharge(3, "failed")}));
        QCOMPARE(home->recentRows().size(), 3);
    }

    // The rows fit a factor of 1 - offset / 150 held within 0..1: 75 gives 0.5, 140 gives 10/150 =
    // 1/15, 150 and beyond give 0, and a negative bounce offset stays at 1.
    void foldFactor_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("takesTaps");
        QTest::newRow("top") << 0.0 << 1.0 << true;
        QTest::newRow("half") << 75.0 << 0.5 << true;
        QTest::newRow("almost gone") << 140.0 << 1.0 / 15 << false;
        QTest::newRow("gone") << 150.0 << 0.0 << false;
        QTest::newRow("past") << 400.0 << 0.0 << false;
        QTest::newRow("bounce above the top") << -40.0 << 1.0 << true;
    }

    void foldFactor()
    {
        QFETCH(double, offset);
        QFETCH(double, factor);
        QFETCH(bool, takesTaps);
        // Compared within 1e-9 because 1/15 is not exact in floating point.
        QVERIFY(qAbs(HomeScreenState::foldFactor(offset) - factor) < 1e-9);
        // Taps are taken from a factor of 0.1 up; at offset 140 the factor is about 0.067, so taps
        // stop before the header has fully folded.
        QCOMPARE(HomeScreenState::foldFactor(offset) >= 0.1, takesTaps);
    }

    // Pull to refresh is offered unless an active target is loaded, and the force setting offers
    // it even then.
    void pullToRefreshRule_data()
    {
        QTest::addColumn<int>("target"); // -1 none loaded, 0 inactive, 1 active
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("offered");
        QTest::newRow("active target") << 1 << false << false;
        QTest::newRow("active target, setting on") << 1 << true << true;
        QTest::newRow("no target loaded") << -1 << false << true;
        QTest::newRow("inactive target") << 0 << false << true;
    }

    void pullToRefreshRule()
    {
        QFETCH(int, target);
        QFETCH(bool, force);
        QFETCH(bool, offered);
        // Row -1 loads no target at all; 0 and 1 load an inactive or an active one.
        if (target >= 0)
            load("get_target", ::target(target == 1));
        // Target and setting are both in place before the page is made and pullToRefresh is read.
        if (force)
            QCoro::waitFor(appData->setForcePullToRefresh(true));
        auto home = make<HomeScreenState>();
        QCOMPARE(home->pullToRefresh(), offered);

        // A pull runs the whole sync with the loading flag, or nothing at all.
        fx->server.clearRequests();
        home->refresh();
        if (offered) {
            // refreshing is already true when refresh() returns, before any reply has arrived.
            QVERIFY(home->refreshing());
            QTRY_VERIFY(!home->refreshing());
            // One categories and one history request show the full sync ran exactly once.
            QCOMPARE(fx->count("categories"), 1);
            QCOMPARE(fx->count("history"), 1);
            QVERIFY(loadingSeen);
        } else {
            QVERIFY(!home->refreshing());
            // The 50 ms wait gives a wrongly started sync time to send; nothing may have gone out.
            QTest::qWait(50);
            QCOMPARE(fx->server.requests().size(), 0);
        }
    }

    // The services grid: its states, and its look with and without the server's settings.
    void servicesGrid()
    {
        auto home = make<HomeScreenState>();
        // No answer for the categories yet.
        QCOMPARE(home->servicesState(), QStringLiteral("loading"));
        QVariantMap look = home->categoryLook();
        QCOMPARE(look.value("aspect").toDouble(), 0.82);
        QCOMPARE(look.value("iconSize").toDouble(), 58.0);
        QCOMPARE(look.value("fontWeight").toInt(), 700);
        QCOMPARE(look.value("shape").toString(), QStringLiteral("none"));
        QCOMPARE(look.value("separator").toBool(), false);

        // History answers only after 300 ms, so the shared loading flag is still up when
        // categories land; the grid appearing anyway shows it follows the categories' own answer,
        // not the flag.
        fx->reply("categories", okReply(Json::array({{{"name", "Prepaid Mobile"}, {"logo_url", ""}, {"fallback_logo", ""}}})));
        fx->reply("history", okReply(Json::array()), 300);
        auto history = appData->fetchRechargeHistory();
        QTRY_VERIFY(appData->isLoading());
        QCOMPARE(home->servicesState(), QStringLiteral("loading"));
        QCoro::waitFor(appData->fetchCategories());
        QCOMPARE(home->servicesState(), QStringLiteral("grid"));
        QCoro::waitFor(std::move(history));
        // upperName is the category name upper-cased.
        QCOMPARE(home->categories().first().toMap().value("upperName").toString(), QStringLiteral("PREPAID MOBILE"));

        // A 90 x 100 card gives aspect 0.9, a separator at 50% of the 90 wide card gives 45, and
        // w500 is read as weight 500.
        load("ui_settings", Json{{"light_category_icon_size", 40},
                                 {"light_category_font_weight", "w500"},
                                 {"light_category_container_shape", "square"},
                                 {"light_category_card_width", 90},
                                 {"light_category_card_height", 100},
                                 {"light_category_separator_enabled", true},
                                 {"light_category_separator_width_pct", 50}});
        look = home->categoryLook();
        QCOMPARE(look.value("aspect").toDouble(), 0.9);
        QCOMPARE(look.value("iconSize").toDouble(), 40.0);
        QCOMPARE(look.value("boxSize").toDouble(), 54.0);
        QCOMPARE(look.value("fontWeight").toInt(), 500);
        QCOMPARE(look.value("shape").toString(), QStringLiteral("square"));
        QCOMPARE(look.value("separator").toBool(), true);
        QCOMPARE(look.value("separatorWidth").toDouble(), 45.0);
    }

    // Tiles open the providers inside page 0; the header and "View All" set the page.
    void navigation()
    {
        auto home = make<HomeScreenState>();
        HomeNavigator nested;
        // Tiles push onto this nested navigator, not onto the root stack.
        home->setNavigator(&nested);
        home->openProviders(QStringLiteral("Prepaid Mobile"));
        // Depth 2 is the home page plus the providers list, pushed without animation with the
        // tile's name as categoryName.
        QCOMPARE(nested.depth(), 2);
        QCOMPARE(nested.currentRoute(), QStringLiteral("ProvidersListScreen"));
        const QVariantMap args = nested.data(nested.index(1), PageStack::PropertiesRole).toMap();
        QCOMPARE(args.value("categoryName").toString(), QStringLiteral("Prepaid Mobile"));
        QCOMPARE(nested.data(nested.index(1), PageStack::AnimatedRole).toBool(), false);

        // addFunds and viewAll switch the tab index instead of pushing a page: 9 and 3.
        home->addFunds();
        QCOMPARE(appData->tabIndex(), 9);
        home->viewAll();
        QCOMPARE(appData->tabIndex(), 3);
    }

    // ---- carousel ------------------------------------------------------------------------

    void pageCounts_data()
    {
        // Pages are the banners plus one target page unless the target is known to be inactive; a
        // still-loading target's page counts but is not advanced to, so two banners give 3 pages
        // and 2 advance pages. In these rows dots show exactly when a banner exists.
        QTest::addColumn<int>("banners");
        QTest::addColumn<int>("target"); // -1 not loaded, 0 none, 1 active
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("advancePages");
        QTest::addColumn<bool>("dots");
        QTest::newRow("nothing, target loading") << 0 << -1 << 1 << 0 << false;
        QTest::newRow("nothing, no target") << 0 << 0 << 0 << 0 << false;
        QTest::newRow("two banners, target") << 2 << 1 << 3 << 3 << true;
        QTest::newRow("two banners, target loading") << 2 << -1 << 3 << 2 << true;
        QTest::newRow("one banner, no target") << 1 << 0 << 1 << 1 << true;
    }

    void pageCounts()
    {
        QFETCH(int, banners);
        QFETCH(int, target);
        QFETCH(int, pages);
        QFETCH(int, advancePages);
        QFETCH(bool, dots);
        if (banners > 0)
            load("image_banners", imageBanners(banners));
        if (target >= 0)
            load("get_target", ::target(target == 1));
        ManualTicks *ticks = nullptr;
        auto card = makeCard(ticks);
        QCOMPARE(card->pageCount(), pages);
        QCOMPARE(card->advancePageCount(), advancePages);
        QCOMPARE(card->showDots(), dots);
        QCOMPARE(card->showsTarget(), target != 0);
        // The tick source is active even when there are no pages.
        QVERIFY(ticks->isActive());
    }

    // walk lists the index after each tick: with 3 advance pages it wraps 1, 2, 0, 1, and with the
    // target loading only the 2 banners take turns.
    void advance_data()
    {
        QTest::addColumn<int>("banners");
        QTest::addColumn<bool>("targetLoaded");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<QList<int>>("walk");
        QTest::newRow("all pages") << 2 << true << true << QList<int>{1, 2, 0, 1};
        QTest::newRow("target loading: last banner skipped") << 2 << false << true << QList<int>{1, 0, 1, 0};
        QTest::newRow("one page: still") << 1 << false << true << QList<int>{0, 0};
        // A card nobody can see neither slides nor moves its dots.
        QTest::newRow("not seen: still") << 2 << true << false << QList<int>{0, 0, 0};
    }

    void advance()
    {
        QFETCH(int, banners);
        QFETCH(bool, targetLoaded);
        QFETCH(bool, seen);
        QFETCH(QList<int>, walk);
        load("image_banners", imageBanners(banners));
        if (targetLoaded)
            load("get_target", target(true));
        ManualTicks *ticks = nullptr;
        auto card = makeCard(ticks);
        card->setSeen(seen);
        // Each tick that moves the card emits animateToPage once.
        QSignalSpy animated(card.get(), &TargetCardState::animateToPage);
        QList<int> shown;
        for (qsizetype i = 0; i < walk.size(); ++i) {
            ticks->fire();
            shown << card->currentBannerIndex();
        }
        QCOMPARE(shown, walk);
        // Rows whose walk starts and ends at 0 are the still ones and expect no animation; every
        // other row expects one signal per tick.
        QCOMPARE(animated.size(), walk.last() == 0 && walk.first() == 0 ? 0 : walk.size());
    }

    // Fewer pages than the index: back to page 0 at once, without animation.
    void indexResetWhenPagesGo()
    {
        // Three banners plus the active target make 4 pages, so index 3 is the target page.
        load("image_banners", imageBanners(3));
        load("get_target", target(true));
        ManualTicks *ticks = nullptr;
        auto card = makeCard(ticks);
        card->setCurrentBannerIndex(3);
        QCOMPARE(card->currentBannerIndex(), 3);
        QSignalSpy jumped(card.get(), &TargetCardState::jumpToPage);
        // Two banners leave 3 pages, indexes 0..2, so index 3 no longer exists.
        load("image_banners", imageBanners(2));
        QCOMPARE(card->currentBannerIndex(), 0);
        // A single jumpToPage(0), the unanimated path, rather than animateToPage.
        QCOMPARE(jumped.size(), 1);
        QCOMPARE(jumped.first().first().toInt(), 0);
        // The timer goes on as it was.
        QVERIFY(ticks->isActive());
        // Stepping resumes from 0, so the next tick moves to 1.
        ticks->fire();
        QCOMPARE(card->currentBannerIndex(), 1);
    }

    // A zone-less time and a UTC time both show as 06:00 PM here, a bare date shows midnight, and
    // text that does not parse is shown as received; remaining rounds to two places with grouping,
    // 12345.678 giving Rs. 12,345.68, and only a value below zero counts as negative.
    void targetTexts_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("remainingText");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("endsOn");
        QTest::addColumn<QString>("endsLine");
        QTest::newRow("below zero, zone-less")
            << -500.0 << "Rs. -500.00" << true << "2025-01-31 18:00:00" << "Ends on: 31 Jan 2025, 06:00 PM";
        QTest::newRow("zero, UTC stays UTC")
            << 0.0 << "Rs. 0.00" << false << "2025-01-31T18:00:00Z" << "Ends on: 31 Jan 2025, 06:00 PM";
        QTest::newRow("grouped, date only")
            << 12345.678 << "Rs. 12,345.68" << false << "2025-02-28" << "Ends on: 28 Feb 2025, 12:00 AM";
        QTest::newRow("unparseable") << 1.0 << "Rs. 1.00" << false << "end of month" << "Ends on: end of month";
        QTest::newRow("empty") << 1.0 << "Rs. 1.00" << false << "" << "Ends on: ";
    }

    void targetTexts()
    {
        QFETCH(double, remaining);
        QFETCH(QString, remainingText);
        QFETCH(bool, negative);
        QFETCH(QString, endsOn);
        QFETCH(QString, endsLine);
        Json t = target(true, remaining);
        // end_date is overwritten with the row's text before the target is loaded.
        t["end_date"] = endsOn.toStdString();
        load("get_target", t);
        auto card = make<TargetCardState>();
        QVERIFY(card->targetLoaded());
        QCOMPARE(card->remainingText(), remainingText);
        QCOMPARE(card->remainingNegative(), negative);
        QCOMPARE(card->endsLine(), endsLine);
        QCOMPARE(card->progressText(), QStringLiteral("Rs. 1,500.00"));
        QCOMPARE(card->rewardLine(), QStringLiteral("Reward: Bonus"));
    }

    // With an empty benefit_description the reward line shows the bare description, without the
    // Reward: prefix.
    void rewardFallsBackToDescription()
    {
        Json t = target(true);
        t["benefit_description"] = "";
        load("get_target", t);
        auto card = make<TargetCardState>();
        QCOMPARE(card->rewardLine(), QStringLiteral("Sell more"));
    }

    // Two quick taps: one silent sync.
    void refreshOnce()
    {
        load("get_target", target(true));
        // Requests and the loading flag are reset after the target load, and categories is delayed
        // 150 ms so the second tap lands while the first sync still runs.
        fx->server.clearRequests();
        loadingSeen = false;
        fx->reply("categories", okReply(Json::array()), 150);
        auto card = make<TargetCardState>();
        card->handleRefresh();
        card->handleRefresh();
        QVERIFY(card->isRefreshing());
        QTRY_VERIFY(!card->isRefreshing());
        // One categories request: the second tap started no second sync.
        QCOMPARE(fx->count("categories"), 1);
        QVERIFY(!loadingSeen);
        // Usable again afterwards, also after a failed sync.
        fx->reply("categories", failReply());
        QCoro::waitFor(card->runRefresh());
        QVERIFY(!card->isRefreshing());
        QCOMPARE(fx->count("categories"), 2);
    }

    void bannerTap_data()
    {
        QTest::addColumn<QString>("clickLink"); // "-" for none
        QTest::addColumn<bool>("browser");
        QTest::newRow("https") << "https://127.0.0.1/offers" << true;
        QTest::newRow("http") << "http://127.0.0.1/offers" << true;
        QTest::newRow("capital scheme") << "HTTPS://127.0.0.1/offers" << false;
        QTest::newRow("no scheme") << "127.0.0.1/offers" << false;
        QTest::newRow("other scheme") << "file:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("none") << "-" << false;
    }

    void bannerTap()
    {
        QFETCH(QString, clickLink);
        QFETCH(bool, browser);
        Json banner{{"id", 1}, {"image_url", "http://127.0.0.1:1/big.png"}};
        // The none row leaves click_url out of the banner entirely.
        if (clickLink != "-")
            banner["click_url"] = clickLink.toStdString();
        load("image_banners", Json::array({banner}));
        auto card = make<TargetCardState>();
        const int depth = nav()->depth();
        QCoro::waitFor(card->runBannerTap(0));
        if (browser) {
            // A browser launch gets exactly that URL and leaves the root stack as it was.
            QCOMPARE(platform->urlLauncher.launched, QList<QUrl>{QUrl(clickLink)});
            QCOMPARE(nav()->depth(), depth);
        } else {
            QVERIFY(platform->urlLauncher.launched.isEmpty());
            // Otherwise the viewer is pushed on the root stack, animated, with the banner's
            // image_url as imageLink.
            QCOMPARE(nav()->depth(), depth + 1);
            QCOMPARE(nav()->currentRoute(), QStringLiteral("ImageViewerScreen"));
            const QVariantMap args = nav()->data(nav()->index(depth), PageStack::PropertiesRole).toMap();
            QCOMPARE(args.value("imageLink").toString(), QStringLiteral("http://127.0.0.1:1/big.png"));
            QCOMPARE(nav()->data(nav()->index(depth), PageStack::AnimatedRole).toBool(), true);
        }
    }

    // A valid https link that the launcher says it cannot open launches nothing and opens no
    // viewer either.
    void bannerLinkTheLauncherRefuses()
    {
        load("image_banners", Json::array({{{"id", 1}, {"image_url", "x"}, {"click_url", "https://127.0.0.1/a"}}}));
        platform->urlLauncher.canOpen = false;
        auto card = make<TargetCardState>();
        const int depth = nav()->depth();
        QCoro::waitFor(card->runBannerTap(0));
        QVERIFY(platform->urlLauncher.launched.isEmpty());
        QCOMPARE(nav()->depth(), depth);
    }

    // ---- providers -----------------------------------------------------------------------

    void matching_data()
    {
        // Matching drops spaces and case, so PREPAID  MOBILE, prepaid mobile and PREPAIDMOBILE
        // agree, but a hyphen is kept, which leaves Hutch's Prepaid-Mobile out; results keep the
        // reply's order.
        QTest::addColumn<QString>("categoryName");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("two spaces and case") << "Prepaid Mobile" << QStringList{"Dialog", "Mobitel"};
        QTest::newRow("upper case, no space") << "PREPAIDMOBILE" << QStringList{"Dialog", "Mobitel"};
        QTest::newRow("utility") << "utility bills" << QStringList{"CEB"};
        QTest::newRow("none") << "Landline" << QStringList{};
    }

    void matching()
    {
        QFETCH(QString, categoryName);
        QFETCH(QStringList, listed);
        load("providers", Json::array({provider("Dialog", "PREPAID  MOBILE"), provider("Hutch", "Prepaid-Mobile"),
                                       provider("CEB", "Utility Bills"), provider("Mobitel", "prepaid mobile")}));
        auto list = make<ProvidersListScreenState>();
        list->setCategoryName(categoryName);
        QStringList names;
        for (const QVariant &p : list->providers())
            names << p.toMap().value("name").toString();
        QCOMPARE(names, listed);
        // gridState is empty when nothing matches and grid otherwise.
        QCOMPARE(list->gridState(), listed.isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid"));
    }

    void loadingThenEmpty()
    {
        // The grid waits for the operators' own answer, not for the shared flag, which the
        // history's reply clears first.
        fx->reply("history", okReply(Json::array()));
        // Providers answer after 300 ms, so the history's immediate reply clears the shared flag
        // while providers are still pending.
        fx->reply("providers", okReply(Json::array()), 300);
        auto list = make<ProvidersListScreenState>();
        list->setCategoryName("Prepaid Mobile");
        QCOMPARE(list->gridState(), QStringLiteral("loading"));
        auto providers = appData->fetchProviders();
        QVERIFY(QCoro::waitFor(appData->fetchRechargeHistory()).ok());
        QVERIFY(!appData->isLoading());
        QCOMPARE(list->gridState(), QStringLiteral("loading"));
        QCoro::waitFor(std::move(providers));
        QCOMPARE(list->gridState(), QStringLiteral("empty"));
        // Without ui settings the providers' look has its own defaults, apart from the home grid's
        // 0.82 and 58.
        const QVariantMap look = list->look();
        QCOMPARE(look.value("aspect").toDouble(), 0.8);
        QCOMPARE(look.value("iconSize").toDouble(), 72.0);
        QCOMPARE(look.value("fontWeight").toInt(), 800);
        QCOMPARE(look.value("shape").toString(), QStringLiteral("none"));
    }

    // Only a name that reads utility once spaces and case are dropped warms the utility holder,
    // and only from the first frame.
    void utilityWarmUp_data()
    {
        QTest::addColumn<QString>("categoryName");
        QTest::addColumn<bool>("utilityCategory");
        QTest::newRow("Utility Bills") << "Utility Bills" << true;
        QTest::newRow("any case, spaced") << "u t i l i t y" << true;
        QTest::newRow("Prepaid Mobile") << "Prepaid Mobile" << false;
    }

    void utilityWarmUp()
    {
        QFETCH(QString, categoryName);
        QFETCH(bool, utilityCategory);
        auto list = make<ProvidersListScreenState>();
        list->setCategoryName(categoryName);
        QVERIFY(!utility->isWarm());
        list->firstFrameShown();
        QCOMPARE(utility->isWarm(), utilityCategory);
        // Destroying the page cools the holder again.
        list.reset();
        QVERIFY(!utility->isWarm());
    }

    // A down operator explains itself and never opens the form; any other opens it on the
    // root navigator without a transition.
    void openingProviders()
    {
        load("providers", Json::array({provider("Dialog", "Prepaid Mobile", true), provider("Mobitel", "Prepaid Mobile")}));
        auto list = make<ProvidersListScreenState>();
        list->setCategoryName("Prepaid Mobile");
        // is_down 1 arrives as isDown true.
        QCOMPARE(list->providers().first().toMap().value("isDown").toBool(), true);
        const int depth = nav()->depth();

        list->openProvider(0);
        QTRY_COMPARE(Root::dialogs().topComponent(), QStringLiteral("ConnectionDownDialog"));
        const QVariantMap dialog = Root::dialogs().data(Root::dialogs().index(0),
                                                               DialogHost::PropertiesRole).toMap();
        QCOMPARE(dialog.value("message").toString(),
                 QStringLiteral("The server connection for Dialog is currently down due to network maintenance. "
                                "Please try again later or select another provider."));
        // Tapping outside dismisses the dialog, and nothing was pushed on the root stack.
        Root::dialogs().tapOutside(Root::dialogs().topDialogId());
        QCOMPARE(nav()->depth(), depth);

        list->openProvider(1);
        QTRY_COMPARE(nav()->depth(), depth + 1);
        QCOMPARE(nav()->currentRoute(), QStringLiteral("RechargeFormScreen"));
        QCOMPARE(nav()->data(nav()->index(depth), PageStack::AnimatedRole).toBool(), false);
        const QVariantMap args = nav()->data(nav()->index(depth), PageStack::PropertiesRole).toMap();
        // The form receives the ServiceProvider value itself as its provider argument.
        QCOMPARE(args.value("provider").value<ServiceProvider>().name, QStringLiteral("Mobitel"));
    }

    void backRule()
    {
        auto list = make<ProvidersListScreenState>();
        list->setCategoryName("Utility Bills");
        // No portal: the page leaves (the key is not taken here).
        QVERIFY(!list->handleBack());
        // An open portal closes first; the page stays.
        utility->showBalance(UtilityType::ceb);
        QVERIFY(list->handleBack());
        // Closing sets activeUtility to none, so the next back press is not taken.
        QCOMPARE(utility->activeUtility(), UtilityType::none);
        QVERIFY(!list->handleBack());
    }

    // ---- inbox and viewer ----------------------------------------------------------------

    void inbox()
    {
        auto inbox = make<NotificationScreenState>();
        // Before the first frame nothing is fetched and the list reads loading.
        QCOMPARE(inbox->listState(), QStringLiteral("loading"));
        fx->reply("notifications", okReply(Json::array({{{"id", 1}, {"message", "<b>Hello</b>"}, {"type", "broadcast"},
                                                         {"created_at", "2025-03-05 14:20:00"}}})));
        inbox->firstFrameShown();
        // A second first frame sends no second request, and the fetch leaves the shared flag down.
        inbox->firstFrameShown();
        QTRY_COMPARE(inbox->listState(), QStringLiteral("list"));
        QCOMPARE(fx->count("notifications"), 1);
        QVERIFY(!loadingSeen);
        const QVariantMap row = inbox->rows().first().toMap();
        // type is upper-cased; time and message are shown as received, markup included.
        QCOMPARE(row.value("type").toString(), QStringLiteral("BROADCAST"));
        QCOMPARE(row.value("time").toString(), QStringLiteral("2025-03-05 14:20:00"));
        QCOMPARE(row.value("message").toString(), QStringLiteral("<b>Hello</b>"));

        // A failed pull keeps the list and ends the indicator.
        fx->reply("notifications", failReply(), 100);
        inbox->refresh();
        // refreshing is true as soon as refresh() returns, before the delayed failure.
        QVERIFY(inbox->refreshing());
        QTRY_VERIFY(!inbox->refreshing());
        QCOMPARE(inbox->rows().size(), 1);
    }

    void viewerDisplayModes()
    {
        RecordingDisplay display;
        // The recorder is installed before the viewer exists, since constructing the viewer
        // already sets the modes.
        Platform::setDisplayMode(&display);
        {
            ImageViewerScreenState viewer;
            QCOMPARE(display.orientations, (QList<QList<ScreenOrientation>>{
                                               {ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight}}));
            QCOMPARE(display.modes, QList<SystemUiMode>{SystemUiMode::ImmersiveSticky});
        }
        QCOMPARE(display.orientations.last(), QList<ScreenOrientation>{ScreenOrientation::PortraitUp});
        QCOMPARE(display.modes.last(), SystemUiMode::EdgeToEdge);
        // The recorder lives on this stack frame, so it is unset before the slot returns.
        Platform::setDisplayMode(nullptr);
    }

    void viewerBounds()
    {
        // Zoom is held within 1..4, and NaN falls back to 1.
        QCOMPARE(ImageViewerScreenState::clampZoom(0.5), 1.0);
        QCOMPARE(ImageViewerScreenState::clampZoom(2.5), 2.5);
        QCOMPARE(ImageViewerScreenState::clampZoom(9), 4.0);
        QCOMPARE(ImageViewerScreenState::clampZoom(qQNaN()), 1.0);
        // Zoomed twice in a 400 x 300 view: no edge comes inside; smaller axes stay centred.
        const QSizeF view(400, 300);
        // Content 800 x 600 in a 400 x 300 view may pan x from -400 to 0 and y from -300 to 0, so
        // 50 clamps to 0 and -900 to the lower bounds.
        QCOMPARE(ImageViewerScreenState::clampPan({50, -20}, {800, 600}, view), QPointF(0, -20));
        QCOMPARE(ImageViewerScreenState::clampPan({-900, -900}, {800, 600}, view), QPointF(-400, -300));
        // Content 200 high is shorter than the 300 view, so y is centred at (300 - 200) / 2 = 50
        // whatever is asked, while x still clamps as usual.
        QCOMPARE(ImageViewerScreenState::clampPan({-90, -90}, {800, 200}, view), QPointF(-90, 50));
    }
};

// QTEST_MAIN creates the application object, runs each private slot with init before and cleanup
// after, and exits with the number of failed tests.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
