// The money pages' states (earnings, commission scheme, statement) against the local back
// office with the sample agent: what the earnings page sends for a period or a range, the
// breakdown rows in local time, the scheme's pairing, chip filter and card texts, the
// statement's cards under a zone that is not UTC, and the statement's 4 s tick on page 7.
#include "screen_fixture.h"

#include "providers/shell_page.h"
#include "screens/earnings/commission_screen.h"
#include "screens/earnings/earnings_screen.h"
#include "screens/earnings/statement_screen.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "utils/number_text.h"

namespace {
// Parses with exceptions turned off, so a malformed test string returns a discarded value instead
// of throwing; every row here passes well-formed JSON.
Json parsed(const QString &text)
{
    return Json::parse(text.toStdString(), nullptr, false);
}

// One value of every row, from either kind of list model.
template <typename Model>
QStringList column(const Model *rows, const char *field)
{
    // Reads each row as a map. A row without the field contributes an empty string, so the list
    // always has one entry per row, in model order.
    QStringList values;
    for (const QVariant &row : rows->rows())
        values << row.toMap().value(QString::fromLatin1(field)).toString();
    return values;
}

// These are the ARGB colour names that the earnings and charge texts report. The scheme card's
// "color" and the statement card's "amountColor" are compared against them.
const QString green = QStringLiteral("#ff4caf50");
const QString red = QStringLiteral("#ffef5350");
} // namespace

// One object runs every slot below against a single ScreenFixture. init and cleanup build and drop
// the page holders around each test function and each data row.
class TestEarningsScreen : public QObject, public PageHolders {
    Q_OBJECT

    ScreenFixture f;

    // Every test gets its screen state already started and owned by the returned pointer. Letting
    // the pointer go out of scope, or calling reset(), ends the page;
    // statementTicksOnlyOnPageSeven relies on that.
    template <typename T>
    std::unique_ptr<T> make()
    {
        auto state = ScreenState::make<T>(context.get());
        state->start();
        return state;
    }

    // Returns the JSON bodies sent to the endpoint in the order the fixture recorded them. Tests
    // take first() for the initial fetch and last() for the one just triggered.
    QList<Json> bodies(const char *endpoint) const
    {
        QList<Json> out;
        for (const ServerRequest &r : f.requestsTo(QString::fromLatin1(endpoint)))
            out << r.json();
        return out;
    }

private slots:
    // Starts the fixture once for the whole case; if it does not start, every test function is
    // skipped.
    void initTestCase() { QVERIFY(f.start()); }

    // Builds fresh page holders before each function and each data row, so no selection, flag or
    // request count carries over.
    void init() { QVERIFY(makePageHolders(f)); }

    void cleanup()
    {
        // Drops the holders after each test so the next row starts from a fresh set.
        dropPageHolders(f);
    }

    // ---- earnings ----------------------------------------------------------------------

    // The period alone unless both days are chosen; then both days and no period. A pill
    // clears the days and fetches; picking a day fetches nothing.
    void earningsRequests_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("pill"); // -1: the search button
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("sentFrom");
        QTest::addColumn<QString>("sentTo");
        // An empty FROM/TO means that day is never picked. An empty expected period, FROM or TO
        // means that key must be null in the body.
        QTest::newRow("search, nothing chosen") << "" << "" << -1 << "month" << "" << "";
        QTest::newRow("only FROM: the pill's period") << "2025-03-01" << "" << -1 << "month" << "" << "";
        QTest::newRow("only TO: the pill's period") << "" << "2025-03-31" << -1 << "month" << "" << "";
        // Both days are picked and the search button is pressed. The body then carries the two ISO
        // days and a null period.
        QTest::newRow("both days, no period") << "2025-03-01" << "2025-03-31" << -1 << "" << "2025-03-01" << "2025-03-31";
        // The two days are not reordered or checked against each other: FROM 31 March and TO 1
        // March go out exactly as picked.
        QTest::newRow("FROM after TO, sent as chosen") << "2025-03-31" << "2025-03-01" << -1 << "" << "2025-03-31" << "2025-03-01";
        // Pill 0 is Today. Pressing it after picking both days sends "today" with null days and
        // clears both boxes.
        QTest::newRow("Today after a range") << "2025-03-01" << "2025-03-31" << 0 << "today" << "" << "";
        QTest::newRow("Lifetime") << "" << "" << 2 << "lifetime" << "" << "";
        QTest::newRow("Month again") << "" << "" << 1 << "month" << "" << "";
    }

    // The first fetch happens only on the first frame. Picking days then changes nothing on the
    // wire, and exactly one more request follows the search or pill.
    void earningsRequests()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, pill);
        QFETCH(QString, period);
        QFETCH(QString, sentFrom);
        QFETCH(QString, sentTo);
        auto earnings = make<EarningsScreenState>();
        // The 50 ms pause shows that start() alone sends no earnings request.
        QTest::qWait(50);
        QCOMPARE(f.requestsTo("earnings").size(), 0);

        // The first frame: this month.
        earnings->firstFrameShown();
        // The first frame fetches this month with both day keys null, and raises the shared
        // loading flag that loadingSeen records.
        QTRY_COMPARE(f.requestsTo("earnings").size(), 1);
        QVERIFY(loadingSeen);
        const Json first = bodies("earnings").first();
        QCOMPARE(stringAt(first, "period"), QStringLiteral("month"));
        QVERIFY(first.at("from_date").is_null() && first.at("to_date").is_null());
        // Waits for the first load to end before picking days, so its reply cannot be mistaken for
        // a second request.
        QTRY_VERIFY(!appData->isLoading());

        if (!from.isEmpty())
            ScreenFixture::pickDay(*earnings, true, from);
        if (!to.isEmpty())
            ScreenFixture::pickDay(*earnings, false, to);
        QTest::qWait(50);
        // Picking one or both days sends nothing and leaves the Month pill selected.
        QCOMPARE(f.requestsTo("earnings").size(), 1);
        QCOMPARE(earnings->selectedPeriod(), int(EarningsScreenState::Month));

        if (pill < 0)
            earnings->search();
        else
            earnings->selectPeriod(pill);
        QTRY_COMPARE(f.requestsTo("earnings").size(), 2);
        const Json body = bodies("earnings").last();
        // For example, the "both days" row expects period "" and from "2025-03-01": the body must
        // have a null "period" and the string "2025-03-01" under "from_date".
        const auto sent = [&](const char *key, const QString &expected) {
            return expected.isEmpty() ? body.at(key).is_null() : stringAt(body, key) == expected;
        };
        // On failure, QVERIFY2 prints the whole body so the wrong key can be seen.
        QVERIFY2(sent("period", period), body.dump().c_str());
        QVERIFY2(sent("from_date", sentFrom), body.dump().c_str());
        QVERIFY2(sent("to_date", sentTo), body.dump().c_str());
        // A pill always clears both date boxes, whatever was picked before it.
        if (pill >= 0) {
            QCOMPARE(earnings->selectedPeriod(), pill);
            QCOMPARE(earnings->fromDateText(), QString());
            QCOMPARE(earnings->toDateText(), QString());
        } else if (!from.isEmpty()) {
            // After a search the box keeps the picked day, formatted in US English as "dd MMM
            // yyyy". For example, 2025-03-01 becomes "01 Mar 2025".
            QCOMPARE(earnings->fromDateText(), QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::fromString(from, Qt::ISODate), "dd MMM yyyy"));
        }
    }

    // The picker offers 1 January 2023 to today and starts on the box's day, today when none;
    // a cancel keeps the day; taps while it is open open nothing more.
    void earningsPicker()
    {
        auto earnings = make<EarningsScreenState>();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // true opens the FROM box's picker. With no day chosen yet, it starts on today.
        earnings->pickDate(true);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("firstDate").toString(), QStringLiteral("2023-01-01"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("lastDate").toString(), today);
        QCOMPARE(ScreenFixture::topDialogProperties().value("initialDate").toString(), today);
        // A tap on the TO box while the FROM picker is open leaves exactly one dialog.
        earnings->pickDate(false);
        QCOMPARE(Root::dialogs().count(), 1);
        // Answers with a leap day. The FROM box then shows it as "29 Feb 2024".
        ScreenFixture::answerTopDialog(QStringLiteral("2024-02-29"));
        QTRY_VERIFY(!Root::dialogs().hasOpenDialog());
        QCOMPARE(earnings->fromDateText(), QStringLiteral("29 Feb 2024"));

        // A day after today is not a day of the range: nothing is kept.
        earnings->pickDate(false);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("initialDate").toString(), today);
        // Answers with tomorrow, which is past the picker's lastDate. The TO box stays empty.
        ScreenFixture::answerTopDialog(QDate::currentDate().addDays(1).toString(Qt::ISODate));
        QTRY_VERIFY(!Root::dialogs().hasOpenDialog());
        QCOMPARE(earnings->toDateText(), QString());

        // Reopening FROM starts on the kept day, not on today.
        earnings->pickDate(true);
        QVERIFY(ScreenFixture::waitForDialog("DatePickerDialog"));
        QCOMPARE(ScreenFixture::topDialogProperties().value("initialDate").toString(), QStringLiteral("2024-02-29"));
        // Dismissing is a cancel: the dialog closes and the FROM text is unchanged.
        Root::dialogs().dismissTop();
        QTRY_VERIFY(!Root::dialogs().hasOpenDialog());
        QCOMPARE(earnings->fromDateText(), QStringLiteral("29 Feb 2024"));
        // No earnings request at all, because firstFrameShown is never called here and picking
        // never fetches.
        QCOMPARE(f.requestsTo("earnings").size(), 0);
    }

    // One breakdown row from the server's object: fallbacks for missing texts, 0 for amounts
    // that do not read, the time in local time or "--:--".
    void earningsRows_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("transaction");
        QTest::addColumn<QStringList>("shown"); // phone, amount, provider, profit, time
        // 09:37 UTC in Colombo (UTC+05:30) is 15:07, shown on a 12-hour clock as "03:07 PM". The
        // amount strings are read as numbers and grouped: "1500.00" becomes "Rs. 1,500.00".
        QTest::newRow("full row, UTC to Colombo")
            << QByteArray("Asia/Colombo")
            << R"({"id": 9, "phone_number": "0771234567", "recharge_amount": "1500.00", "provider_name": "Dialog",
                 "profit": "45.00", "created_at": "2025-03-05T09:37:00Z"})"
            << QStringList{"0771234567", "Amt: Rs. 1,500.00", "Dialog", "+ Rs. 45.00", "05 Mar | 03:07 PM"};
        // A time without an offset is taken as local time and shown as it stands. Bare numbers are
        // formatted with two decimals: 250 becomes "Rs. 250.00".
        QTest::newRow("no zone is local time")
            << QByteArray("America/New_York")
            << R"({"phone_number": "0771234567", "recharge_amount": 250, "provider_name": "Hutch", "profit": 10,
                 "created_at": "2025-03-05 15:07:00"})"
            << QStringList{"0771234567", "Amt: Rs. 250.00", "Hutch", "+ Rs. 10.00", "05 Mar | 03:07 PM"};
        // 22:15 at +05:30 is 16:45 UTC, which is 11:45 in New York in early March (UTC-5). With no
        // phone, provider or amount, the fallbacks "Unknown", "Provider" and 0 are used. The
        // profit is grouped and rounded to "1,234,567.89".
        QTest::newRow("offset to New York")
            << QByteArray("America/New_York")
            << R"({"created_at": "2025-03-05T22:15:00+05:30", "profit": 1234567.891})"
            << QStringList{"Unknown", "Amt: Rs. 0.00", "Provider", "+ Rs. 1,234,567.89", "05 Mar | 11:45 AM"};
        // A null phone falls back like a missing one. "abc" and the comma-grouped "1,500" both
        // read as 0, and "yesterday" cannot be parsed, so the time shows "--:--".
        QTest::newRow("profit that does not read")
            << QByteArray("Asia/Colombo")
            << R"({"phone_number": null, "profit": "abc", "recharge_amount": "1,500", "created_at": "yesterday"})"
            << QStringList{"Unknown", "Amt: Rs. 0.00", "Provider", "+ Rs. 0.00", "--:--"};
        QTest::newRow("no time")
            << QByteArray("Asia/Colombo") << R"({"phone_number": "0112698450", "provider_name": "SLT"})"
            << QStringList{"0112698450", "Amt: Rs. 0.00", "SLT", "+ Rs. 0.00", "--:--"};
    }

    void earningsRows()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, transaction);
        QFETCH(QStringList, shown);
        // The row's zone is set through ZoneGuard before the model is built, so the local-time
        // conversion uses it.
        ZoneGuard tz(zone);
        // Even sparse objects must yield a model; the checks are on the row texts only.
        const auto earning = EarningModel::fromJson(parsed(transaction));
        QVERIFY(earning);
        // row() is static, so formatting is tested without a server or page.
        const QVariantMap row = EarningsScreenState::row(*earning);
        QCOMPARE((QStringList{row.value("phone").toString(), row.value("amount").toString(), row.value("provider").toString(),
                              row.value("profit").toString(), row.value("time").toString()}),
                 shown);
    }

    // The sample agent's lifetime: one row per successful recharge, the total, the spinner
    // only while nothing is shown, the empty text once a period has nothing.
    void earningsFromTheBackOffice()
    {
        auto earnings = make<EarningsScreenState>();
        // Choosing a pill fetches without any first frame, and the page shows the spinner at once
        // because nothing is listed yet.
        earnings->selectPeriod(EarningsScreenState::Lifetime);
        QCOMPARE(earnings->mode(), QStringLiteral("loading"));
        QVERIFY(earnings->loading());
        QTRY_VERIFY(earnings->rows()->count() > 5);
        QCOMPARE(earnings->mode(), QStringLiteral("list"));
        QVERIFY(!earnings->loading());
        QVERIFY(appData->totalEarnings() > 0);
        // The page's total text is the shared total formatted by NumberText::rupees, so the page
        // and the shared data cannot disagree.
        QCOMPARE(earnings->totalText(), NumberText::rupees(appData->totalEarnings()));
        QVERIFY(column(earnings->rows(), "phone").contains("0112698450"));
        QVERIFY(!column(earnings->rows(), "phone").contains("0761230000")); // refused by the operator
        // Matches a row time such as "05 Mar | 03:07 PM".
        const QRegularExpression time("^\\d\\d [A-Z][a-z]{2} \\| \\d\\d:\\d\\d [AP]M$");
        for (const QString &t : column(earnings->rows(), "time"))
            QVERIFY2(time.match(t).hasMatch(), qPrintable(t));

        // A range before any recharge: the rows stay while it loads, then the empty text.
        ScreenFixture::pickDay(*earnings, true, QStringLiteral("2023-01-01"));
        ScreenFixture::pickDay(*earnings, false, QStringLiteral("2023-01-31"));
        earnings->search();
        // While the range loads, the mode stays "list" with the old rows kept. It turns "empty"
        // only after the reply clears them, and the total falls to "Rs. 0.00".
        QCOMPARE(earnings->mode(), QStringLiteral("list"));
        QTRY_COMPARE(earnings->rows()->count(), 0);
        QTRY_COMPARE(earnings->mode(), QStringLiteral("empty"));
        QCOMPARE(earnings->totalText(), QStringLiteral("Rs. 0.00"));
    }

    // ---- commission scheme -------------------------------------------------------------

    // Each rate with the first operator of its code in any case; "ALL" takes every rate,
    // the other chips the operator's category (DTH also "TV"), "Other" without an operator.
    void schemeFilter_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("categories");
        // ALL keeps every rate in input order. "abc" pairs with the first ABC, so it shows Prepaid
        // Mobile rather than Utility Bills. The unknown code XYZ and the empty code have no
        // operator and show "PROVIDER". Categories appear upper-cased.
        QTest::newRow("ALL, unknown operator too")
            << "ALL" << QStringList{"Lower Code", "Unknown Op", "Sat", "Dish", "TV Pay", "Power", "Empty Code"}
            << QStringList{"PREPAID MOBILE", "PROVIDER", "SATELLITE TV", "DTH", "TV PAYMENTS", "UTILITY BILLS", "PROVIDER"};
        // "abc" finds "ABC" regardless of case. MOB has an operator but no rate, so it yields no
        // card.
        QTest::newRow("PREPAID: code matched in upper case, unknown left out")
            << "PREPAID" << QStringList{"Lower Code"} << QStringList{"PREPAID MOBILE"};
        // No operator here has a postpaid category, so the chip shows nothing.
        QTest::newRow("POSTPAID: nothing") << "POSTPAID" << QStringList{} << QStringList{};
        // "Satellite TV" and "TV Payments" both contain TV, and "DSH" is a DTH operator. "sat"
        // pairs with "SAT" regardless of case.
        QTest::newRow("DTH: DTH or TV anywhere") << "DTH" << QStringList{"Sat", "Dish", "TV Pay"}
                                                  << QStringList{"SATELLITE TV", "DTH", "TV PAYMENTS"};
        // Only CEB counts. The second "abc" is Utility Bills, but the rate was paired with the
        // first ABC.
        QTest::newRow("UTILITY") << "UTILITY" << QStringList{"Power"} << QStringList{"UTILITY BILLS"};
    }

    void schemeFilter()
    {
        QFETCH(QString, chip);
        QFETCH(QStringList, names);
        QFETCH(QStringList, categories);
        const QList<ServiceProvider> providers{
            ServiceProvider{.code = "ABC", .category = "Prepaid Mobile"},
            ServiceProvider{.code = "abc", .category = "Utility Bills"}, // a second ABC: the first wins
            ServiceProvider{.code = "SAT", .category = "Satellite TV"},
            ServiceProvider{.code = "DSH", .category = "DTH"},
            ServiceProvider{.code = "TVP", .category = "TV Payments"},
            ServiceProvider{.code = "CEB", .category = "Utility Bills"},
            ServiceProvider{.code = "MOB", .category = "Prepaid Mobile"}};
        const QList<CommissionModel> commissions{
            {.operatorName = "Lower Code", .operatorCode = "abc"}, {.operatorName = "Unknown Op", .operatorCode = "XYZ"},
            {.operatorName = "Sat", .operatorCode = "sat"},        {.operatorName = "Dish", .operatorCode = "DSH"},
            {.operatorName = "TV Pay", .operatorCode = "TVP"},     {.operatorName = "Power", .operatorCode = "CEB"},
            {.operatorName = "Empty Code", .operatorCode = ""}};
        QStringList shownNames, shownCategories;
        // getFilteredCommissions pairs each rate with its operator, or none, and applies the chip.
        // buildCommissionCard turns each pair into the card's texts. false selects the light
        // theme.
        for (const CommissionEntry &entry : CommissionScreenState::getFilteredCommissions(commissions, providers, chip)) {
            const QVariantMap card = CommissionScreenState::buildCommissionCard(entry, false);
            shownNames << card.value("name").toString();
            shownCategories << card.value("category").toString();
        }
        QCOMPARE(shownNames, names);
        QCOMPARE(shownCategories, categories);
    }

    // EARNINGS or EXTRA CHARGE and percent or rupees, two independent substring tests; the
    // value in its shortest form with ".0" on whole values, never rounded or grouped.
    void schemeCardText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("text");
        // A whole value keeps one decimal: 10 becomes "10.0%".
        QTest::newRow("percentage, whole") << "percentage" << 10.0 << "EARNINGS" << green << "10.0%";
        QTest::newRow("percentage, one decimal") << "percentage" << 1.5 << "EARNINGS" << green << "1.5%";
        QTest::newRow("percentage, two decimals") << "percentage" << 0.75 << "EARNINGS" << green << "0.75%";
        // A kind without "percent" is shown in rupees. A kind without "charge" is labelled
        // EARNINGS in green.
        QTest::newRow("fixed") << "fixed" << 10.0 << "EARNINGS" << green << "Rs. 10.0";
        // "Fixed Charge" contains "charge", so it is labelled EXTRA CHARGE in red. It has no
        // "percent", so it is shown in rupees.
        QTest::newRow("Fixed Charge") << "Fixed Charge" << 5.0 << "EXTRA CHARGE" << red << "Rs. 5.0";
        // "percentage_charge" passes both tests: it is a red EXTRA CHARGE and shown as a percent.
        QTest::newRow("percentage_charge") << "percentage_charge" << 2.5 << "EXTRA CHARGE" << red << "2.5%";
        // The substring tests ignore case, so "PERCENT" still shows a percent.
        QTest::newRow("upper case kind") << "PERCENT" << 3.0 << "EARNINGS" << green << "3.0%";
        // "flat" passes neither test. The full value is printed without thousands grouping and
        // without rounding to two places.
        QTest::newRow("no grouping, no rounding") << "flat" << 1234567.125 << "EARNINGS" << green << "Rs. 1234567.125";
        // 0.1 + 0.2 is the double 0.30000000000000004. The shortest round-trip form keeps every
        // digit rather than showing 0.3.
        QTest::newRow("shortest round trip") << "percentage" << 0.1 + 0.2 << "EARNINGS" << green << "0.30000000000000004%";
        QTest::newRow("zero") << "percentage" << 0.0 << "EARNINGS" << green << "0.0%";
    }

    void schemeCardText()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QFETCH(QString, text);
        // The rate is given with no operator paired, so only the kind and the value decide the
        // texts.
        const CommissionEntry entry{{.operatorName = "Op", .operatorCode = "OP", .rateKind = kind, .value = value}, std::nullopt};
        const QVariantMap card = CommissionScreenState::buildCommissionCard(entry, false);
        QCOMPARE(card.value("label").toString(), label);
        QCOMPARE(card.value("color").toString(), color);
        QCOMPARE(card.value("value").toString(), text);
    }

    // The logo follows the theme in force; no operator, no logo.
    void schemeLogos()
    {
        const ServiceProvider withLogos{.code = "DIA", .category = "Prepaid Mobile",
                                        .imageLink = QString("http://127.0.0.1:1/dia.png"),
                                        .imageLinkDark = QString("http://127.0.0.1:1/dia-dark.png")};
        // With an operator that has both links, false picks imageLink and true picks
        // imageLinkDark.
        const CommissionEntry known{{.operatorCode = "DIA"}, withLogos};
        QCOMPARE(CommissionScreenState::buildCommissionCard(known, false).value("logo").toString(), QStringLiteral("http://127.0.0.1:1/dia.png"));
        QCOMPARE(CommissionScreenState::buildCommissionCard(known, true).value("logo").toString(), QStringLiteral("http://127.0.0.1:1/dia-dark.png"));
        // An operator without links gives an empty logo even in the dark theme.
        const CommissionEntry bare{{.operatorCode = "DIA"}, ServiceProvider{.code = "DIA"}};
        QCOMPARE(CommissionScreenState::buildCommissionCard(bare, true).value("logo").toString(), QString());
        // A rate without an operator gives an empty logo.
        const CommissionEntry unknown{{.operatorCode = "ZZZ"}, std::nullopt};
        QCOMPARE(CommissionScreenState::buildCommissionCard(unknown, false).value("logo").toString(), QString());
    }

    // The sample agent's scheme over its catalogue: loaded after the first frame, chips that
    // fetch nothing, the empty text of a chip, and a pull that waits for the reply.
    void schemeFromTheBackOffice()
    {
        // Loads the catalogue into the shared data first so the scheme can pair its rates, then
        // clears the log so the request counts below cover only this page.
        QCoro::waitFor(appData->fetchProviders());
        f.bo->server().clearRequests();
        auto scheme = make<CommissionScreenState>();
        QCOMPARE(scheme->selectedCategory(), QStringLiteral("ALL"));
        QCOMPARE(scheme->mode(), QStringLiteral("loading"));
        // The page is still loading right after the first frame because the commissions reply has
        // not arrived yet.
        scheme->firstFrameShown();
        QCOMPARE(scheme->mode(), QStringLiteral("loading"));
        QTRY_VERIFY(scheme->rows()->count() > 5);
        QCOMPARE(f.requestsTo("commissions").size(), 1);
        QCOMPARE(scheme->mode(), QStringLiteral("list"));
        const QStringList names = column(scheme->rows(), "name");
        // "Quick Bill Pay" is the sample scheme's charge with no matching operator. It shows a
        // red-labelled "Rs. 5.0" and the "PROVIDER" category.
        const int extra = int(names.indexOf("Quick Bill Pay"));
        QVERIFY(extra >= 0);
        const QVariantMap charge = scheme->rows()->get(extra);
        QCOMPARE(charge.value("label").toString(), QStringLiteral("EXTRA CHARGE"));
        QCOMPARE(charge.value("value").toString(), QStringLiteral("Rs. 5.0"));
        QCOMPARE(charge.value("category").toString(), QStringLiteral("PROVIDER"));
        const QVariantMap mobitel = scheme->rows()->get(int(names.indexOf("Mobitel")));
        QCOMPARE(mobitel.value("value").toString(), QStringLiteral("3.5%"));
        QCOMPARE(mobitel.value("category").toString(), QStringLiteral("PREPAID MOBILE"));
        // The logo comes from the paired operator in the fetched catalogue, so it points at the
        // local back office.
        QVERIFY(mobitel.value("logo").toString().startsWith(f.bo->baseUrl()));

        // Chips filter the rates already loaded; the DTH cards keep the server's order.
        scheme->setSelectedCategory("DTH");
        QCOMPARE(column(scheme->rows(), "name"), (QStringList{"Dialog TV", "PEO TV"}));
        QCOMPARE(column(scheme->rows(), "value"), (QStringList{"Rs. 25.0", "Rs. 20.0"}));
        scheme->setSelectedCategory("POSTPAID");
        QCOMPARE(scheme->mode(), QStringLiteral("empty"));
        // The empty text names the chip that has nothing.
        QCOMPARE(scheme->emptyText(), QStringLiteral("No scheme data found for POSTPAID"));
        // An unknown chip name is ignored and the previous selection stays.
        scheme->setSelectedCategory("NOT A CHIP");
        QCOMPARE(scheme->selectedCategory(), QStringLiteral("POSTPAID"));
        QTest::qWait(50);
        // Three chip changes, and still only the one commissions request from the first frame.
        QCOMPARE(f.requestsTo("commissions").size(), 1);

        scheme->setSelectedCategory("ALL");
        // Reset so the check below shows whether the pull itself raises the shared loading flag.
        loadingSeen = false;
        scheme->refresh();
        QVERIFY(scheme->refreshing());
        scheme->refresh(); // one pull at a time
        QTRY_VERIFY(!scheme->refreshing());
        QVERIFY(loadingSeen);
        // The second refresh() was ignored while the first was in flight, so the total is two
        // requests: the first frame and one pull.
        QCOMPARE(f.requestsTo("commissions").size(), 2);
        QCOMPARE(scheme->mode(), QStringLiteral("list"));
    }

    // ---- statement -----------------------------------------------------------------------

    // A card from the server's line: the absolute amount, its colour by the balance's
    // direction only, the fallbacks, and the server's wall-clock time, never converted
    // (also in New York, and in the hour its clock skips).
    void statementCards_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("shown"); // type, amount, colour, description, time, ref, balance
        // The balance rises, so the amount is green. "1250" is read as a number. The trailing Z is
        // not applied in New York: 10:07 UTC stays "10:07 AM".
        QTest::newRow("balance up")
            << QByteArray("America/New_York")
            << R"({"amount": "1250", "balance_before": "1000", "balance_after": "2250", "type": "fund",
                 "reference": "FR-310", "description": "Fund request approved", "created_at": "2025-03-05T10:07:44.000000Z"})"
            << QStringList{"FUND", "Rs. 1,250.00", green, "Fund request approved", "2025-03-05 10:07 AM", "Ref: FR-310",
                           "Balance: Rs. 1,000.00 -> Rs. 2,250.00"};
        // The card shows the absolute amount, 250.50. It is red because the balance fell, not
        // because of the sign. The +05:30 offset is ignored and 22:15 shows as "10:15 PM".
        QTest::newRow("balance down, negative amount")
            << QByteArray("America/New_York")
            << R"({"amount": -250.5, "balance_before": 1500, "balance_after": 1249.5, "type": "recharge",
                 "reference": "JOB-88120", "description": "Dialog recharge", "created_at": "2025-03-05 22:15:00+05:30"})"
            << QStringList{"RECHARGE", "Rs. 250.50", red, "Dialog recharge", "2025-03-05 10:15 PM", "Ref: JOB-88120",
                           "Balance: Rs. 1,500.00 -> Rs. 1,249.50"};
        // A missing reference gives "Ref: " and a missing description "Balance Adjustment". An
        // unchanged balance counts as down.
        QTest::newRow("equal balances are red, the sign plays no part")
            << QByteArray("Asia/Colombo")
            << R"({"amount": 75, "balance_before": 1000, "balance_after": 1000, "type": "adjustment",
                 "created_at": "2025-03-05 09:00:00"})"
            << QStringList{"ADJUSTMENT", "Rs. 75.00", red, "Balance Adjustment", "2025-03-05 09:00 AM", "Ref: ",
                           "Balance: Rs. 1,000.00 -> Rs. 1,000.00"};
        // "-1,000" does not read and shows 0.00. With no type the card says "UNKNOWN". The
        // unreadable time is shown as "yesterday" rather than a formatted clock.
        QTest::newRow("no type, a time that does not read")
            << QByteArray("Asia/Colombo")
            << R"({"amount": "-1,000", "balance_before": "500", "balance_after": "400", "reference": "",
                 "created_at": "yesterday.5T"})"
            << QStringList{"UNKNOWN", "Rs. 0.00", red, "Balance Adjustment", "yesterday", "Ref: ",
                           "Balance: Rs. 500.00 -> Rs. 400.00"};
        // 02:30 on that day does not exist in New York. Since the time is never converted, it is
        // shown as written.
        QTest::newRow("the hour New York skips")
            << QByteArray("America/New_York")
            << R"({"amount": 10, "balance_before": 0, "balance_after": 10, "type": "refund", "created_at": "2025-03-09T02:30:00"})"
            << QStringList{"REFUND", "Rs. 10.00", green, "Balance Adjustment", "2025-03-09 02:30 AM", "Ref: ",
                           "Balance: Rs. 0.00 -> Rs. 10.00"};
        // An empty description stays empty rather than taking the fallback, and an empty time
        // shows nothing. A rise from 0 is green.
        QTest::newRow("empty time")
            << QByteArray("America/New_York")
            << R"({"amount": 1234567.891, "balance_before": 0, "balance_after": 1234567.891, "description": "", "created_at": ""})"
            << QStringList{"UNKNOWN", "Rs. 1,234,567.89", green, "", "", "Ref: ", "Balance: Rs. 0.00 -> Rs. 1,234,567.89"};
    }

    void statementCards()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, line);
        QFETCH(QStringList, shown);
        ZoneGuard tz(zone);
        const auto record = TransactionModel::fromJson(parsed(line));
        QVERIFY(record);
        const QVariantMap card = StatementScreenState::card(*record);
        QStringList texts;
        // The keys are read in the same order as the data rows' "shown" column.
        for (const char *key : {"type", "amount", "amountColor", "description", "time", "ref", "balance"})
            texts << card.value(QString::fromLatin1(key)).toString();
        QCOMPARE(texts, shown);
    }

    // The timer runs from the page's creation and asks only on page 7, silently; the first
    // frame's load raises the loading flag; the page's end stops it.
    void statementTicksOnlyOnPageSeven()
    {
        // A 40 ms interval lets each 250 ms wait span several ticks, so a running timer would show
        // up in the counts.
        context->setRefreshIntervals({.statement = std::chrono::milliseconds(40)});
        // The page is created on Home. Its timer runs there but sends nothing.
        appData->setTabIndex(ShellPage::Home);
        auto statement = make<StatementScreenState>();
        QTest::qWait(250);
        QCOMPARE(f.requestsTo("transactions").size(), 0);

        // Before the first frame: the timer is already running.
        appData->setTabIndex(ShellPage::Statement);
        QTRY_VERIFY(f.requestsTo("transactions").size() >= 2);
        QVERIFY(!loadingSeen);
        QTRY_VERIFY(statement->rows()->count() > 5);

        // Only the first frame's load is a visible one, and it sets loadingSeen.
        statement->firstFrameShown();
        QTRY_VERIFY(loadingSeen);
        QTRY_VERIFY(!appData->isLoading());

        for (int page : {int(ShellPage::Earnings), int(ShellPage::History), int(ShellPage::Home)}) {
            appData->setTabIndex(page);
            // Waits for ticks already in flight to land before taking the baseline, so a late
            // reply is not counted as a new tick.
            QVERIFY(f.waitForQuiet()); // ticks already sent
            const qsizetype sent = f.requestsTo("transactions").size();
            QTest::qWait(250);
            QCOMPARE(f.requestsTo("transactions").size(), sent);
        }

        // The page is back on Statement, so the timer is firing when the state is destroyed.
        appData->setTabIndex(ShellPage::Statement);
        QTest::qWait(100);
        statement.reset();
        // After destruction and the last replies, no further transactions request appears.
        QVERIFY(f.waitForQuiet());
        const qsizetype sent = f.requestsTo("transactions").size();
        QTest::qWait(250);
        QCOMPARE(f.requestsTo("transactions").size(), sent);
    }

    // The sample agent's statement: a fund line up, recharges down, the review that moved
    // nothing; a pull keeps the cards while it waits.
    void statementFromTheBackOffice()
    {
        auto statement = make<StatementScreenState>();
        QCOMPARE(statement->mode(), QStringLiteral("loading"));
        statement->firstFrameShown();
        QCOMPARE(statement->mode(), QStringLiteral("loading"));
        QTRY_VERIFY(statement->rows()->count() > 5);
        QCOMPARE(statement->mode(), QStringLiteral("list"));
        // Keeps the first row of each type, in the page's order.
        QMap<QString, QVariantMap> firstOfType;
        for (const QVariant &row : statement->rows()->rows())
            if (!firstOfType.contains(row.toMap().value("type").toString()))
                firstOfType.insert(row.toMap().value("type").toString(), row.toMap());
        QCOMPARE(firstOfType.value("FUND").value("amountColor").toString(), green);
        QCOMPARE(firstOfType.value("RECHARGE").value("amountColor").toString(), red);
        // The sample review line moved nothing: it has the fallback description, an empty
        // reference and the red of an unchanged balance.
        const QVariantMap review = firstOfType.value("ADJUSTMENT");
        QCOMPARE(review.value("description").toString(), QStringLiteral("Balance Adjustment"));
        QCOMPARE(review.value("ref").toString(), QStringLiteral("Ref: "));
        QCOMPARE(review.value("amountColor").toString(), red);
        // The statement time looks like "2025-03-05 10:07 AM", a format unlike the earnings rows.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d [AP]M$").match(review.value("time").toString()).hasMatch());

        const int count = statement->rows()->count();
        // A pull sets refreshing but keeps the mode at "list" and the current cards. Afterwards
        // there are exactly two requests: the first frame and the pull.
        statement->refresh();
        QVERIFY(statement->refreshing());
        QCOMPARE(statement->mode(), QStringLiteral("list"));
        QTRY_VERIFY(!statement->refreshing());
        QCOMPARE(statement->rows()->count(), count);
        QCOMPARE(f.requestsTo("transactions").size(), 2);
    }
};

// Generates main() and runs every private slot, repeating each data-driven one once per row.
QTEST_MAIN(TestEarningsScreen)
#include "tst_earnings_screen.moc"
