// The shared date picker's calendar: the range it starts in, its months and days, and the
// answers it gives through the dialog host.
#include "screen_fixture.h"

#include "widgets/date_picker.h"

namespace {
QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}
} // namespace

class TestHistoryScreen : public QObject {
    Q_OBJECT

    static void answerTop(const QVariant &answer)
    {
        DialogHost &host = DialogHost::instance();
        host.answer(host.topDialogId(), answer);
    }

    static QVariantMap topProperties()
    {
        DialogHost &host = DialogHost::instance();
        return host.data(host.index(host.count() - 1), DialogHost::PropertiesRole).toMap();
    }

private slots:
    void cleanup() { DialogHost::instance().dismissAll(); }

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
        auto task = DatePickerState::pick(&DialogHost::instance(), day("2031-06-15"), first, last);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        QCOMPARE(topProperties().value("initialDate").toString(), QStringLiteral("2030-01-01"));
        QCOMPARE(topProperties().value("lastDate").toString(), QStringLiteral("2030-01-01"));
        answerTop(QStringLiteral("2025-03-05"));
        QCOMPARE(QCoro::waitFor(std::move(task)).value_or(QDate()), day("2025-03-05"));

        auto dismissed = DatePickerState::pick(&DialogHost::instance(), QDate(), first, last);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        DialogHost::instance().tapOutside(DialogHost::instance().topDialogId());
        QVERIFY(!QCoro::waitFor(std::move(dismissed)));

        QVERIFY(!DatePickerState::answerDay(QVariant(), first, last));
        QVERIFY(!DatePickerState::answerDay(QStringLiteral("2031-01-01"), first, last));
        QVERIFY(!DatePickerState::answerDay(QStringLiteral("5 March"), first, last));
        QVERIFY(!DatePickerState::answerDay(20250305, first, last));
        QCOMPARE(DatePickerState::answerDay(QStringLiteral("2020-01-01"), first, last).value_or(QDate()), first);
    }
};

QTEST_MAIN(TestHistoryScreen)
#include "tst_history_screen.moc"
