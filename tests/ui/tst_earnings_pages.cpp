// The money pages in the real window, inside the shell, over a scripted loopback back office:
// the earnings page (pills, the two days through the picker, the total, the rows, the empty
// list), the commission scheme (chips, logos, the empty chip) and the statement (cards, the
// empty list).
#include <QPainter>
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "screenshots.h"
#include "screens/earnings/commission_screen.h"
#include "screens/earnings/earnings_screen.h"
#include "screens/earnings/statement_screen.h"
#include "screens/shell_holders.h"
#include "support/root_parts.h"
#include "support/png_bytes.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

namespace {
// A round operator badge with its initials.
QByteArray badge(QColor colour, const QString &initials)
{
    // Draws a 120×120 transparent image with a filled circle inset 4 pixels on each side (112
    // pixels across) and bold white 44-pixel initials centred on it, then encodes it as PNG bytes
    // for the back office to serve as an operator logo.
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(image.rect().adjusted(4, 4, -4, -4));
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, initials);
    painter.end();
    return pngBytes(image);
}

// One earnings row under the field names the earnings reply carries; the time string is passed
// through untouched, so the rows in init can mix time formats.
Json earning(int id, const char *phone, double amount, const char *provider, double profit, const char *at)
{
    return Json{{"id", id},           {"created_at", at},       {"phone_number", phone},
                {"provider_name", provider}, {"recharge_amount", amount}, {"profit", profit}};
}

// balance_after is derived from the other two: an amount of -1164 on 26414 gives 25250, which
// statementPage expects as "Balance: Rs. 26,414.00 -> Rs. 25,250.00".
Json line(double amount, double before, const char *type, const char *ref, const char *description, const char *at)
{
    Json l{{"amount", amount}, {"balance_before", before}, {"balance_after", before + amount},
           {"type", type},     {"reference", ref},          {"created_at", at}};
    // A null description leaves the key out entirely, so the statement card has to fall back to
    // text of its own.
    if (description)
        l["description"] = description;
    return l;
}
} // namespace

// The fields below are the scripted back office's replies; its scripts read them when a request
// arrives, not when they are installed, so a test can change them before it opens a page, as
// emptyPages does.
class TestEarningsPages : public QObject, public ShellHolders {
    Q_OBJECT

    std::unique_ptr<AppWindow> app;
    Json earnings = Json::array();
    // A string with three decimals, so the page's rounding and digit grouping show: it must come
    // out as "Rs. 1,234,567.89".
    Json total = "1234567.891";
    int earningsDelayMs = 0;
    Json commissions = Json::array();
    Json transactions = Json::array();
    // The JSON body of every earnings request, in arrival order; the tests count these to tell
    // which taps fetch and which don't.
    QList<Json> earningsBodies;

    // The bytes are captured by value so the reply outlives this call; the returned address is the
    // one a provider record points its image_url at.
    QString serveBadge(const QString &name, QColor colour, const QString &initials)
    {
        const QByteArray bytes = badge(colour, initials);
        fx->script("logo/" + name, [bytes](const ServerRequest &) { return ServerReply::text(bytes, "image/png"); });
        return fx->server.baseUrl() + "/api/index.php?endpoint=logo&action=" + name;
    }

    void scriptOffice()
    {
        // Every sync route gets an empty success reply: an object for ui_settings and get_target,
        // an array for the rest.
        for (const QString &route : syncRoutes)
            fx->reply(route, okReply(route == "ui_settings" || route == "get_target" ? Json::object() : Json::array()));
        fx->reply("banners", okReply(Json::array({{{"id", 9}, {"message", "Commission for March is credited on the 5th."},
                                                   {"text_color", "#ffffff"}, {"bg_color", "#2E7D32"}}})));
        Json providers = Json::array();
        const QList<std::tuple<const char *, const char *, const char *, QColor>> ops{
            {"MOB", "Mobitel", "Prepaid Mobile", QColor("#00A651")}, {"DIA", "Dialog", "Prepaid Mobile", QColor("#E2231A")},
            {"DTV", "Dialog TV", "DTH/TV", QColor("#C4161C")},       {"PEO", "PEO TV", "Satellite TV", QColor("#1B75BC")},
            {"CEB", "Ceylon Electricity Board", "Utility Bills", QColor("#FFC20E")}};
        for (const auto &[code, name, category, colour] : ops) {
            // The initials are the code's first two letters, so "MOB" is drawn as "MO".
            const QString link = serveBadge(QString::fromLatin1(code), colour, QString::fromLatin1(code).left(2));
            providers.push_back({{"provider_id", code}, {"provider_name", name}, {"category", category},
                                 {"image_url", link.toStdString()}});
        }
        fx->reply("providers", okReply(providers));
        // Each request is recorded first, then answered with the current total and rows, delayed
        // by earningsDelayMs (zero unless a test raises it).
        fx->script("earnings", [this](const ServerRequest &request) {
            earningsBodies << request.json();
            return ServerReply::json(okReply(Json{{"total_earnings", total}, {"transactions", earnings}})).withDelay(earningsDelayMs);
        });
        fx->script("commissions", [this](const ServerRequest &) { return ServerReply::json(okReply(commissions)); });
        fx->script("transactions", [this](const ServerRequest &) { return ServerReply::json(okReply(transactions)); });
    }

    // The shell on a page, once the page's state is built. The splash page goes first; with
    // the stored token it may open the shell itself, which is then the one used, so one
    // shell's pages make every request.
    QQuickItem *openPage(int page, const char *marker)
    {
        // Leaving "/" means the splash page has finished; on a timeout this returns null so the
        // caller's QVERIFY fails.
        if (!Waits::until([] { return nav()->routeNames() != QStringList{"/"}; }))
            return nullptr;
        // If the splash page already opened the shell, that shell is kept, so every request comes
        // from one shell's pages.
        if (nav()->routeNames() != QStringList{"/home"})
            nav()->pushNamedAndRemoveAll("/home");
        QQuickItem *item = nullptr;
        // The tab is switched only after the marker exists, so the page's state is built before it
        // is shown.
        if (!Waits::until([&] { return (item = app->find(marker)) != nullptr; }))
            return nullptr;
        appData->setTabIndex(page);
        AppWindow::waitForFrame(app->window());
        // The page is looked up by index, e.g. 6 gives "shellPage6".
        return findIn(app->window()->contentItem(), "shellPage" + QString::number(page));
    }

    void shoot(const QString &name) { Screenshots::saveInBothThemes(app->window(), theme.get(), name); }

    // Picks the first of this month through the picker in a box.
    void pickFirstOfMonth(const char *box)
    {
        // Opening the box must put DatePickerDialog on top before day 1 can be found.
        app->tap(app->find(box));
        QTRY_COMPARE(Root::dialogs().topComponent(), QStringLiteral("DatePickerDialog"));
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = app->find("datePickerDay1")) != nullptr);
        // One drawn frame before the tap, so the day cell has been laid out where the tap lands.
        QVERIFY(AppWindow::waitForFrame(app->window()));
        app->tap(first);
        app->tap(app->find("datePickerOk"));
        // No dialogs left confirms that OK closed the picker.
        QTRY_COMPARE(Root::dialogs().count(), 0);
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted();
    }

    void init()
    {
        // The fourth row holds only an id and a non-numeric profit, so the row must show its
        // fallbacks ("Unknown", "Provider", "+ Rs. 0.00", "--:--").
        earnings = Json::array({earning(88131, "0771234567", 1500, "Dialog", 45, "2025-03-05T09:37:00Z"),
                                earning(88129, "0712345678", 1000, "Mobitel", 35, "2025-03-04 18:20:00"),
                                earning(88127, "12345678", 2990, "Dialog TV", 25, "2025-03-03T10:05:00+05:30"),
                                Json{{"id", 88126}, {"profit", "abc"}}});
        total = "1234567.891";
        earningsDelayMs = 0;
        earningsBodies.clear();
        // The values mix strings and numbers, codes mix case, the types vary beyond percentage and
        // flat, and the last name is too long for one line.
        commissions = Json::array({{{"provider_name", "Mobitel"}, {"provider_code", "mob"}, {"commission_type", "percentage"}, {"value", "3.50"}},
                                   {{"provider_name", "Dialog"}, {"provider_code", "DIA"}, {"commission_type", "percentage"}, {"value", 3}},
                                   {{"provider_name", "Dialog TV"}, {"provider_code", "DTV"}, {"commission_type", "flat"}, {"value", "25.00"}},
                                   {{"provider_name", "PEO TV"}, {"provider_code", "PEO"}, {"commission_type", "flat"}, {"value", 20}},
                                   {{"provider_name", "Ceylon Electricity Board"}, {"provider_code", "CEB"}, {"commission_type", "Fixed Charge"}, {"value", 5}},
                                   {{"provider_name", "Quick Bill Pay With A Name Too Long For One Line"}, {"provider_code", "QBP"}, {"commission_type", "percentage_charge"}, {"value", 0.75}}});
        transactions = Json::array({line(-1164, 26414, "recharge", "JOB-88131", "Dialog recharge to 0771234567", "2025-03-05T15:07:10.000000Z"),
                                    line(0, 26414, "adjustment", "", nullptr, "2025-03-05 12:00:00"),
                                    line(15000, 11414, "fund", "FR-312", "Fund request approved (Online Transfer)", "2025-03-04 11:00:00"),
                                    line(300, 11114, "refund", "JOB-88120", "Refund of failed recharge to 0761230000, returned in full to the agent's balance", "2025-03-03 13:00:06")});
        // The back office is opened and scripted before the holders and window exist, so the first
        // requests already meet scripted routes.
        openBackOffice();
        scriptOffice();
        makeHolders();
        // Hour-long refresh intervals keep periodic shell and statement reloads from firing within
        // a test and adding to the request counts.
        context->setRefreshIntervals({.shell = std::chrono::hours(1), .statement = std::chrono::hours(1)});
        app = std::make_unique<AppWindow>();
        // The shell's pages work with this test's holders.
        QVERIFY(app->loadOver(context.get()));
    }

    void cleanup()
    {
        // The window goes before the holders it was loaded over.
        closeWindow(app);
        dropHolders();
    }

    // This month on first display, the rows and the total; a pill fetches its period; two
    // days through the picker and the search button fetch the range, the pill kept.
    void earningsPage()
    {
        // Index 6 is the earnings page; its first display makes exactly one request, for "month".
        QQuickItem *page = openPage(6, "earningsPeriods");
        QVERIFY(page);
        QTRY_VERIFY(findIn(page, "earningsRow3"));
        QVERIFY(textsUnder(page).contains("MY EARNINGS"));
        QVERIFY(findIn(page, "headerMenuButton")->isVisible());
        QCOMPARE(earningsBodies.size(), 1);
        QCOMPARE(earningsBodies.first().value("period", std::string()), std::string("month"));
        QCOMPARE(findIn(page, "earningsTotal")->property("text").toString(), QStringLiteral("Rs. 1,234,567.89"));
        QCOMPARE(findIn(page, "earningsFromText")->property("text").toString(), QStringLiteral("Select Date"));
        const QStringList first = textsUnder(findIn(page, "earningsRow0"));
        QVERIFY2(first.contains("0771234567") && first.contains("Amt: Rs. 1,500.00") && first.contains("Dialog")
                     && first.contains("+ Rs. 45.00"),
                 qPrintable(first.join('|')));
        const QStringList bare = textsUnder(findIn(page, "earningsRow3"));
        QVERIFY2(bare.contains("Unknown") && bare.contains("Provider") && bare.contains("+ Rs. 0.00") && bare.contains("--:--"),
                 qPrintable(bare.join('|')));
        // The pill's colour moves to the accent.
        QTRY_COMPARE(findIn(page, "earningsPill1")->property("color").value<QColor>(), QColor("#FF6B35"));
        shoot("earnings-month");

        // The lifetime pill makes the second request.
        app->tap(findIn(page, "earningsPill2"));
        QTRY_COMPARE(earningsBodies.size(), 2);
        QCOMPARE(earningsBodies.last().value("period", std::string()), std::string("lifetime"));

        // Picking both days fetches nothing (the count stays 2); only the search button sends the
        // range, with a null period and from_date in ISO form.
        pickFirstOfMonth("earningsFrom");
        pickFirstOfMonth("earningsTo");
        const QDate today = QDate::currentDate();
        // The same US English "dd MMM yyyy" form the page shows, for the first of the current
        // month.
        const QString firstDay = QLocale(QLocale::English, QLocale::UnitedStates)
                                     .toString(QDate(today.year(), today.month(), 1), "dd MMM yyyy");
        QCOMPARE(findIn(page, "earningsFromText")->property("text").toString(), firstDay);
        QCOMPARE(findIn(page, "earningsToText")->property("text").toString(), firstDay);
        QCOMPARE(earningsBodies.size(), 2);
        app->tap(findIn(page, "earningsSearchButton"));
        QTRY_COMPARE(earningsBodies.size(), 3);
        const Json range = earningsBodies.last();
        QVERIFY2(range.at("period").is_null(), range.dump().c_str());
        QCOMPARE(QString::fromStdString(range.value("from_date", std::string())), QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        // After the search the lifetime pill still holds the accent colour.
        QTRY_COMPARE(findIn(page, "earningsPill2")->property("color").value<QColor>(), QColor("#FF6B35"));
        shoot("earnings-range");

        // A slow reply: the total's spinner, the rows kept. The loading flag is every page's, and
        // the first request to end clears it: the shell's start-up loads (late on a loaded
        // machine) are over first.
        QVERIFY(fx->waitForQuiet());
        // A 1.5-second delay keeps the reply pending long enough for the spinner to be seen while
        // the old rows stay visible.
        earningsDelayMs = 1500;
        app->tap(findIn(page, "earningsPill0"));
        QTRY_VERIFY(findIn(page, "earningsTotalSpinner")->isVisible());
        QVERIFY(findIn(page, "earningsRow0")->isVisible());
        QCOMPARE(findIn(page, "earningsFromText")->property("text").toString(), QStringLiteral("Select Date"));
        // The delayed reply is waited for with the suite's longer patience.
        QTRY_VERIFY_WITH_TIMEOUT(findIn(page, "earningsTotal")->isVisible(), Waits::patienceMs);
    }

    // Every rate under ALL with its logo; DTH keeps the TV operators; a chip with nothing says
    // so; chips fetch nothing.
    void schemePage()
    {
        // Index 5 is the commission scheme page.
        QQuickItem *page = openPage(5, "commissionChips");
        QVERIFY(page);
        QTRY_VERIFY(findIn(page, "commissionCard5"));
        QVERIFY(textsUnder(page).contains("SCHEME DETAILS"));
        const QStringList mobitel = textsUnder(findIn(page, "commissionCard0"));
        QVERIFY2(mobitel.contains("Mobitel") && mobitel.contains("PREPAID MOBILE") && mobitel.contains("EARNINGS")
                     && mobitel.contains("3.5%"),
                 qPrintable(mobitel.join('|')));
        const QStringList ceb = textsUnder(findIn(page, "commissionCard4"));
        // The "Fixed Charge" type reads as an extra charge with its value shown to one decimal,
        // and its bar turns red.
        QVERIFY2(ceb.contains("EXTRA CHARGE") && ceb.contains("Rs. 5.0"), qPrintable(ceb.join('|')));
        QCOMPARE(findIn(findIn(page, "commissionCard4"), "commissionBar")->property("color").value<QColor>(), QColor("#EF5350"));
        QVERIFY(textsUnder(findIn(page, "commissionCard5")).contains("PROVIDER"));
        QTRY_COMPARE(findIn(findIn(page, "commissionCard0"), "networkImage")->property("status").toInt(), 1 /* Image.Ready */);
        // The request count is taken here; both chip taps below must leave it unchanged, since
        // chips filter the rows already fetched.
        const int fetched = fx->count("commissions");
        QTest::qWait(300);
        shoot("commission-all");

        // Under DTH only the two TV operators remain, so a third card no longer exists.
        app->tap(findIn(page, "commissionChip_DTH"));
        QTRY_VERIFY(!findIn(page, "commissionCard2"));
        QVERIFY(textsUnder(findIn(page, "commissionCard0")).contains("Dialog TV"));
        QVERIFY(textsUnder(findIn(page, "commissionCard1")).contains("SATELLITE TV"));
        QTest::qWait(300);
        shoot("commission-dth");

        app->tap(findIn(page, "commissionChip_POSTPAID"));
        // POSTPAID matches no rate, so the empty text names the chip.
        QTRY_VERIFY(findIn(page, "commissionEmpty")->isVisible());
        QCOMPARE(findIn(page, "commissionEmptyText")->property("text").toString(), QStringLiteral("No scheme data found for POSTPAID"));
        QCOMPARE(fx->count("commissions"), fetched);
        QTest::qWait(200);
        shoot("commission-empty");
    }

    // The cards: types in upper case, amounts without sign coloured by the balance, the
    // fallbacks and the server's time.
    void statementPage()
    {
        // Index 7 is the statement page.
        QQuickItem *page = openPage(7, "statementList");
        QVERIFY(page);
        QTRY_VERIFY(findIn(page, "statementCard3"));
        QVERIFY(textsUnder(page).contains("TRANSACTION HISTORY"));
        const QStringList recharge = textsUnder(findIn(page, "statementCard0"));
        // The recharge of -1164 is shown without its sign, in red, with the server's time in
        // 12-hour form.
        QVERIFY2(recharge.contains("RECHARGE") && recharge.contains("Rs. 1,164.00") && recharge.contains("2025-03-05 03:07 PM")
                     && recharge.contains("Ref: JOB-88131") && recharge.contains("Balance: Rs. 26,414.00 -> Rs. 25,250.00"),
                 qPrintable(recharge.join('|')));
        QCOMPARE(findIn(findIn(page, "statementCard0"), "statementAmount")->property("color").value<QColor>(), QColor("#EF5350"));
        const QStringList review = textsUnder(findIn(page, "statementCard1"));
        // The adjustment line has no description and an empty reference, so "Balance Adjustment"
        // and a bare "Ref: " appear.
        QVERIFY2(review.contains("Balance Adjustment") && review.contains("Ref: "), qPrintable(review.join('|')));
        // The incoming fund line's amount is green.
        QCOMPARE(findIn(findIn(page, "statementCard2"), "statementAmount")->property("color").value<QColor>(), QColor("#4CAF50"));
        QTest::qWait(300);
        shoot("statement");
    }

    // The routes of the three pages open the pages themselves, not the placeholder.
    void routesOpenThePages_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("marker");
        QTest::newRow("earnings") << "/earnings" << "earningsPeriods";
        QTest::newRow("commissions") << "/commissions" << "commissionChips";
        QTest::newRow("statement") << "/statement" << "statementList";
    }

    void routesOpenThePages()
    {
        QFETCH(QString, route);
        QFETCH(QString, marker);
        // The route replaces the whole stack, so the top item must be the page itself, found by
        // its marker.
        nav()->pushNamedAndRemoveAll(route);
        QTRY_VERIFY(nav()->topItem() && findIn(qobject_cast<QQuickItem *>(nav()->topItem()), marker));
    }

    // Nothing earned and no statement lines: the empty texts (a zero total on the earnings).
    void emptyPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("picture");
        QTest::newRow("earnings") << 6 << "earningsPeriods" << "earningsRowsEmpty" << "earnings-empty";
        QTest::newRow("statement") << 7 << "statementList" << "statementRowsEmpty" << "statement-empty";
    }

    void emptyPages()
    {
        QFETCH(int, page);
        QFETCH(QString, marker);
        QFETCH(QString, empty);
        QFETCH(QString, picture);
        // The scripts read these at request time, so the page's very first fetch already comes
        // back empty; the total becomes a number, not a string.
        earnings = Json::array();
        total = 0;
        transactions = Json::array();
        QQuickItem *shown = openPage(page, qPrintable(marker));
        QVERIFY(shown);
        QTRY_VERIFY(findIn(shown, empty) && findIn(shown, empty)->isVisible());
        QCOMPARE(findIn(shown, empty)->property("text").toString(), QStringLiteral("No transactions found"));
        // Only the earnings page has a total, which must read zero.
        if (page == 6)
            QCOMPARE(findIn(shown, "earningsTotal")->property("text").toString(), QStringLiteral("Rs. 0.00"));
        QTest::qWait(200);
        shoot(picture);
    }
};

QTEST_MAIN(TestEarningsPages)
#include "tst_earnings_pages.moc"
