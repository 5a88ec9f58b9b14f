// The history page's state and the shared date picker's calendar, against the local back
// office with the sample agent: what the refreshes send, the filter on the device, the rows,
// the 4 s tick on page 3, and the picker's range and answers.
#include "screen_fixture.h"

#include "providers/shell_page.h"
#include "screens/history/history_screen.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "theme/status_table.h"
#include "widgets/date_picker.h"

namespace {
QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QStringList idsOf(const QVariantList &rows)
{
    QStringList ids;
    for (const QVariant &row : rows)
        ids << row.toMap().value("key").toString();
    return ids;
}
} // namespace

class TestHistoryScreen : public QObject, public PageHolders {
    Q_OBJECT

    ScreenFixture f;

    std::unique_ptr<HistoryScreenState> makeHistory()
    {
        auto history = ScreenState::make<HistoryScreenState>(context.get());
        history->start();
        return history;
    }

    // The history requests of one type ("recharge" or "fund"), bodies in order.
    QList<Json> bodies(const char *type) const
    {
        QList<Json> out;
        for (const ServerRequest &r : f.requestsTo("history")) {
            const Json body = r.json();
            if (stringAt(body, "type") == QLatin1String(type))
                out << body;
        }
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }

    void init() { QVERIFY(makePageHolders(f)); }

    void cleanup()
    {
        dropPageHolders(f);
    }

    // ---- the date picker ---------------------------------------------------------------

    // The day a picker starts on is always inside its range, whatever today is: a start
    // outside it used to bring the calendar down.
    void pickerStartsInsideItsRange_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        const QDate first = day("2020-01-01"), last = day("2030-01-01");
        QTest::newRow("today inside") << QDate() << first << last << day("2025-03-05") << day("2025-03-05");
        QTest::newRow("today after the last day") << QDate() << first << last << day("2031-06-15") << last;
        QTest::newRow("today before the first day") << QDate() << first << last << day("2019-12-31") << first;
        QTest::newRow("chosen day kept") << day("2024-02-29") << day("2023-01-01") << day("2025-03-05")
                                         << day("2025-03-05") << day("2024-02-29");
        QTest::newRow("chosen day after the last") << day("2025-04-01") << day("2023-01-01") << day("2025-03-05")
                                                   << day("2025-03-05") << day("2025-03-05");
        QTest::newRow("last before first") << QDate() << day("2025-01-10") << day("2025-01-01") << day("2025-06-01")
                                           << day("2025-01-10");
    }

    void pickerStartsInsideItsRange()
    {
        QFETCH(QDate, initial);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QCOMPARE(DatePickerState::clamp(initial, first, last, today), start);

        DatePickerState picker;
        picker.setToday(today);
        picker.setRange(initial, first, last);
        QCOMPARE(picker.selected(), start);
        QCOMPARE(picker.shownMonth(), QDate(start.year(), start.month(), 1));
        // The start day is a day of the grid the agent can tap.
        bool found = false;
        for (const QVariant &cell : picker.days()) {
            const QVariantMap c = cell.toMap();
            if (c.value("date").toString() == start.toString(Qt::ISODate)) {
                found = true;
                QVERIFY(c.value("enabled").toBool());
                QVERIFY(c.value("selected").toBool());
            }
        }
        QVERIFY(found);
    }

    // Months stop at the range's ends, days outside it are disabled and refused, weeks
    // start on Sunday.
    void pickerMonthsAndDays()
    {
        DatePickerState picker;
        picker.setToday(day("2023-02-10"));
        picker.setRange(day("2023-02-10"), day("2023-01-20"), day("2023-03-15"));
        QCOMPARE(picker.monthTitle(), QStringLiteral("February 2023"));
        QCOMPARE(picker.headerText(), QStringLiteral("Fri, Feb 10"));
        // 1 February 2023 is a Wednesday: three blanks, then the month, six weeks in all.
        const QVariantList cells = picker.days();
        QCOMPARE(cells.size(), 42);
        QCOMPARE(cells.at(2).toMap().value("day").toInt(), 0);
        QCOMPARE(cells.at(3).toMap().value("date").toString(), QStringLiteral("2023-02-01"));

        QVERIFY(picker.canGoBack());
        picker.previousMonth();
        QCOMPARE(picker.monthTitle(), QStringLiteral("January 2023"));
        QVERIFY(!picker.canGoBack());
        picker.previousMonth();
        QCOMPARE(picker.monthTitle(), QStringLiteral("January 2023"));
        const auto enabledOn = [&](const char *iso) {
            for (const QVariant &cell : picker.days())
                if (cell.toMap().value("date").toString() == QLatin1String(iso))
                    return cell.toMap().value("enabled").toBool();
            return false;
        };
        QVERIFY(!enabledOn("2023-01-19"));
        QVERIFY(enabledOn("2023-01-20"));
        QVERIFY(!picker.select("2023-01-19"));
        QCOMPARE(picker.selected(), day("2023-02-10"));

        picker.nextMonth();
        picker.nextMonth();
        QCOMPARE(picker.monthTitle(), QStringLiteral("March 2023"));
        QVERIFY(!picker.canGoForward());
        picker.nextMonth();
        QCOMPARE(picker.monthTitle(), QStringLiteral("March 2023"));
        QVERIFY(!picker.select("2023-03-16"));
        QVERIFY(picker.select("2023-03-15"));
        QCOMPARE(picker.selectedDateText(), QStringLiteral("2023-03-15"));

        // The year list keeps the month inside the range.
        picker.setRange(day("2023-03-15"), day("2020-06-10"), day("2030-01-01"));
        QCOMPARE(picker.years().size(), 11);
        picker.setChoosingYear(true);
        picker.showYear(2030);
        QVERIFY(!picker.choosingYear());
        QCOMPARE(picker.monthTitle(), QStringLiteral("January 2030"));
        picker.showYear(2020);
        QCOMPARE(picker.monthTitle(), QStringLiteral("June 2020"));
        QCOMPARE(picker.selected(), day("2023-03-15"));
    }

    // Through the dialog host: the dialog opens on the clamped day; only a day of the range
    // comes back, anything else (cancel, tap outside, back) is nothing.
    void pickerAnswers()
    {
        const QDate first = day("2020-01-01"), last = day("2030-01-01");
        auto task = DatePickerState::pick(&Root::dialogs(), day("2031-06-15"), first, last);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("initialDate").toString(), QStringLiteral("2030-01-01"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("lastDate").toString(), QStringLiteral("2030-01-01"));
        ScreenFixture::answerTopDialog(QStringLiteral("2025-03-05"));
        QCOMPARE(QCoro::waitFor(std::move(task)).value_or(QDate()), day("2025-03-05"));

        auto dismissed = DatePickerState::pick(&Root::dialogs(), QDate(), first, last);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        Root::dialogs().tapOutside(Root::dialogs().topDialogId());
        QVERIFY(!QCoro::waitFor(std::move(dismissed)));

        QVERIFY(!DatePickerState::answerDay(QVariant(), first, last));
        QVERIFY(!DatePickerState::answerDay(QStringLiteral("2031-01-01"), first, last));
        QVERIFY(!DatePickerState::answerDay(QStringLiteral("5 March"), first, last));
        QVERIFY(!DatePickerState::answerDay(20250305, first, last));
        QCOMPARE(DatePickerState::answerDay(QStringLiteral("2020-01-01"), first, last).value_or(QDate()), first);
    }

    // ---- the history page ----------------------------------------------------------------

    // The search button sends both lists with the dates as "yyyy-MM-dd" or null and the
    // search trimmed, always a text; picking a day sends nothing by itself.
    void refreshSendsTheFilter_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentSearch");
        QTest::newRow("nothing chosen") << "" << "" << "" << "";
        QTest::newRow("only from") << "2025-03-05" << "" << "" << "";
        QTest::newRow("from after to, sent as they are") << "2025-03-31" << "2025-03-01" << "" << "";
        QTest::newRow("search trimmed") << "" << "2025-03-31" << "  0771 " << "0771";
        QTest::newRow("blank search is an empty text") << "" << "" << "   " << "";
    }

    void refreshSendsTheFilter()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, typed);
        QFETCH(QString, sentSearch);
        auto history = makeHistory();
        if (!from.isEmpty())
            ScreenFixture::pickDay(*history, true, from);
        if (!to.isEmpty())
            ScreenFixture::pickDay(*history, false, to);
        history->setSearchText(typed);
        QTest::qWait(50);
        QCOMPARE(f.requestsTo("history").size(), 0);

        history->search();
        QTRY_COMPARE(f.requestsTo("history").size(), 2);
        QVERIFY(loadingSeen);
        for (const char *type : {"recharge", "fund"}) {
            const QList<Json> sent = bodies(type);
            QCOMPARE(sent.size(), 1);
            const Json &body = sent.first();
            const auto date = [&](const char *key, const QString &expected) {
                return expected.isEmpty() ? body.at(key).is_null() : stringAt(body, key) == expected;
            };
            QVERIFY2(date("from_date", from), body.dump().c_str());
            QVERIFY2(date("to_date", to), body.dump().c_str());
            QVERIFY2(body.at("search").is_string(), body.dump().c_str());
            QCOMPARE(stringAt(body, "search"), sentSearch);
        }
        QCOMPARE(history->fromDateText(), from.isEmpty() ? QString() : QDate::fromString(from, Qt::ISODate).toString("dd MMM yyyy"));
    }

    // The first load after the first frame raises the loading flag; the 4 s tick acts only
    // while page 3 is current, silently, and stops with the page.
    void tickActsOnlyOnPageThree()
    {
        context->setRefreshIntervals({.history = std::chrono::milliseconds(40)});
        appData->setTabIndex(ShellPage::Home);
        auto history = makeHistory();
        QTest::qWait(250);
        QCOMPARE(f.requestsTo("history").size(), 0);

        history->firstFrameShown();
        QTRY_COMPARE(f.requestsTo("history").size(), 2);
        QVERIFY(loadingSeen);
        QTRY_VERIFY(!appData->isLoading());

        loadingSeen = false;
        appData->setTabIndex(ShellPage::History);
        QTRY_VERIFY(bodies("recharge").size() >= 3 && bodies("fund").size() >= 3);
        QVERIFY(!loadingSeen);

        for (int page : {int(ShellPage::AddFunds), int(ShellPage::Home)}) {
            appData->setTabIndex(page);
            QVERIFY(f.waitForQuiet()); // ticks already sent
            const qsizetype sent = f.requestsTo("history").size();
            QTest::qWait(250);
            QCOMPARE(f.requestsTo("history").size(), sent);
        }

        appData->setTabIndex(ShellPage::History);
        QTest::qWait(100);
        history.reset();
        QVERIFY(f.waitForQuiet());
        const qsizetype sent = f.requestsTo("history").size();
        QTest::qWait(250);
        QCOMPARE(f.requestsTo("history").size(), sent);
    }

    // Every keystroke filters the shown lists on the whole text lower-cased, blanks kept.
    void deviceFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("recharges");
        QTest::addColumn<QStringList>("funds");
        QTest::newRow("empty lets all pass") << "" << QStringList{"4120", "88", "77"} << QStringList{"12", "300", "45"};
        QTest::newRow("reference, any case") << "abc" << QStringList{"4120"} << QStringList{"12"};
        QTest::newRow("typed in upper case") << "TVX" << QStringList{"77"} << QStringList{};
        QTest::newRow("id digits") << "12" << QStringList{"4120"} << QStringList{"12"};
        QTest::newRow("fund id") << "45" << QStringList{} << QStringList{"45"};
        QTest::newRow("number") << "0779" << QStringList{"4120"} << QStringList{"12", "300", "45"};
        QTest::newRow("trailing blank kept") << "abc " << QStringList{} << QStringList{};
        QTest::newRow("blank inside a reference") << "paid a" << QStringList{} << QStringList{"12"};
    }

    void deviceFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, recharges);
        QFETCH(QStringList, funds);
        const QList<RechargeModel> recs{
            RechargeModel{.id = 4120, .phoneNo = "0779876543", .referenceNumber = QString("ABC123")},
            RechargeModel{.id = 88, .phoneNo = "0765554443"},
            RechargeModel{.id = 77, .phoneNo = "0701119993", .referenceNumber = QString("TVX77")}};
        const QList<FundRequestModel> fds{
            FundRequestModel{.id = 12, .phoneNo = "0779876543", .referenceMessage = QString("Paid abc")},
            FundRequestModel{.id = 300, .phoneNo = "0779876543"},
            FundRequestModel{.id = 45, .phoneNo = "0779876543", .referenceMessage = QString("")}};
        // The query is what the search field's text becomes on the device.
        const QString query = typed.toLower();
        QStringList passed;
        for (const RechargeModel &r : recs)
            if (HistoryScreenState::passes(r, query))
                passed << QString::number(r.id);
        QCOMPARE(passed, recharges);
        passed.clear();
        for (const FundRequestModel &fr : fds)
            if (HistoryScreenState::passes(fr, query))
                passed << QString::number(fr.id);
        QCOMPARE(passed, funds);
    }

    // The sample agent's lists on the page: grouped amounts, balances, references, local
    // times; a search that matches nothing shows the spinner while loading, then the empty
    // text; the filter follows the typed text without asking the server.
    void rowsAndStates()
    {
        ZoneGuard zone("Asia/Colombo");
        auto history = makeHistory();
        history->firstFrameShown();
        QTRY_VERIFY(history->rechargeRows()->count() > 5 && history->fundRows()->count() >= 3);
        QCOMPARE(history->rechargeMode(), QStringLiteral("list"));

        QVariantMap slt, rejected, approved;
        for (const QVariant &row : history->rechargeRows()->rows())
            if (row.toMap().value("phone") == QLatin1String("0112698450"))
                slt = row.toMap();
        QCOMPARE(slt.value("amount").toString(), QStringLiteral("Rs. 2,450.00"));
        QVERIFY(slt.value("balance").toString().startsWith("Balance: Rs. "));
        for (const QVariant &row : history->fundRows()->rows()) {
            const QVariantMap m = row.toMap();
            // A rejected request without a reference of its own.
            if (m.value("status") == QLatin1String("rejected") && m.value("ref").toString().startsWith("REF: #"))
                rejected = m;
            if (m.value("status") == QLatin1String("approved") && m.value("amount") == QLatin1String("Rs. 25,000.00"))
                approved = m;
        }
        QVERIFY(!rejected.isEmpty());
        QCOMPARE(rejected.value("ref").toString(), "REF: #" + rejected.value("key").toString());
        QCOMPARE(rejected.value("balance").toString(), QString());
        QCOMPARE(approved.value("ref").toString(), QStringLiteral("REF: BOC ref 55120"));
        QVERIFY(approved.value("balance").toString().contains(QStringLiteral(" \u2192 Rs. ")));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d [AP]M$").match(approved.value("time").toString()).hasMatch());

        // The waiting and started samples: an orange pill and the pulsing badge.
        QStringList kinds;
        for (const QVariant &row : history->rechargeRows()->rows()) {
            const StatusLook look = StatusTable::of(row.toMap().value("status").toString());
            kinds << look.label + (look.pulsing ? "/animated" : "/static");
        }
        QVERIFY2(kinds.contains("PENDING/static") && kinds.contains("STARTED/animated") && kinds.contains("FAILED/static"),
                 qPrintable(kinds.join(' ')));

        const qsizetype sent = f.requestsTo("history").size();
        history->setSearchText("TVX");
        // Only the finished jobs carry a reference ("TVX" and the job id).
        const QStringList found = idsOf(history->rechargeRows()->rows());
        QVERIFY(!found.isEmpty());
        QVERIFY(found.size() < appData->rechargeHistory().size());
        history->setSearchText("TVX ");
        QCOMPARE(history->rechargeRows()->count(), 0);
        QCOMPARE(history->rechargeMode(), QStringLiteral("empty"));
        QCOMPARE(f.requestsTo("history").size(), sent);

        history->setSearchText("no such thing");
        history->search();
        QCOMPARE(history->rechargeMode(), QStringLiteral("loading"));
        QCOMPARE(history->fundMode(), QStringLiteral("loading"));
        QTRY_COMPARE(history->rechargeMode(), QStringLiteral("empty"));
        QTRY_COMPARE(history->fundMode(), QStringLiteral("empty"));
        QVERIFY(appData->rechargeHistory().isEmpty());
    }

    // After a sign-in both tabs say "loading" until their own requests answer, also when
    // another request ends first and clears the shared loading flag; then "empty".
    void emptyOnlyOnceItsOwnRequestAnswered()
    {
        auto answer = std::make_shared<std::atomic_bool>(false);
        const ServerReply none = ServerReply::json(Json{{"success", true}, {"data", Json::array()}}).heldBy(answer);
        f.bo->server().enqueue(none); // the recharges
        f.bo->server().enqueue(none); // the fund requests
        auto history = makeHistory();
        QCOMPARE(history->rechargeMode(), QStringLiteral("loading"));
        history->firstFrameShown();
        QTRY_COMPARE(f.requestsTo("history").size(), 2);
        QCOMPARE(history->rechargeMode(), QStringLiteral("loading"));
        QCOMPARE(history->fundMode(), QStringLiteral("loading"));
        QVERIFY(QCoro::waitFor(appData->fetchBanks()).ok());
        QVERIFY(!appData->isLoading());
        QCOMPARE(history->rechargeMode(), QStringLiteral("loading"));
        QCOMPARE(history->fundMode(), QStringLiteral("loading"));
        *answer = true;
        QTRY_COMPARE(history->rechargeMode(), QStringLiteral("empty"));
        QTRY_COMPARE(history->fundMode(), QStringLiteral("empty"));
    }

    // The rows follow the history alone: a profile refresh, the shell's sync with the same
    // history, the target and the notices neither build nor tell a row.
    void otherChangesRebuildNoRows()
    {
        auto history = makeHistory();
        history->firstFrameShown();
        QTRY_VERIFY(history->rechargeRows()->count() > 5 && history->fundRows()->count() >= 3);
        RecordListModel *rows = history->rechargeRows();
        const qint64 built = rows->builtRows();
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy told(appData.get(), &AppDataProvider::rechargesChanged);

        AuthProvider *auth = TovixApp::authProvider();
        f.bo->agent(ScreenFixture::agentUser)->profile["balance_amount"] = "4321.00";
        QSignalSpy profile(auth, &AuthProvider::changed);
        QCoro::waitFor(auth->refreshProfile());
        QCOMPARE(profile.size(), 1);
        QVERIFY(QCoro::waitFor(appData->syncAll(true)).ok());
        QCoro::waitFor(appData->fetchTargetInfo());
        QCoro::waitFor(appData->fetchBanners());
        QCoro::waitFor(appData->fetchRechargeHistory(history->query(true)));

        QCOMPARE(told.size(), 0);
        QCOMPARE(rows->builtRows(), built);
        QCOMPARE(changed.size() + inserted.size() + removed.size() + reset.size(), 0);
        // The same history keeps the very list the rows were made from.
        QVERIFY(history->rechargeRows()->records().isSharedWith(appData->rechargeHistory()));
    }

    // Fund times are moved to local time here, unlike the detail dialog.
    void fundTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no zone is local") << QByteArray("America/New_York") << "2024-05-01T10:30:00.000" << "2024-05-01 10:30 AM";
        QTest::newRow("utc to Colombo") << QByteArray("Asia/Colombo") << "2024-05-01T10:30:00Z" << "2024-05-01 04:00 PM";
        QTest::newRow("utc to New York") << QByteArray("America/New_York") << "2024-05-01T10:30:00Z" << "2024-05-01 06:30 AM";
        QTest::newRow("offset") << QByteArray("Asia/Colombo") << "2024-05-01 23:10:00+00:00" << "2024-05-02 04:40 AM";
        QTest::newRow("a word") << QByteArray("Asia/Colombo") << "pending" << "pending";
        QTest::newRow("empty") << QByteArray("Asia/Colombo") << "" << "";
        QTest::newRow("unreadable") << QByteArray("Asia/Colombo") << "2024-13-01T10:30:00.5" << "2024-13-01 10:30:00";
    }

    void fundTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, stamp);
        QFETCH(QString, shown);
        ZoneGuard tz(zone);
        QCOMPARE(HistoryScreenState::formatDateTime(stamp), shown);
        const FundRequestModel fund{.id = 9, .amount = 1500, .createdTime = stamp};
        QCOMPARE(HistoryScreenState::fundRow(fund).value("time").toString(), shown);
        QCOMPARE(HistoryScreenState::fundRow(fund).value("amount").toString(), QStringLiteral("Rs. 1,500.00"));
    }

    // A row opens the detail dialog of the record shown there; a tap outside closes it. The
    // picker opens once however often the field is tapped, and a cancel keeps the day.
    void rowsOpenTheDetailAndPickerTapsAreOne()
    {
        auto history = makeHistory();
        history->firstFrameShown();
        QTRY_VERIFY(history->rechargeRows()->count() > 2);
        history->setSearchText(history->rechargeRows()->get(2).value("phone").toString());
        const QString phone = history->searchText();
        history->openRecharge(0);
        QVERIFY(ScreenFixture::waitForDialog("RechargeDetailDialog"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("recharge").value<RechargeModel>().phoneNo, phone);
        Root::dialogs().tapOutside(Root::dialogs().topDialogId());
        QVERIFY(!Root::dialogs().hasOpenDialog());
        history->openRecharge(99);
        QVERIFY(!Root::dialogs().hasOpenDialog());

        ScreenFixture::pickDay(*history, true, QStringLiteral("2025-03-05"));
        history->pickDate(true);
        history->pickDate(false);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        QCOMPARE(Root::dialogs().count(), 1);
        QCOMPARE(ScreenFixture::topDialogProperties().value("firstDate").toString(), QStringLiteral("2020-01-01"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("lastDate").toString(), QStringLiteral("2030-01-01"));
        Root::dialogs().dismissTop();
        QTRY_VERIFY(!Root::dialogs().hasOpenDialog());
        QCOMPARE(history->fromDateText(), QStringLiteral("05 Mar 2025"));
        QCOMPARE(history->toDateText(), QString());
        // Closed, the picker opens again.
        ScreenFixture::pickDay(*history, false, QStringLiteral("2025-02-01"));
        QCOMPARE(history->toDateText(), QStringLiteral("01 Feb 2025"));
    }
};

QTEST_MAIN(TestHistoryScreen)
#include "tst_history_screen.moc"
