// The dashboard's pages in the real window: home (inside the shell), the providers list,
// the inbox and the image viewer, over a scripted loopback back office.
#include <QPainter>
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "screenshots.h"
#include "screens/home/home_screen.h"
#include "screens/shell_holders.h"
#include "services/storage_service.h"
#include "support/root_parts.h"
#include "support/png_bytes.h"
#include "support/waits.h"
#include "theme/status_table.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"
#include "widgets/emergency_ticker.h"
#include "screens/home/target_card.h"

namespace {
// Paints a corner-to-corner gradient from the colour to a darker shade of it (darker(160)), then
// writes the caption centred in bold white at a sixth of the image height, and returns the image
// PNG-encoded; a 150x150 category logo thus gets 25-pixel text, a 400x400 picture 66-pixel text.
QByteArray picture(QColor colour, const QString &caption, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, colour.darker(160));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(size.height() / 6);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, caption);
    // The painter is ended before the image is encoded, so every stroke is on the image when
    // pngBytes reads it.
    painter.end();
    return pngBytes(image);
}

// One history row in the back office's field names; balance_after is derived from a fixed
// balance_before of 25000.5, so the 1234.5 row ends at 23766.0, which homePage reads back as "Rs.
// 23,766.00".
Json recharge(int id, const char *phone, double amount, const char *status)
{
    return Json{{"id", id},         {"phone_number", phone},  {"amount", amount},
                {"provider", "DLG"}, {"status", status},      {"created_at", "2025-01-15T10:00:00"},
                {"balance_before", 25000.5}, {"balance_after", 25000.5 - amount}};
}

// The dashboard's six recharges; the second is still running unless told otherwise.
Json history(const char *secondStatus)
{
    // Rows come with the newest id first and the statuses success, the argument, pending, failed,
    // refunded, success. There are six so the tests can check that the home page draws only five
    // (recentRow4 but no recentRow5); passing "success" lets rowsKeepTheirItems finish the running
    // row without touching the others.
    return Json::array({recharge(9031, "0771234567", 1500, "success"), recharge(9030, "0719876543", 250, secondStatus),
                        recharge(9029, "0761112223", 100, "pending"), recharge(9028, "0784445556", 1234.5, "failed"),
                        recharge(9027, "0701239876", 50, "refunded"), recharge(9026, "0701239000", 75, "success")});
}
} // namespace

// Each test gets a fresh AppWindow from init, built on the holders' context, and loses it in
// cleanup before the holders are dropped; app is the only state the class keeps itself.
class TestHomePages : public QObject, public ShellHolders {
    Q_OBJECT

    std::unique_ptr<AppWindow> app;

    // Scripts the route "pic/<name>" to answer with a painted PNG, and returns the address the app
    // loads it from, the endpoint/action query that reaches that route. The lambda captures the
    // bytes by value, so the reply stays valid after this call returns.
    QString servePicture(const QString &name, QColor colour, const QString &caption, QSize size = {400, 400})
    {
        const QByteArray bytes = picture(colour, caption, size);
        fx->script("pic/" + name, [bytes](const ServerRequest &) { return ServerReply::text(bytes, "image/png"); });
        return fx->server.baseUrl() + "/api/index.php?endpoint=pic&action=" + name;
    }

    // Scripts every route the dashboard and its shell load. With targetAndBanners the page gets an
    // active target, one text banner and two image banners; without, both banner lists are empty
    // and has_target is false, which homeWithoutTarget relies on for a page with no card, no
    // ticker and pull-to-refresh on. Each category and provider gets a logo of its own, served as
    // c0..c3 and p0..p4 through the counter n.
    void scriptDashboard(bool targetAndBanners)
    {
        Json categories = Json::array();
        const QList<std::pair<QString, QColor>> names{{"Prepaid Mobile", QColor("#FF6B35")}, {"Landline", QColor("#3F51B5")},
                                                      {"DTH/TV", QColor("#009688")}, {"Utility Bills", QColor("#8E24AA")}};
        int n = 0;
        for (const auto &[name, colour] : names) {
            // The logo caption is the category's first letter, e.g. "P" for the first one.
            const QString link = servePicture(QStringLiteral("c%1").arg(n++), colour, name.left(1), {150, 150});
            categories.push_back({{"name", name.toStdString()}, {"logo_url", link.toStdString()},
                                  {"logo_url_dark", link.toStdString()}, {"fallback_logo", "phone_android"}});
        }
        fx->reply("categories", okReply(categories));
        Json providers = Json::array();
        // Each provider is name, category, down flag and colour. Two prepaid providers spell the
        // category in other letter case, one with a doubled space, yet homePage expects the down
        // one in the grid opened from the Prepaid Mobile tile.
        const QList<std::tuple<const char *, const char *, bool, QColor>> ops{
            {"Dialog", "Prepaid Mobile", false, QColor("#E53935")}, {"Mobitel", "Prepaid Mobile", false, QColor("#1E88E5")},
            {"Hutch", "PREPAID  MOBILE", true, QColor("#FB8C00")},  {"Airtel", "prepaid mobile", false, QColor("#C62828")},
            {"CEB", "Utility Bills", false, QColor("#6D4C41")}};
        // Reset so the provider logos are numbered from p0 and never share a route with the
        // category ones.
        n = 0;
        for (const auto &[name, category, down, colour] : ops) {
            const QString link = servePicture(QStringLiteral("p%1").arg(n++), colour, QString::fromLatin1(name).left(2), {200, 200});
            // The down flag goes out as the integer 1 or 0, and the colour as its #rrggbb name.
            providers.push_back({{"provider_id", name}, {"provider_name", name}, {"category", category},
                                 {"is_down", down ? 1 : 0}, {"image_url", link.toStdString()},
                                 {"color_code", colour.name().toStdString()}});
        }
        fx->reply("providers", okReply(providers));
        // The second row is "processing", which the tests find as processingBadge under
        // recentRow1.
        fx->reply("history", okReply(history("processing")));
        if (targetAndBanners) {
            fx->reply("banners", okReply(Json::array({{{"id", 7}, {"message", "Dialog reloads may be delayed tonight."},
                                                       {"text_color", "#ffffff"}, {"bg_color", "#dc3545"}}})));
            fx->reply("image_banners", okReply(Json::array({
                {{"id", 1}, {"image_url", servePicture("b1", QColor("#FF6B35"), "Data offers", {880, 400}).toStdString()},
                 {"click_url", "https://127.0.0.1/offers"}},
                {{"id", 2}, {"image_url", servePicture("b2", QColor("#3949AB"), "Earn 4% on Hutch", {880, 400}).toStdString()}}})));
            // The target amounts arrive as strings; homePage expects the progress shown with
            // thousands grouping, "Rs. 48,250.00".
            fx->reply("get_target", okReply(Json{{"has_target", true}, {"progress", "48250.00"}, {"remaining", "101750.00"},
                                                 {"description", "Sell Rs. 150,000 this month"},
                                                 {"benefit_description", "Rs. 2,500 bonus credited to your balance"},
                                                 {"end_date", "2025-01-31 18:00:00"}}));
        } else {
            fx->reply("banners", okReply(Json::array()));
            fx->reply("image_banners", okReply(Json::array()));
            fx->reply("get_target", okReply(Json{{"has_target", false}}));
        }
        // The second notice holds HTML markup and an image tag; inboxPage checks this raw text is
        // shown as plain text and not rendered.
        fx->reply("notifications", okReply(Json::array({
            {{"id", 58}, {"message", "Hutch data packages are now available in the app."}, {"type", "broadcast"}, {"created_at", "2025-03-05 14:20:00"}},
            {{"id", 57}, {"message", "<b>Dialog</b> reloads may be delayed tonight from 11.00 PM to 1.00 AM <img src=\"http://127.0.0.1:1/x.png\">"}, {"type", "alert"}, {"created_at", "2025-03-04 21:05:00"}}})));
        fx->reply("ui_settings", okReply(Json::object()));
        fx->reply("list_complaints", okReply(Json::array()));
        // The balance string "25430.75" is expected on the page as "Rs. 25,430.75".
        fx->reply("get_profile", okReply(Json{{"name", "Nimal Perera"}, {"phone_number", "0771234567"}, {"username", "demo"},
                                              {"balance_amount", "25430.75"}}));
    }

    // The shell with its home page, once the home page's rows are drawn.
    QQuickItem *openHome()
    {
        // Makes /home the only route, then polls the whole window for homeScroll; on timeout it
        // returns null, so every caller QVERIFYs the result. The scroll's parent is taken as the
        // page item, the one carrying the pullToRefresh property the tests read.
        nav()->pushNamedAndRemoveAll("/home");
        QQuickItem *home = nullptr;
        if (!Waits::until([&] { return (home = findIn(app->window()->contentItem(), "homeScroll")) != nullptr; }))
            return nullptr;
        return home->parentItem();
    }

    // One screenshot per theme under the given name.
    void shoot(const QString &name) { Screenshots::saveInBothThemes(app->window(), theme.get(), name); }

private slots:
    // Screenshots::wanted() is called for its effect before any window exists; its answer is not
    // used here.
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted();
    }

    // The shell's timed refresh is set to an hour, so within a test the only requests are the
    // first loads and the ones the test starts itself. The token is saved once the window has
    // loaded and before any test opens a page.
    void init()
    {
        openBackOffice();
        makeHolders();
        context->setRefreshIntervals({.shell = std::chrono::hours(1)});
        app = std::make_unique<AppWindow>(context.get());
        QVERIFY(app->load());
        QCoro::waitFor(fx->storage.storage().saveToken(QStringLiteral("agent-token-1")));
    }

    // Dialogs and navigation are cleared while the window still exists; the short wait lets queued
    // events run before the window is destroyed, and the holders go last because the window was
    // built on their context.
    void cleanup()
    {
        Root::dialogs().dismissAll();
        resetNavigation();
        QTest::qWait(50);
        app.reset();
        dropHolders();
    }

    // The live dashboard: balance, target, services and five rows; a tile opens the
    // category's providers inside page 0.
    void homePage()
    {
        scriptDashboard(true);
        QQuickItem *home = openHome();
        QVERIFY(home);
        // Six rows were scripted, five are drawn.
        QTRY_VERIFY(findIn(home, "recentRow4"));
        QVERIFY(!findIn(home, "recentRow5"));
        QTRY_COMPARE(findIn(home, "balanceText")->property("text").toString(), QStringLiteral("Rs. 25,430.75"));
        // recentRow3 is the failed 1234.5 row: its amount shows two decimals without grouping,
        // while the balance line groups thousands and joins 25000.50 to 23766.00 with an arrow.
        const QStringList texts = textsUnder(findIn(home, "recentRow3"));
        QVERIFY2(texts.contains("Rs. 1234.50"), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral("Balance: Rs. 25,000.50 \u2192 Rs. 23,766.00")), qPrintable(texts.join('|')));
        QVERIFY(findIn(findIn(home, "recentRow1"), "processingBadge"));
        // Each row's bar and pill come from the status table.
        for (int row : {0, 1}) {
            // The expected colours come from StatusTable for the status appData holds at that row,
            // so the check follows the table rather than fixed colours; the pill is compared only
            // for looks that do not pulse.
            const StatusLook look = StatusTable::of(appData->rechargeHistory().at(row).status);
            QQuickItem *item = findIn(home, QStringLiteral("recentRow%1").arg(row));
            QCOMPARE(findIn(item, "statusBar")->property("color").value<QColor>(), look.bar);
            if (!look.pulsing)
                QCOMPARE(findIn(item, "statusPill")->property("color").value<QColor>(), look.pill);
        }
        QTRY_VERIFY(findIn(home, "targetProgress"));
        QTRY_COMPARE(findIn(home, "targetProgress")->property("text").toString(), QStringLiteral("Rs. 48,250.00"));
        // Two image banners were scripted, so the carousel shows its dots.
        QTRY_VERIFY(findIn(home, "carouselDots")->isVisible());
        // An active target and the setting off: no pull-to-refresh.
        QCOMPARE(home->property("pullToRefresh").value<QObject *>()->property("active").toBool(), false);
        shoot("home-target-banners");

        // The folding top area follows the scroll.
        auto *flick = findIn(home, "homeScroll");
        flick->setProperty("contentY", 75);
        // Half opacity is expected at a scroll of 75, and full opacity again back at 0.
        QTRY_COMPARE(findIn(home, "homeTopArea")->opacity(), 0.5);
        flick->setProperty("contentY", 0);
        QTRY_COMPARE(findIn(home, "homeTopArea")->opacity(), 1.0);

        // The tile is found by its category name; clicking it opens the providers grid inside the
        // home page's own navigator, so the window's route list stays just /home.
        QQuickItem *tile = findIn(home, "categoryTile:Prepaid Mobile");
        QVERIFY(tile);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, AppWindow::centreOf(tile));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = findIn(app->window()->contentItem(), "providersGrid")) != nullptr);
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(nav()->routeNames(), QStringList{"/home"}); // inside page 0

        // The DOWN operator explains itself; another opens the form above the shell.
        QQuickItem *hutch = nullptr;
        QTRY_VERIFY((hutch = findIn(grid, "providerTile:Hutch")) != nullptr);
        QVERIFY(findIn(hutch, "downBadge")->isVisible());
        // Besides its badge, a down provider is drawn at 0.45 opacity.
        QCOMPARE(hutch->opacity(), 0.45);
        // Short waits before screenshots let transitions finish so the images are steady.
        QTest::qWait(100);
        shoot("providers-down");
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, AppWindow::centreOf(hutch));
        // A down provider opens ConnectionDownDialog instead of the form.
        QTRY_COMPARE(Root::dialogs().topComponent(), QStringLiteral("ConnectionDownDialog"));
        QQuickItem *ok = nullptr;
        QTRY_VERIFY((ok = findIn(app->window()->contentItem(), "connectionDownOk")) != nullptr);
        QTest::qWait(100);
        shoot("providers-connection-down");
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, AppWindow::centreOf(ok));
        QTRY_COMPARE(Root::dialogs().count(), 0);

        // A provider that is up pushes RechargeFormScreen as a route of the window, above the
        // shell.
        QQuickItem *dialog = findIn(grid, "providerTile:Dialog");
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, AppWindow::centreOf(dialog));
        QTRY_COMPARE(nav()->currentRoute(), QStringLiteral("RechargeFormScreen"));

        // Back: the form closes, then the list, back to the dashboard.
        QTest::keyClick(app->window(), Qt::Key_Escape);
        QTRY_COMPARE(nav()->routeNames(), QStringList{"/home"});
        QTest::keyClick(app->window(), Qt::Key_Escape);
        // The second Escape pops the nested grid, leaving the dashboard.
        QTRY_VERIFY(!findIn(app->window()->contentItem(), "providersGrid"));
    }

    // What moves on the dashboard (the notice strip, the pulsing badge, the carousel) stops
    // while another shell page or a route above the shell hides it, and goes on when it shows.
    void movingPartsStopWhileHidden()
    {
        scriptDashboard(true);
        QQuickItem *home = openHome();
        QVERIFY(home);
        QQuickItem *ticker = nullptr;
        QTRY_VERIFY((ticker = visibleIn(home, "homeTicker")) != nullptr);
        // The ticker and the target card expose their state objects as properties, so the test
        // reads scrolling and visibility directly rather than through pixels.
        auto *strip = ticker->property("state").value<EmergencyTickerState *>();
        auto *card = findIn(home, "targetCard")->property("cardState").value<TargetCardState *>();
        QTRY_VERIFY(findIn(home, "processingBadge"));
        QTRY_VERIFY(strip->isScrolling());
        QVERIFY(card->isSeen());
        // At least one animation runs under the page, such as the processing badge found above.
        QVERIFY(runningAnimationsUnder(home) > 0);

        // Only the strip is polled; once it has stopped, the card and the animation count must
        // already agree, so all three stop together.
        const auto expectStill = [&] {
            QTRY_VERIFY(!strip->isScrolling());
            QVERIFY(!card->isSeen());
            QCOMPARE(runningAnimationsUnder(home), 0);
        };
        const auto expectMoving = [&] {
            QTRY_VERIFY(strip->isScrolling());
            QVERIFY(card->isSeen());
            QVERIFY(runningAnimationsUnder(home) > 0);
        };

        // Another shell page hides home without leaving the route.
        appData->setTabIndex(ShellPage::Profile);
        expectStill();
        // The offset is recorded so the check after resuming can show the strip goes on from where
        // it stopped instead of starting over: the offset must not fall.
        const double offset = strip->scrollOffset();
        appData->setTabIndex(ShellPage::Home);
        expectMoving();
        QVERIFY(strip->scrollOffset() >= offset);

        // A route above the shell hides home as well; pop brings it back.
        QVERIFY(nav()->pushNamed("/notifications"));
        expectStill();
        QVERIFY(nav()->pop());
        expectMoving();

        // Scrolled past the folding area, the strip and the carousel are out of sight too.
        findIn(home, "homeScroll")->setProperty("contentY", 200);
        // At a scroll of 200 the strip stops and the target card reports unseen; back at 0 the
        // strip runs again.
        QTRY_VERIFY(!strip->isScrolling());
        QVERIFY(!card->isSeen());
        findIn(home, "homeScroll")->setProperty("contentY", 0);
        QTRY_VERIFY(strip->isScrolling());
    }

    // A refresh that brings the same rows keeps every row's item (and the running badge); a
    // changed row is redrawn in its own item.
    void rowsKeepTheirItems()
    {
        scriptDashboard(false);
        QQuickItem *home = openHome();
        QVERIFY(home);
        QTRY_VERIFY(findIn(home, "recentRow4"));
        // The home page's and the shell's first loads have both answered.
        QTRY_VERIFY(fx->count("history") >= 2);
        // The extra wait lets both answers be drawn, so the items recorded below are the final
        // ones.
        QTest::qWait(200);
        // A QPointer turns null if its item is destroyed, so a rebuilt row fails the check instead
        // of leaving a dangling pointer.
        QList<QPointer<QQuickItem>> rows;
        for (int i = 0; i < 5; ++i)
            rows << QPointer<QQuickItem>(findIn(home, QStringLiteral("recentRow%1").arg(i).toLatin1().constData()));
        QPointer<QQuickItem> badge(findIn(rows[1], "processingBadge"));
        QVERIFY(badge);

        // The same reply is fetched again; after a frame any rebuild would have happened, so each
        // index must still find the same item, and row 1 the same badge.
        QCoro::waitFor(appData->fetchRechargeHistory());
        QVERIFY(AppWindow::waitForFrame(app->window()));
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(rows[i], qPrintable(QString::number(i)));
            QCOMPARE(findIn(home, QStringLiteral("recentRow%1").arg(i).toLatin1().constData()), rows[i].data());
        }
        QCOMPARE(findIn(rows[1], "processingBadge"), badge.data());

        // The processing job is done: the same item shows its new status.
        fx->reply("history", okReply(history("success")));
        QCoro::waitFor(appData->fetchRechargeHistory());
        // The badge goes, yet recentRow1 is still the recorded item, now showing "SUCCESS", and
        // the unchanged row 0 keeps its item too.
        QTRY_VERIFY(!findIn(rows[1], "processingBadge"));
        QVERIFY(rows[1]);
        QCOMPARE(findIn(home, "recentRow1"), rows[1].data());
        QVERIFY2(textsUnder(rows[1]).contains("SUCCESS"), qPrintable(textsUnder(rows[1]).join('|')));
        QCOMPARE(findIn(home, "recentRow0"), rows[0].data());
    }

    // A tap on a recent row opens that recharge's detail dialog over the page.
    void recentRowOpensDetail()
    {
        scriptDashboard(true);
        QQuickItem *home = openHome();
        QVERIFY(home);
        QTRY_VERIFY(findIn(home, "recentRow0"));
        // The target page has come, so the rows no longer move down under the tap.
        QTRY_VERIFY(findIn(home, "targetProgress"));
        // Waiting a frame lets the layout settle, so the centre computed for the click is where
        // the row is drawn.
        QVERIFY(AppWindow::waitForFrame(app->window()));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, AppWindow::centreOf(findIn(home, "recentRow0")));
        QTRY_COMPARE(Root::dialogs().topComponent(), QStringLiteral("RechargeDetailDialog"));
        QTRY_VERIFY(findIn(app->window()->contentItem(), "detailRow0"));
        const QStringList texts = textsUnder(findIn(app->window()->contentItem(), "detailRow0"));
        // The dialog shows the phone number of the first recharge in appData, the row that was
        // tapped.
        QVERIFY2(texts.contains(appData->rechargeHistory().first().phoneNo), qPrintable(texts.join('|')));
    }

    // Neither target nor banners: the card takes no space, no ticker, and the page pulls.
    void homeWithoutTarget()
    {
        scriptDashboard(false);
        QQuickItem *home = openHome();
        QVERIFY(home);
        QTRY_VERIFY(findIn(home, "recentRow0"));
        // With has_target false the card collapses to zero height instead of keeping its space.
        QTRY_COMPARE(findIn(home, "targetCard")->height(), 0.0);
        QVERIFY(!findIn(home, "homeTicker")->isVisible());
        // The opposite of homePage: with no active target, pull-to-refresh is on.
        QTRY_COMPARE(home->property("pullToRefresh").value<QObject *>()->property("active").toBool(), true);
        shoot("home-plain");

        // Pulling the page down runs the whole sync.
        fx->server.clearRequests();
        auto *flick = findIn(home, "homeScroll");
        // The drag starts 150 px above the scroll's centre and moves down 300 px in thirty 10-px
        // steps, each 10 ms apart, then releases.
        const QPoint start = AppWindow::centreOf(flick) - QPoint(0, 150);
        QTest::mousePress(app->window(), Qt::LeftButton, {}, start);
        for (int dy = 10; dy <= 300; dy += 10)
            QTest::mouseMove(app->window(), start + QPoint(0, dy), 10);
        QTest::mouseRelease(app->window(), Qt::LeftButton, {}, start + QPoint(0, 300));
        // Both the categories and the complaints list are asked for, which only the full sync does
        // here.
        QTRY_VERIFY(fx->count("categories") >= 1);
        QTRY_VERIFY(fx->count("list_complaints") >= 1);
    }

    // Until the history answers, the recent area turns a spinner, not "no transactions";
    // once it answers with no rows, the empty text alone.
    void recentWaitsForItsAnswer()
    {
        scriptDashboard(false);
        // replyHeld keeps the history answer back until the returned flag is set, so the page can
        // be seen while the request is still open.
        const auto answer = fx->replyHeld("history", okReply(Json::array()));
        QQuickItem *home = openHome();
        QVERIFY(home);
        QTRY_VERIFY(findIn(home, "recentLoading") && findIn(home, "recentLoading")->isVisible());
        QVERIFY(!findIn(home, "recentEmpty")->isVisible());
        QTest::qWait(100);
        shoot("home-recent-loading");
        *answer = true;
        // The empty list ends the wait: only the empty text shows.
        QTRY_VERIFY(findIn(home, "recentEmpty")->isVisible());
        QVERIFY(!findIn(home, "recentLoading")->isVisible());
    }

    // The inbox is opened as a route above home; its notices are the two scripted by
    // scriptDashboard.
    void inboxPage()
    {
        scriptDashboard(false);
        nav()->pushNamedAndRemoveAll("/home");
        nav()->pushNamed("/notifications");
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findIn(app->window()->contentItem(), "inboxRow1")) != nullptr);
        // inboxRow1 is the second notice: its type "alert" is shown upper-cased and its time
        // exactly as sent.
        QCOMPARE(findIn(row, "inboxType")->property("text").toString(), QStringLiteral("ALERT"));
        QCOMPARE(findIn(row, "inboxTime")->property("text").toString(), QStringLiteral("2025-03-04 21:05:00"));
        // Markup in server text stays text.
        QCOMPARE(findIn(row, "inboxMessage")->property("textFormat").toInt(), 0 /* Text.PlainText */);
        // The raw markup stays in the text, tags included.
        QVERIFY(findIn(row, "inboxMessage")->property("text").toString().startsWith("<b>Dialog</b>"));
        QTest::qWait(300);
        shoot("inbox");
    }

    // The image viewer is pushed as a route above the shell, first with a served picture, then
    // with no address at all.
    void imageViewer()
    {
        scriptDashboard(true);
        nav()->pushNamedAndRemoveAll("/home");
        const QString link = servePicture("big", QColor("#FF6B35"), "Data offers", {880, 400});
        nav()->push("ImageViewerScreen", {{"imageLink", link}}, true);
        QQuickItem *viewer = nullptr;
        QTRY_VERIFY((viewer = qobject_cast<QQuickItem *>(nav()->topItem())) != nullptr);
        QTRY_VERIFY(findIn(viewer, "networkImage")->isVisible());
        QVERIFY(!findIn(viewer, "viewerError")->isVisible());

        // 1x to 4x, whatever is asked.
        QMetaObject::invokeMethod(viewer, "zoomTo", Q_ARG(QVariant, 10.0), Q_ARG(QVariant, QVariant()));
        // A zoom of 10 comes back as 4, and below, 0.2 as 1; the second argument is left as an
        // empty QVariant.
        QCOMPARE(viewer->property("zoom").toDouble(), 4.0);
        QMetaObject::invokeMethod(viewer, "zoomTo", Q_ARG(QVariant, 0.2), Q_ARG(QVariant, QVariant()));
        QCOMPARE(viewer->property("zoom").toDouble(), 1.0);
        QTest::qWait(300);
        if (Screenshots::wanted())
            Screenshots::save(app->window(), "image-viewer");

        // The close button pops the viewer back to /home.
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, AppWindow::centreOf(findIn(viewer, "viewerClose")));
        QTRY_COMPARE(nav()->routeNames(), QStringList{"/home"});

        // No address: only the error icon and the close button.
        nav()->push("ImageViewerScreen", {{"imageLink", QString()}}, false);
        // Polls until the new viewer is on top and has its error icon; with an empty link the
        // spinner is not shown.
        QTRY_VERIFY((viewer = qobject_cast<QQuickItem *>(nav()->topItem())) != nullptr && findIn(viewer, "viewerError"));
        QVERIFY(findIn(viewer, "viewerError")->isVisible());
        QVERIFY(!findIn(viewer, "viewerSpinner")->isVisible());
        QVERIFY(findIn(viewer, "viewerClose")->isVisible());
        QTest::keyClick(app->window(), Qt::Key_Escape);
        QTRY_COMPARE(nav()->routeNames(), QStringList{"/home"});
    }
};

// QTEST_MAIN supplies main() that runs every private slot; the .moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestHomePages)
#include "tst_home_pages.moc"
