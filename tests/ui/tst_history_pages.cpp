// The history page in the real window, inside the shell, over a scripted loopback back
// office: the rows of both tabs, the tabs by tap and by swipe, the date picker, the search
// field, the detail dialog, and the empty states.
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "screenshots.h"
#include "screens/history/history_screen.h"
#include "screens/shell_holders.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

namespace {
// Every recharge has the same provider, time and starting balance, and balance_after is 26250
// minus the amount, so 1500 gives 24750. ref_no is null when no reference is given.
Json recharge(int id, const char *phone, double amount, const char *status, const char *ref = nullptr)
{
    Json r{{"id", id},           {"phone_number", phone}, {"amount", amount},
           {"provider", "DIA"},  {"provider_name", "Dialog"}, {"status", status},
           {"created_at", "2025-03-05T10:15:00"}, {"balance_before", 26250.0}, {"balance_after", 26250.0 - amount}};
    r["ref_no"] = ref ? Json(ref) : Json(nullptr);
    return r;
}

// Balances are added only when asked: 1250 before, and 1250 plus the amount after, so 15000 gives
// the 16,250.00 that tabsAndRows expects.
Json fund(int id, double amount, const char *status, const char *ref, bool balances)
{
    Json f{{"id", id}, {"phone_number", "0771234567"}, {"amount", amount}, {"status", status},
           {"created_at", "2025-03-04T09:05:00"}};
    f["reference_msg"] = ref ? Json(ref) : Json(nullptr);
    if (balances) {
        f["balance_before"] = 1250.0;
        f["balance_after"] = 1250.0 + amount;
    }
    return f;
}
} // namespace

// Each test loads a fresh AppWindow over this test's holders. recharges and funds are what the
// history route serves, so a test may replace them before it opens the page.
class TestHistoryPages : public QObject, public ShellHolders {
    Q_OBJECT

    std::unique_ptr<AppWindow> app;
    Json recharges = Json::array();
    Json funds = Json::array();

    // Every sync route answers empty: an object for ui_settings and get_target, an array for the
    // rest. One banner is added on top.
    void scriptOffice()
    {
        for (const QString &route : syncRoutes)
            fx->reply(route, okReply(route == "ui_settings" || route == "get_target" ? Json::object() : Json::array()));
        fx->reply("banners", okReply(Json::array({{{"id", 7}, {"message", "Fund requests after 6 PM are approved the next morning."},
                                                   {"text_color", "#ffffff"}, {"bg_color", "#3F51B5"}}})));
        // The body is read on each request, so changes to recharges or funds reach later loads.
        // Any type other than "fund" gets the recharges.
        fx->script("history", [this](const ServerRequest &request) {
            const Json body = request.json();
            const bool fundType = body.value("type", std::string()) == "fund";
            return ServerReply::json(okReply(fundType ? funds : recharges));
        });
    }

    // The shell on page 3, once the recharge tab is drawn (or its empty text).
    QQuickItem *openHistory()
    {
        // Resetting the stack to /home gives every test the same start. The page is the tab bar's
        // parent, chosen on index 3 after one drawn frame. Returns null if the tab bar never
        // appears.
        nav()->pushNamedAndRemoveAll("/home");
        QQuickItem *page = nullptr;
        if (!Waits::until([&] { return (page = findIn(app->window()->contentItem(), "historyTabBar")) != nullptr; }))
            return nullptr;
        appData->setTabIndex(3);
        page = page->parentItem();
        AppWindow::waitForFrame(app->window());
        return page;
    }

    // Saves the window in both themes under the given name.
    void shoot(const QString &name) { Screenshots::saveInBothThemes(app->window(), theme.get(), name); }

private slots:
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted();
    }

    void init()
    {
        // The statuses cover success, started, pending, failed and refunded; only the first and
        // last carry references.
        recharges = Json::array({recharge(88125, "0771234567", 1500, "success", "TVX88125"),
                                 recharge(88124, "0718899001", 250, "started"),
                                 recharge(88123, "0752233445", 300, "pending"),
                                 recharge(88122, "0761230000", 1234.5, "failed"),
                                 recharge(88121, "0701239876", 50, "refunded", "TVX88121")});
        funds = Json::array({fund(313, 5000, "pending", "CDM slip 0042", false),
                             fund(312, 15000, "approved", "ComBank online 8841", true),
                             fund(311, 10000, "rejected", "", false)});
        openBackOffice();
        scriptOffice();
        makeHolders();
        // Hour-long refresh intervals keep periodic reloads from refetching rows during a test.
        context->setRefreshIntervals({.shell = std::chrono::hours(1), .history = std::chrono::hours(1)});
        app = std::make_unique<AppWindow>();
        // The shell's pages work with this test's holders.
        QVERIFY(app->loadOver(context.get()));
    }

    void cleanup()
    {
        // Closes this test's window before the holders it was loaded over are dropped.
        closeWindow(app);
        dropHolders();
    }

    // Both tabs with the sample rows; a tab is chosen by a tap or a swipe.
    void tabsAndRows()
    {
        QQuickItem *page = openHistory();
        QVERIFY(page);
        // Row 4 is the fifth recharge, so its presence means the whole list is drawn.
        QTRY_VERIFY(findIn(page, "historyRechargeRow4"));
        QVERIFY(textsUnder(findIn(page, "historyTabBar")).contains("Recharge History"));
        QVERIFY(textsUnder(page).contains("ACTIVITY HISTORY"));
        QVERIFY(findIn(page, "headerMenuButton")->isVisible());
        const QStringList first = textsUnder(findIn(page, "historyRechargeRow0"));
        // Amounts are grouped with two decimals, and ids are prefixed "#".
        QVERIFY2(first.contains("Rs. 1,500.00") && first.contains("ID: #88125"), qPrintable(first.join('|')));
        // A "started" recharge shows the processing badge rather than a status word.
        QVERIFY(findIn(findIn(page, "historyRechargeRow1"), "processingBadge"));
        QVERIFY(textsUnder(findIn(page, "historyRechargeRow2")).contains("PENDING"));
        QTest::qWait(300);
        shoot("history-recharges");

        // Tapping the second tab switches the pager to index 1.
        app->tap(findIn(page, "historyTab1"));
        QTRY_COMPARE(findIn(page, "historyTabs")->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(findIn(page, "historyFundRow2"));
        const QStringList approved = textsUnder(findIn(page, "historyFundRow1"));
        QVERIFY2(approved.contains("Rs. 15,000.00") && approved.contains("REF: ComBank online 8841")
                     && approved.contains(QStringLiteral("Balance: Rs. 1,250.00 \u2192 Rs. 16,250.00")),
                 qPrintable(approved.join('|')));
        const QStringList rejected = textsUnder(findIn(page, "historyFundRow2"));
        // An empty reference falls back to the entry's id: 311 shows "REF: #311".
        QVERIFY2(rejected.contains("REF: #311") && rejected.contains("REJECTED"), qPrintable(rejected.join('|')));
        // Without balances, the balance line is hidden.
        QVERIFY(!findIn(findIn(page, "historyFundRow2"), "fundBalance")->isVisible());
        QTest::qWait(700); // the swipe settles
        shoot("history-funds");

        // A swipe to the right brings the recharges back.
        QQuickItem *tabs = findIn(page, "historyTabs");
        // The press starts a third of the width left of the centre, moves 260 px right in 10 px
        // steps, 10 ms apart, then releases. That drag is expected to bring the first tab back.
        const QPoint start = AppWindow::centreOf(tabs) - QPoint(tabs->width() / 3, 0);
        QTest::mousePress(app->window(), Qt::LeftButton, {}, start);
        for (int dx = 10; dx <= 260; dx += 10)
            QTest::mouseMove(app->window(), start + QPoint(dx, 0), 10);
        QTest::mouseRelease(app->window(), Qt::LeftButton, {}, start + QPoint(260, 0));
        QTRY_COMPARE(page->property("historyState").value<HistoryScreenState *>()->currentTab(), 0);
    }

    // FROM DATE through the picker: the accent in both themes, days outside the range
    // disabled; OK fills the field, CANCEL leaves it.
    void datePicker()
    {
        QQuickItem *page = openHistory();
        QVERIFY(page);
        // Tapping the from-date box opens the date picker dialog.
        app->tap(findIn(page, "historyFromDateBox"));
        QTRY_COMPARE(Root::dialogs().topComponent(), QStringLiteral("DatePickerDialog"));
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = app->find("datePickerDay1")) != nullptr);
        QVERIFY(AppWindow::waitForFrame(app->window()));
        app->tap(first);
        // Choosing the first day puts it at the end of the header text.
        QTRY_VERIFY(app->find("datePickerHeader")->property("text").toString().endsWith(" 1"));
        QTest::qWait(200);
        shoot("history-date-picker");
        // The chosen day's circle is the accent whatever the theme.
        QCoro::waitFor(theme->toggleTheme());
        Theme::instance()->setDark(true);
        // Drawn once the restyle has reached the picker: on a loaded machine, some frames on.
        const auto chosenDay = [&] {
            QQuickItem *day = app->find("datePickerDay1");
            const QPointF centre = day->mapToScene(QPointF(day->width() / 2 - 9, day->height() / 2));
            return app->window()->grabWindow().pixelColor(centre.toPoint()).rgb();
        };
        // QTRY keeps re-grabbing the window until the sampled pixel turns the accent colour.
        QTRY_COMPARE(chosenDay(), QColor("#FF6B35").rgb());
        QCoro::waitFor(theme->toggleTheme());
        Theme::instance()->setDark(false);

        // The month's title opens the years of the range; a year shows that year's month.
        app->tap(app->find("datePickerTitle"));
        QQuickItem *year = nullptr;
        // The years list must include the entry named here.
        QTRY_VERIFY((year = app->find("datePickerYear2025")) != nullptr);
        QVERIFY(AppWindow::waitForFrame(app->window()));
        shoot("history-date-picker-years");
        app->tap(year);
        QTRY_VERIFY(app->find("datePickerDay1") && app->find("datePickerDay1")->isVisible());
        QVERIFY(textsUnder(app->find("datePickerTitle")).join(' ').endsWith("2025"));
        // Back to this month: the chosen day is still the first.
        app->tap(app->find("datePickerTitle"));
        QQuickItem *thisYear = nullptr;
        // The name of this year's entry is built from the current year, so the test follows the
        // clock.
        const QString thisYearName = "datePickerYear" + QString::number(QDate::currentDate().year());
        QTRY_VERIFY((thisYear = app->find(qPrintable(thisYearName))) != nullptr);
        QVERIFY(AppWindow::waitForFrame(app->window()));
        app->tap(thisYear);
        QTRY_VERIFY(app->find("datePickerDay1") && app->find("datePickerDay1")->isVisible());

        app->tap(app->find("datePickerOk"));
        QTRY_COMPARE(Root::dialogs().count(), 0);
        const QDate today = QDate::currentDate();
        // OK fills the field with the chosen first day of the current month in "dd MMM yyyy" form,
        // so day 1 shows as "01".
        const QString expected = QDate(today.year(), today.month(), 1).toString("dd MMM yyyy");
        QTRY_COMPARE(findIn(page, "historyFromDateText")->property("text").toString(), expected);

        app->tap(findIn(page, "historyToDateBox"));
        QTRY_VERIFY(app->find("datePickerCancel"));
        QVERIFY(AppWindow::waitForFrame(app->window()));
        app->tap(app->find("datePickerCancel"));
        QTRY_COMPARE(Root::dialogs().count(), 0);
        // Cancel leaves the placeholder text.
        QCOMPARE(findIn(page, "historyToDateText")->property("text").toString(), QStringLiteral("Select Date"));
        QTest::qWait(200);
        shoot("history-filter");
    }

    // Typing filters the rows; a row opens its detail, which a tap outside closes.
    void searchAndDetail()
    {
        QQuickItem *page = openHistory();
        QVERIFY(page);
        QTRY_VERIFY(findIn(page, "historyRechargeRow4"));
        QQuickItem *field = findIn(page, "historySearchField");
        app->tap(field);
        // QByteArray's iteration stops before its terminator, so exactly three keys are sent.
        for (char c : QByteArray("TVX"))
            QTest::keyClick(app->window(), c);
        // Only the two recharges with references match, so row 2 goes. Row 1 is now the last
        // recharge, whose number row 1 shows.
        QTRY_VERIFY(!findIn(page, "historyRechargeRow2"));
        QVERIFY(textsUnder(findIn(page, "historyRechargeRow1")).contains("0701239876"));
        QTest::keyClick(app->window(), '9');
        // With '9' added, no reference or number matches, and the empty text shows.
        QTRY_VERIFY(findIn(page, "historyRechargesEmpty")->isVisible());
        QCOMPARE(findIn(page, "historyRechargesEmpty")->property("text").toString(), QStringLiteral("No results found"));
        // Backspace restores the two matches.
        QTest::keyClick(app->window(), Qt::Key_Backspace);
        QTRY_VERIFY(findIn(page, "historyRechargeRow1"));
        QVERIFY(AppWindow::waitForFrame(app->window()));

        app->tap(findIn(page, "historyRechargeRow1"));
        QTRY_COMPARE(Root::dialogs().topComponent(), QStringLiteral("RechargeDetailDialog"));
        QTRY_VERIFY(app->find("detailRow0"));
        QVERIFY(textsUnder(app->find("detailRow0")).contains("0701239876"));
        QVERIFY(AppWindow::waitForFrame(app->window()));
        // Unlike the fund confirm dialog, this dialog closes on a tap outside it.
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_COMPARE(Root::dialogs().count(), 0);
    }

    // Nothing from the server: the two empty texts.
    void emptyTabs()
    {
        // Set before the page opens, so the history route serves empty lists to both tabs.
        recharges = Json::array();
        funds = Json::array();
        QQuickItem *page = openHistory();
        QVERIFY(page);
        QTRY_VERIFY(findIn(page, "historyRechargesEmpty") && findIn(page, "historyRechargesEmpty")->isVisible());
        QTest::qWait(200);
        shoot("history-empty");
        app->tap(findIn(page, "historyTab1"));
        // The fund tab has its own empty text.
        QTRY_VERIFY(findIn(page, "historyFundsEmpty")->isVisible());
        QCOMPARE(findIn(page, "historyFundsEmpty")->property("text").toString(), QStringLiteral("No fund requests found"));
    }
};

// Builds the GUI test application and runs each private slot as a test.
QTEST_MAIN(TestHistoryPages)
#include "tst_history_pages.moc"
