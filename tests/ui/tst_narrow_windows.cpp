// Narrow windows in the app's own fonts: amounts drawn whole (smaller, then wrapped, never
// cut), the bottom bar's labels apart, rows whose texts neither collide nor stick out, and
// plan cards of the same benefits equally high with nothing in their footers.
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "screenshots.h"
#include "screens/history/history_screen.h"
#include "screens/shell_holders.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

namespace {
Json recharge(int id, const char *phone, double amount, const char *status)
{
    return Json{{"id", id},           {"phone_number", phone}, {"amount", amount},
                {"provider", "DIA"},  {"provider_name", "Dialog"}, {"status", status},
                {"created_at", "2025-03-05T10:15:00"}, {"balance_before", 99999999.99},
                {"balance_after", 99999999.99 - amount}};
}

Json fund(int id, double amount, const char *status, const char *ref)
{
    return Json{{"id", id}, {"phone_number", "0771234567"}, {"amount", amount}, {"status", status},
                {"created_at", "2025-03-04T09:05:00"}, {"reference_msg", ref},
                {"balance_before", 9999999.5}, {"balance_after", 9999999.5 + amount}};
}

// A full plan: two data lines, three voice lines and no "others", which reads "No extra\n
// benefits"; a lean one has one data line, no voice and one line of others.
Json plan(const QString &name, const QString &type, double amount, bool full)
{
    return Json{{"package_name", name.toStdString()}, {"package_type", type.toStdString()}, {"amount", amount},
                {"validity", "30 Days"}, {"anytime_data", "10GB"}, {"night_time_data", full ? "5GB" : ""},
                {"social_media_logos", Json::array()}, {"calls_unlimited_any", full ? 1 : 0},
                {"free_min_any", full ? 100 : 0}, {"sms_any", full ? 50 : 0}, {"unlimited_social", 0},
                {"others", full ? Json(nullptr) : Json("Free ringtone")}};
}

// Plans written "TYPE" (full) or "TYPE lean", priced 49, 549, 1049...
Json plans(const QStringList &written)
{
    Json list = Json::array();
    for (int i = 0; i < written.size(); ++i) {
        const QStringList parts = written.at(i).split(' ');
        list.push_back(plan(QStringLiteral("Plan %1").arg(i), parts.first(), 49 + 500 * i, parts.size() == 1));
    }
    return list;
}

ServiceProvider dialog()
{
    ServiceProvider p;
    p.code = "DIA";
    p.name = "Dialog";
    p.currency = "LKR";
    return p;
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is wrong with the texts shown under `root`: an amount cut with an ellipsis, a text
// drawn out of the root's bounds, two drawn over each other. Empty when all is well.
QStringList textClashes(QQuickItem *root)
{
    QList<std::pair<QString, QRectF>> drawn;
    QList<QQuickItem *> items{root};
    QStringList problems;
    const QRectF bounds = sceneRect(root).adjusted(-0.5, -0.5, 0.5, 0.5);
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        items += item->childItems();
        if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty())
            continue;
        const QString text = item->property("text").toString();
        const QRectF rect = paintedRect(item);
        static const QRegularExpression amount(QStringLiteral("\\d{1,3}(,\\d{3})*\\.\\d\\d"));
        if (item->property("truncated").toBool() && text.contains(amount))
            problems << QStringLiteral("\"%1\" cut").arg(text);
        if (!bounds.contains(rect))
            problems << QStringLiteral("\"%1\" at %2 outside %3").arg(text, describe(rect), describe(bounds));
        for (const auto &[other, otherRect] : drawn)
            if (rect.intersects(otherRect))
                problems << QStringLiteral("\"%1\" over \"%2\"").arg(text, other);
        drawn.append({text, rect});
    }
    return problems;
}
} // namespace

class TestNarrowWindows : public QObject, public ShellHolders {
    Q_OBJECT

    std::unique_ptr<AppWindow> app;

    void scriptOffice(const QString &balance)
    {
        for (const QString &route : syncRoutes)
            fx->reply(route, okReply(route == "ui_settings" || route == "get_target" ? Json::object() : Json::array()));
        const Json recharges = Json::array({recharge(88125, "0771234567", 99999.99, "success"),
                                            recharge(88124, "0718899001", 1234567.5, "processing"),
                                            recharge(88123, "0752233445", 300, "pending")});
        const Json funds = Json::array({fund(313, 9999999.99, "pending", "CDM slip 0042 at the Kandy branch"),
                                        fund(312, 15000, "approved", "ComBank online 8841")});
        fx->script("history", [recharges, funds](const ServerRequest &request) {
            const bool fundType = request.json().value("type", std::string()) == "fund";
            return ServerReply::json(okReply(fundType ? funds : recharges));
        });
        fx->reply("get_profile", okReply(Json{{"name", "Nimal Perera"}, {"phone_number", "0771234567"},
                                              {"username", "demo"}, {"balance_amount", balance.toStdString()}}));
    }

    // The window at that width with the shell on page 0, once the home page's rows are drawn.
    QQuickItem *openHome(int width)
    {
        app->window()->setWidth(width);
        nav()->pushNamedAndRemoveAll("/home");
        QQuickItem *home = nullptr;
        if (!Waits::until([&] { return (home = findIn(app->window()->contentItem(), "homeScroll")) != nullptr; }))
            return nullptr;
        return home->parentItem();
    }

    void snap(const QString &name)
    {
        if (!Screenshots::wanted())
            return;
        QTest::qWait(400); // past entrances and fades
        Screenshots::save(app->window(), name);
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        QVERIFY2(useAppFonts(), "run scripts/setup to fetch the fonts");
        Screenshots::wanted();
    }

    void init()
    {
        openBackOffice();
        makeHolders();
        context->setRefreshIntervals({.shell = std::chrono::hours(1), .history = std::chrono::hours(1)});
        app = std::make_unique<AppWindow>();
        QVERIFY(app->loadOver(context.get()));
    }

    void cleanup()
    {
        closeWindow(app);
        Theme::instance()->setDark(false);
        dropHolders();
    }

    // The balance beside the menu and ADD FUNDS is drawn whole at every width, smaller when it
    // must be, on a second line only when even its smallest size is too wide: never cut,
    // never under the pill, never past the header.
    void balanceWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("balance"); // as the profile sends it
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("dark");
        const struct {
            int width;
            const char *balance;
            const char *shown;
            bool oneLine;
        } cases[] = {
            {480, "99999999.99", "Rs. 99,999,999.99", true},
            {360, "99999999.99", "Rs. 99,999,999.99", true},
            {360, "25430.75", "Rs. 25,430.75", true},
            {320, "9999999.99", "Rs. 9,999,999.99", true},
            {320, "24965.75", "Rs. 24,965.75", true},
            {300, "99999999.99", "Rs. 99,999,999.99", false},
        };
        for (const auto &c : cases)
            for (bool dark : {false, true})
                QTest::addRow("%d px, %s, %s", c.width, c.shown, dark ? "dark" : "light")
                    << c.width << QString(c.balance) << QString(c.shown) << c.oneLine << dark;
    }

    void balanceWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, balance);
        QFETCH(QString, shown);
        QFETCH(bool, oneLine);
        QFETCH(bool, dark);
        scriptOffice(balance);
        Theme::instance()->setDark(dark);
        QQuickItem *home = openHome(width);
        QVERIFY(home);
        QCoro::waitFor(auth->refreshProfile());
        QQuickItem *text = findIn(home, "balanceText");
        QTRY_COMPARE(text->property("text").toString(), shown);
        QVERIFY(AppWindow::waitForFrame(app->window()));

        QVERIFY(!text->property("truncated").toBool());
        const QRectF drawn = paintedRect(text);
        const QRectF pill = sceneRect(findIn(home, "addFundsPill"));
        const QRectF header = sceneRect(findIn(home, "balanceHeader"));
        const QString where = QStringLiteral("drawn %1, pill ends at %2, header %3")
                                  .arg(describe(drawn)).arg(pill.right()).arg(describe(header));
        QVERIFY2(drawn.width() <= text->width() + 0.5, qPrintable(where));
        QVERIFY2(drawn.left() > pill.right(), qPrintable(where));
        QVERIFY2(header.contains(drawn), qPrintable(where));
        if (oneLine)
            QCOMPARE(text->property("lineCount").toInt(), 1);
        // What comes under the header starts below the balance.
        QVERIFY2(findIn(home, "homeScroll")->mapToScene(QPointF(0, 0)).y() >= drawn.bottom(), qPrintable(where));
    }

    // The five labels shrink, then wrap, each inside its own fifth of the bar: none runs into
    // the next ("Auto FundBank Details") or out of the bar.
    void barLabelsApart_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {300, 320, 360, 480})
            QTest::addRow("%d px", width) << width;
    }

    void barLabelsApart()
    {
        QFETCH(int, width);
        scriptOffice("1500.00");
        QVERIFY(openHome(width));
        QQuickItem *last = nullptr;
        QTRY_VERIFY((last = app->shown("bottomBarItem4")) != nullptr);
        QTRY_COMPARE(sceneRect(last).right(), qreal(width)); // the page has entered
        QVERIFY(AppWindow::waitForFrame(app->window()));

        QList<QRectF> drawn;
        for (int i = 0; i < 5; ++i) {
            QQuickItem *label = app->shown(qPrintable(QStringLiteral("bottomBarLabel%1").arg(i)));
            QVERIFY(label);
            const QString text = label->property("text").toString();
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(text));
            const QRectF rect = paintedRect(label);
            const QRectF cell = sceneRect(app->shown(qPrintable(QStringLiteral("bottomBarItem%1").arg(i))));
            QVERIFY2(cell.contains(rect), qPrintable(text + ": " + describe(rect) + " in " + describe(cell)));
            for (const QRectF &other : drawn)
                QVERIFY2(!rect.intersects(other), qPrintable(text));
            drawn << rect;
        }
    }

    // Large amounts in the rows of home and of both history tabs: each row's texts stay
    // inside the row and off each other.
    void rowsWhole_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {300, 320, 360, 480})
            QTest::addRow("%d px", width) << width;
    }

    void rowsWhole()
    {
        QFETCH(int, width);
        scriptOffice("99999999.99");
        QQuickItem *home = openHome(width);
        QVERIFY(home);
        QTRY_VERIFY(findIn(home, "recentRow2"));
        QVERIFY(AppWindow::waitForFrame(app->window()));
        for (int i = 0; i < 3; ++i) {
            const QStringList problems = textClashes(findIn(home, QStringLiteral("recentRow%1").arg(i)));
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("home row %1: ").arg(i) + problems.join("; ")));
        }

        appData->setTabIndex(ShellPage::History);
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = visibleIn(app->window()->contentItem(), "historyTabBar")) != nullptr);
        page = page->parentItem();
        QTRY_VERIFY(findIn(page, "historyRechargeRow2"));
        QVERIFY(AppWindow::waitForFrame(app->window()));
        for (int i = 0; i < 3; ++i) {
            const QStringList problems = textClashes(findIn(page, QStringLiteral("historyRechargeRow%1").arg(i)));
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("recharge row %1: ").arg(i) + problems.join("; ")));
        }

        app->tap(findIn(page, "historyTab1"));
        QTRY_COMPARE(findIn(page, "historyTabs")->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(findIn(page, "historyFundRow1"));
        QVERIFY(AppWindow::waitForFrame(app->window()));
        for (int i = 0; i < 2; ++i) {
            const QStringList problems = textClashes(findIn(page, QStringLiteral("historyFundRow%1").arg(i)));
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("fund row %1: ").arg(i) + problems.join("; ")));
        }
    }

    // Cards of the same benefits are equally high, the first one too, once their texts have
    // wrapped ("No extra benefits" takes two lines), and nothing runs into the footer: on the
    // first load, and when other plans come into the cards in place (the page opened again
    // over the plans fetched before, then the new ones; a chip).
    void planCardsAlike_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("first"); // fetched on opening
        QTest::addColumn<QStringList>("then"); // fetched on opening again, when not empty
        QTest::addColumn<QString>("chip"); // tapped at the end
        const QList<std::tuple<const char *, QStringList, QStringList, QString>> sets{
            {"first load", {"COMBO", "DATA", "VOICE"}, {}, "ALL"},
            {"over lean plans", {"COMBO lean", "DATA lean", "VOICE lean"}, {"COMBO", "DATA", "VOICE"}, "ALL"},
            {"add-on first, over lean plans", {"DATA lean", "VOICE lean", "DATA lean"}, {"ADDON", "DATA", "VOICE"}, "ALL"},
            {"COMBO, over lean plans", {"COMBO lean", "COMBO lean", "COMBO lean"}, {"COMBO", "COMBO", "COMBO"}, "COMBO"},
            {"DATA after a lean first card", {"COMBO lean", "DATA", "DATA"}, {}, "DATA"},
        };
        for (int width : {320, 360, 480})
            for (const auto &[name, first, then, chip] : sets)
                QTest::addRow("%s, %d px", name, width) << width << first << then << chip;
    }

    void planCardsAlike()
    {
        QFETCH(int, width);
        QFETCH(QStringList, first);
        QFETCH(QStringList, then);
        QFETCH(QString, chip);
        scriptOffice("1500.00");
        fx->reply("get_packages", okReply(plans(first)));
        app->window()->setWidth(width);
        nav()->pushNamedAndRemoveAll("/home");
        nav()->push("PackageDetailsScreen", {{"provider", QVariant::fromValue(dialog())}}, true);
        QTRY_VERIFY(app->shown("packageCard0"));
        const QStringList &last = then.isEmpty() ? first : then;
        if (!then.isEmpty()) {
            fx->reply("get_packages", okReply(plans(then)));
            QVERIFY(nav()->pop());
            QTRY_VERIFY(!app->find("packageCard0"));
            nav()->push("PackageDetailsScreen", {{"provider", QVariant::fromValue(dialog())}}, true);
            QTRY_VERIFY(app->shown("packageCard0"));
            // The new plans have come into the cards.
            QTRY_COMPARE(findIn(app->shown("packageCard0"), "othersText")->property("text").toString(),
                         QString("No extra\nbenefits"));
        }
        if (chip != "ALL") {
            QVERIFY(AppWindow::waitForFrame(app->window()));
            QQuickItem *chipItem = nullptr;
            QTRY_VERIFY((chipItem = app->shown(qPrintable("packageChip_" + chip))) != nullptr);
            app->tap(chipItem);
        }
        qsizetype shown = 0;
        for (const QString &p : last)
            shown += chip == "ALL" || p == chip;
        QTRY_VERIFY(app->shown(qPrintable(QStringLiteral("packageCard%1").arg(shown - 1))));
        QTRY_VERIFY(!app->find(qPrintable(QStringLiteral("packageCard%1").arg(shown))));
        QVERIFY(AppWindow::waitForFrame(app->window()));
        QVERIFY(AppWindow::waitForFrame(app->window()));

        QQuickItem *top = app->shown("packageCard0");
        const qreal rowHeight = findIn(top, "benefitRow")->height();
        for (int i = 0; i < shown; ++i) {
            QQuickItem *card = app->shown(qPrintable(QStringLiteral("packageCard%1").arg(i)));
            QVERIFY(card);
            QCOMPARE(findIn(card, "benefitRow")->height(), rowHeight);
            QCOMPARE(card->height(), top->height());
            QCOMPARE(findIn(card, "othersText")->property("lineCount").toInt(), 2);
            // Every text of the three columns ends above the footer and keeps to its card.
            const qreal footerTop = findIn(card, "planFooter")->mapToScene(QPointF(0, 0)).y();
            const QRectF bounds = sceneRect(card).adjusted(-0.5, 0, 0.5, 0);
            QList<QQuickItem *> items{findIn(card, "benefitRow")};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeLast();
                items += item->childItems();
                if (!item->inherits("QQuickText") || !item->isVisible())
                    continue;
                const QRectF rect = paintedRect(item);
                const QString text = item->property("text").toString();
                QVERIFY2(rect.bottom() <= footerTop,
                         qPrintable(QStringLiteral("card %1: \"%2\" ends at %3, the footer starts at %4")
                                        .arg(i).arg(text).arg(rect.bottom()).arg(footerTop)));
                QVERIFY2(bounds.left() <= rect.left() && rect.right() <= bounds.right(),
                         qPrintable(QStringLiteral("card %1: \"%2\" at %3").arg(i).arg(text, describe(rect))));
            }
        }
        if (then.isEmpty() && chip == "ALL")
            snap(QStringLiteral("narrow-packages-%1").arg(width));
    }
};

QTEST_MAIN(TestNarrowWindows)
#include "tst_narrow_windows.moc"
