// The money operations of the app data holder against a scripted back office: the exact
// requests, the loading flag and notifications on every way out, and how each reply fills
// (or leaves) its field.
#include "app_data_fixture.h"

#include <QLoggingCategory>

#include "services/storage_service.h"
#include "support/waits.h"

namespace {
// Builds one fund record with a fixed amount, method and creation time. Only the id and the status
// vary, so the history test can hold two records with id 7 that differ only in status.
Json fund(qint64 id, const char *status = "pending")
{
    return Json{{"id", id}, {"amount", 500.0}, {"method", "Cash"}, {"status", status}, {"created_at", "2025-01-14T09:00:00"}};
}

// Writes a small file under the given name in dir and returns its path. The file lives only as
// long as dir. Its bytes are the ones the upload test expects back, unchanged, in the image part.
QString writeReceipt(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("\x89PNG\r\n\x1a\nreceipt");
    return path;
}
} // namespace

// Each case builds its own AppDataFixture, so the server, its request log, the storage sandbox and
// the scripted routes start empty every time. No request or cached value carries over from one
// case to the next.
class TestAppDataFunds : public QObject {
    Q_OBJECT

private slots:
    // Some cases expect the holder's debug lines, which are off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true")); }

    // Each row names an operation, a prefix of the query that must follow "/api/index.php?", and
    // the exact JSON body. The prefix ends at "app_id", so it checks the order endpoint, then
    // action, then app_id, but not the app_id value.
    void jsonBodies_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        // An integer amount of 500 is expected as 500.0, and the bank left as nullopt is expected
        // as a JSON null, not an empty string.
        QTest::newRow("fund request without a bank") << "fund" << QByteArray("endpoint=fund_request&app_id")
                                                     << QByteArray(R"({"amount":500.0,"method":"Bank Transfer","bank_name":null})");
        // An empty receipt path counts as no receipt: the request stays JSON, not an upload.
        QTest::newRow("fund request with a bank, empty receipt path") << "fundBank" << QByteArray("endpoint=fund_request&app_id")
                                                                      << QByteArray(R"({"amount":1250.5,"method":"Bank Transfer","bank_name":"Bank of Ceylon"})");
        QTest::newRow("delete") << "delete" << QByteArray("endpoint=fund_request&action=delete&app_id") << QByteArray(R"({"id":7})");
        // Only fromDate is given; the unset to_date and search are still sent, as nulls, and the
        // type is always "fund".
        QTest::newRow("fund history") << "history" << QByteArray("endpoint=history&app_id")
                                      << QByteArray(R"({"type":"fund","from_date":"2025-01-01","to_date":null,"search":null})");
        // A period and a date range share one body: whichever is not given is sent as nulls.
        QTest::newRow("earnings of a period") << "earningsPeriod" << QByteArray("endpoint=earnings&app_id")
                                              << QByteArray(R"({"period":"month","from_date":null,"to_date":null})");
        QTest::newRow("earnings of a range") << "earningsRange" << QByteArray("endpoint=earnings&app_id")
                                             << QByteArray(R"({"period":null,"from_date":"2025-01-01","to_date":"2025-01-31"})");
    }
    // Only the two fund_request routes are scripted. History and earnings requests get the
    // fixture's "not scripted" failure, which does not matter here because only the outgoing
    // request is checked.
    void jsonBodies()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        AppDataFixture f;
        f.script("fund_request", [](const ServerRequest &) { return ServerReply::json(okReply(nullptr)); });
        f.script("fund_request/delete", [](const ServerRequest &) { return ServerReply::json(okReply(nullptr)); });
        // make() waits for the start-up cache load, so the single request counted below is the
        // operation's own.
        auto provider = f.make();
        if (operation == "fund")
            QCoro::waitFor(provider->submitFundRequest(500, "Bank Transfer", std::nullopt, std::nullopt));
        else if (operation == "fundBank")
            QCoro::waitFor(provider->submitFundRequest(1250.5, "Bank Transfer", "Bank of Ceylon", QString()));
        else if (operation == "delete")
            QCoro::waitFor(provider->deleteFundRequest(7));
        else if (operation == "history")
            QCoro::waitFor(provider->fetchFundHistory({.fromDate = "2025-01-01"}));
        else if (operation == "earningsPeriod")
            QCoro::waitFor(provider->fetchEarnings({.period = "month"}));
        else if (operation == "earningsRange")
            QCoro::waitFor(provider->fetchEarnings({.fromDate = "2025-01-01", .toDate = "2025-01-31"}));
        // Exactly one request means the operation sends no follow-up call, not even after a
        // successful submit or delete.
        QCOMPARE(f.server.requests().size(), 1);
        const ServerRequest &sent = f.server.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QVERIFY2(sent.target.startsWith("/api/index.php?" + target), sent.target.constData());
        // The body is compared byte for byte, so key order and number formatting (500.0, 1250.5)
        // are part of what is checked.
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.mediaType(), QByteArray("application/json"));
    }

    // A receipt path turns the fund request into a multipart upload. The parts come in a fixed
    // order, and the reply is handed back as it came.
    void fundRequestWithAReceiptIsAnUpload()
    {
        AppDataFixture f;
        f.reply("fund_request", okReply(fund(12)));
        QTemporaryDir dir;
        const QString receipt = writeReceipt(dir, "slip.JPG");
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        // map() gives the reply JSON, which is compared whole against what the script sent.
        const Json reply = QCoro::waitFor(provider->submitFundRequest(500, "Bank Transfer", std::nullopt, receipt)).map();
        QCOMPARE(reply, okReply(fund(12)));
        // Two notifications: one when the loading flag goes up and one when it comes down.
        QCOMPARE(spy.count(), 2);
        QVERIFY(!provider->isLoading());
        // A successful submit does not touch the held fund history, which was never fetched here.
        QVERIFY(provider->fundHistory().isEmpty()); // the page fetches it again itself

        const ServerRequest &sent = f.server.requests().first();
        QCOMPARE(sent.mediaType(), QByteArray("multipart/form-data"));
        // The token is carried in the query string even for an upload.
        QCOMPARE(sent.queryValue("token"), std::optional<QString>("agent-token-1"));
        const auto parts = parseMultipart(sent);
        QVERIFY(parts);
        // Four parts in a fixed order. Unlike the JSON body, the missing bank is sent as an empty
        // string, and the amount is again written as "500.0".
        QCOMPARE(parts->size(), 4);
        QCOMPARE(parts->at(0).name, QByteArray("amount"));
        QCOMPARE(parts->at(0).data, QByteArray("500.0"));
        QCOMPARE(parts->at(1).name, QByteArray("method"));
        QCOMPARE(parts->at(1).data, QByteArray("Bank Transfer"));
        QCOMPARE(parts->at(2).name, QByteArray("bank_name"));
        QCOMPARE(parts->at(2).data, QByteArray(""));
        QCOMPARE(parts->at(3).name, QByteArray("image"));
        QCOMPARE(parts->at(3).fileName, std::optional<QByteArray>("slip.JPG"));
        // The receipt's name ends in ".JPG", and the test expects the image part to declare
        // image/jpeg.
        QCOMPARE(parts->at(3).contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts->at(3).data, QByteArray("\x89PNG\r\n\x1a\nreceipt"));
    }

    // Every foreground money operation raises the flag, then clears it and notifies on every
    // way out: success, a refusal, a reply that is not JSON, one that cannot be read.
    void loadingFlagOnEveryWayOut_data()
    {
        // readError says whether the returned outcome must report a failure. Only rows built from
        // an op's unreadable body can set it.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("readError");
        const QByteArray refused = R"({"success":false,"message":"No"})";
        const QByteArray html = "<html>down</html>";
        struct Op { const char *name; const char *route; const char *good; const char *unreadable; };
        // For each operation: a good reply, and an optional body whose fields have the wrong
        // types. Refused and HTML replies are shared by all the operations.
        const Op ops[] = {
            {"fundHistory", "history", R"({"success":true,"data":[]})", R"({"success":true,"data":[{"status":4}]})"},
            {"submit", "fund_request", R"({"success":true,"data":null})", nullptr},
            {"delete", "fund_request/delete", R"({"success":true})", nullptr},
            {"banks", "bank_list", R"({"success":true,"data":[]})", R"({"success":true,"data":[{"bank_name":1}]})"},
            {"earnings", "earnings", R"({"success":true,"data":{"total_earnings":"10"}})", R"({"success":true,"data":{"transactions":[1]}})"},
            {"commissions", "commissions", R"({"success":true,"data":[]})", R"({"success":true,"data":[{"provider_code":1}]})"},
            {"transactions", "transactions", R"({"success":true,"data":[]})", R"({"success":true,"data":[{"type":2}]})"},
            {"autofund", "generate_autofund", R"({"success":true,"data":{"code":"TVX1"}})", nullptr},
            {"chatHistory", "ai_handler", R"({"success":true,"data":[]})", R"({"success":true,"data":[{"role":3}]})"},
            {"clearChat", "ai_handler/clear", R"({"success":true})", nullptr},
            {"createComplaint", "create_complaint", R"({"success":true,"data":{"id":5}})", R"({"success":true,"data":{"id":5,"status":1}})"},
        };
        for (const Op &op : ops) {
            QTest::addRow("%s ok", op.name) << op.name << op.route << QByteArray(op.good) << false;
            // A refusal and a non-JSON page both leave the outcome ok, since readError is false
            // for them. Only data of the wrong shape counts as a read error.
            QTest::addRow("%s refused", op.name) << op.name << op.route << refused << false;
            QTest::addRow("%s not JSON", op.name) << op.name << op.route << html << false;
            // createComplaint's result is never stored in outcome below, so even its unreadable
            // row must leave the default outcome, which reports ok.
            if (op.unreadable)
                QTest::addRow("%s unreadable", op.name) << op.name << op.route << QByteArray(op.unreadable)
                                                        << (QString(op.name) != "createComplaint");
        }
    }
    void loadingFlagOnEveryWayOut()
    {
        QFETCH(QString, operation);
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(bool, readError);
        AppDataFixture f;
        // The body is sent as raw text labelled as JSON, so the HTML page and the mistyped fields
        // reach the provider unparsed.
        f.script(route, [body](const ServerRequest &) { return ServerReply::text(body, "application/json"); });
        auto provider = f.make();
        bool raised = false;
        // This records whether any notification was seen while the flag was up. Because it is
        // connected before the spy, it runs for the same notifications the spy counts.
        connect(provider.get(), &AppDataProvider::changed, provider.get(), [&] { raised = raised || provider->isLoading(); });
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);

        DataOutcome outcome;
        if (operation == "fundHistory") outcome = QCoro::waitFor(provider->fetchFundHistory());
        else if (operation == "submit") QCoro::waitFor(provider->submitFundRequest(500, "Cash", std::nullopt, std::nullopt));
        else if (operation == "delete") QCoro::waitFor(provider->deleteFundRequest(7));
        else if (operation == "banks") outcome = QCoro::waitFor(provider->fetchBanks());
        else if (operation == "earnings") outcome = QCoro::waitFor(provider->fetchEarnings({.period = "today"}));
        else if (operation == "commissions") outcome = QCoro::waitFor(provider->fetchCommissions());
        else if (operation == "transactions") outcome = QCoro::waitFor(provider->fetchTransactions());
        else if (operation == "autofund") QCoro::waitFor(provider->fetchAutofundCode());
        else if (operation == "chatHistory") outcome = QCoro::waitFor(provider->fetchChatHistory());
        else if (operation == "clearChat") QCoro::waitFor(provider->clearChatHistory());
        else if (operation == "createComplaint") QCoro::waitFor(provider->createComplaint(88));
        else QFAIL("unknown operation");

        QVERIFY(raised);
        QVERIFY(!provider->isLoading());
        // Exactly two notifications on every path shows that no outcome adds or skips one.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(!outcome.ok(), readError);
    }

    // fetchTransactions(true) is the silent fetch. It never raises the flag, notifies once with
    // the new lines, and turns the text amount "-500.00" into -500.0.
    void silentStatementLeavesTheFlagAlone()
    {
        AppDataFixture f;
        f.reply("transactions", okReply(Json::array({{{"amount", "-500.00"}, {"type", "debit"}}})));
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        bool raised = false;
        connect(provider.get(), &AppDataProvider::changed, provider.get(), [&] { raised = raised || provider->isLoading(); });
        QVERIFY(QCoro::waitFor(provider->fetchTransactions(true)).ok());
        QVERIFY(!raised);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(provider->transactions().first().amount, -500.0);
        // Statement lines are never cached.
        QVERIFY(!QCoro::waitFor(f.storage.storage().getCachedData("transactions")));
    }

    // The history holds two records with id 7. Deleting id 7 must drop both, and a refused delete
    // must drop nothing.
    void fundHistoryIsCachedAndDeletionRemovesEveryCopy()
    {
        AppDataFixture f;
        f.reply("history", okReply(Json::array({fund(7), fund(8), fund(7, "approved")})));
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchFundHistory()).ok());
        QCOMPARE(provider->fundHistory().size(), 3);
        // The cache write finishes after the fetch returns, so the test polls until the cached
        // copy holds all three records.
        QTRY_COMPARE(QCoro::waitFor(f.storage.storage().getCachedData("fundHistory")).value_or(Json::array()).size(), size_t(3));

        f.reply("fund_request/delete", failReply("Only pending requests can be deleted"));
        Json reply = QCoro::waitFor(provider->deleteFundRequest(7)).map();
        QCOMPARE(reply, failReply("Only pending requests can be deleted"));
        QCOMPARE(provider->fundHistory().size(), 3);

        f.reply("fund_request/delete", Json{{"success", true}, {"message", "Fund request deleted"}});
        reply = QCoro::waitFor(provider->deleteFundRequest(7)).map();
        QCOMPARE(reply, (Json{{"success", true}, {"message", "Fund request deleted"}}));
        // Both id-7 records are gone, leaving only the record with id 8.
        QCOMPARE(provider->fundHistory().size(), 1);
        QCOMPARE(provider->fundHistory().first().id, 8);
    }

    // The list is read either straight from data or from data.data. Any other shape, a refusal or
    // a non-JSON page leaves no banks, yet the fetch still reports ok.
    void bankListShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("banks");
        const char *two = R"([{"bank_name":"BOC","account_number":"1"},{"bank_name":"HNB","account_number":"2"}])";
        QTest::newRow("a list") << QByteArray(R"({"success":true,"data":)") + two + "}" << 2;
        QTest::newRow("a list inside data") << QByteArray(R"({"success":true,"data":{"data":)") + two + "}}" << 2;
        QTest::newRow("an object without a list") << QByteArray(R"({"success":true,"data":{"banks":[]}})") << 0;
        QTest::newRow("inner data not a list") << QByteArray(R"({"success":true,"data":{"data":"none"}})") << 0;
        QTest::newRow("null data") << QByteArray(R"({"success":true,"data":null})") << 0;
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"No"})") << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << 0;
    }
    // A first fetch seeds one old bank, so the rows expecting 0 show that the list is emptied
    // rather than kept.
    void bankListShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, banks);
        AppDataFixture f;
        f.reply("bank_list", okReply(Json::array({{{"bank_name", "Old bank"}}})));
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchBanks()).ok());
        QCOMPARE(provider->bankAccounts().size(), 1);
        f.script("bank_list", [body](const ServerRequest &) { return ServerReply::text(body, "application/json"); });
        QVERIFY(QCoro::waitFor(provider->fetchBanks()).ok());
        QCOMPARE(provider->bankAccounts().size(), banks);
        // The second entry keeps its place and its account_number, "2", as accountNo.
        if (banks)
            QCOMPARE(provider->bankAccounts().at(1).accountNo, QString("2"));
    }

    // The first fetch always sets the total to 5. Rows where shown is false are the only ones that
    // must leave 5 in place.
    void earningsTotals_data()
    {
        QTest::addColumn<QByteArray>("total"); // the JSON value of total_earnings, empty: absent
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("shown"); // false: a bad reply, the total before stays
        QTest::newRow("plain decimal text") << QByteArray(R"("1234.50")") << 1234.5 << true;
        QTest::newRow("a JSON number") << QByteArray("987.25") << 987.25 << true;
        QTest::newRow("a whole JSON number") << QByteArray("40") << 40.0 << true;
        // Text that is not a plain number, such as "1,234" or "Rs. 50", becomes 0 and still counts
        // as shown; "1e3" parses to 1000.
        QTest::newRow("grouped text") << QByteArray(R"("1,234")") << 0.0 << true;
        QTest::newRow("currency text") << QByteArray(R"("Rs. 50")") << 0.0 << true;
        QTest::newRow("exponent text") << QByteArray(R"("1e3")") << 1000.0 << true;
        // Infinity and NaN fail the whole fetch and keep the earlier total of 5, with a debug
        // line.
        QTest::newRow("infinity text") << QByteArray(R"("Infinity")") << 5.0 << false;
        QTest::newRow("not-a-number text") << QByteArray(R"("NaN")") << 5.0 << false;
        QTest::newRow("empty text") << QByteArray(R"("")") << 0.0 << true;
        QTest::newRow("null") << QByteArray("null") << 0.0 << true;
        QTest::newRow("absent") << QByteArray() << 0.0 << true;
    }
    // The script captures data by reference. Reassigning it below changes what the second fetch
    // receives without scripting the route again.
    void earningsTotals()
    {
        QFETCH(QByteArray, total);
        QFETCH(double, expected);
        QFETCH(bool, shown);
        AppDataFixture f;
        QByteArray data = R"({"total_earnings":5,"transactions":[]})";
        f.script("earnings", [&data](const ServerRequest &) {
            return ServerReply::text(R"({"success":true,"data":)" + data + "}", "application/json");
        });
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchEarnings({.period = "lifetime"})).ok());
        QCOMPARE(provider->totalEarnings(), 5.0);
        data = total.isEmpty() ? QByteArray(R"({"transactions":[]})")
                               : R"({"total_earnings":)" + total + R"(,"transactions":[]})";
        // ignoreMessage expects that exact debug line. It is printed only because initTestCase
        // turns the debug category on.
        if (!shown)
            QTest::ignoreMessage(QtDebugMsg, "DEBUG: the earnings reply holds an amount that is not a finite number; it is not shown");
        QCOMPARE(QCoro::waitFor(provider->fetchEarnings({.period = "lifetime"})).ok(), shown);
        QCOMPARE(provider->totalEarnings(), expected);
    }

    // Each row is held as its record; keys the page does not read are left behind.
    void earningRowsAreHeldAsRecords()
    {
        // One earnings row, with a text profit, a numeric recharge amount and an extra nested key
        // that the page does not read.
        AppDataFixture f;
        const Json rows = Json::array({{{"created_at", "2025-01-15 10:00:00"}, {"phone_number", "0771234567"},
                                        {"profit", "14.50"}, {"provider_name", "Dialog"}, {"recharge_amount", 500},
                                        {"extra", {{"nested", true}}}}});
        f.reply("earnings", okReply(Json{{"total_earnings", "14.50"}, {"transactions", rows}}));
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchEarnings({.period = "today"})).ok());
        QCOMPARE(provider->earningTransactions().size(), 1);
        const EarningModel &held = provider->earningTransactions().first();
        // Equality with a fresh fromJson of the same row shows the held record is exactly its
        // parsed form. The extra key is dropped, and the absent id stays empty.
        QCOMPARE(held, *EarningModel::fromJson(rows[0]));
        QVERIFY(!held.id);
        QCOMPARE(held.phone, QString("0771234567"));
        QCOMPARE(held.rechargeAmount, 500.0);
        QCOMPARE(held.providerName, QString("Dialog"));
        QCOMPARE(held.profit, 14.5);
        QCOMPARE(held.createdAt, std::optional<QString>("2025-01-15 10:00:00"));

        // No rows key: the rows go; a failed reply keeps both fields.
        f.reply("earnings", okReply(Json{{"total_earnings", 3}}));
        // A reply without a transactions key clears the rows while still taking the new total, 3.
        QCoro::waitFor(provider->fetchEarnings({.period = "today"}));
        QVERIFY(provider->earningTransactions().isEmpty());
        QCOMPARE(provider->totalEarnings(), 3.0);
        // A failed reply leaves both fields as they were: the total stays 3 and the rows stay
        // empty.
        f.reply("earnings", failReply());
        QCoro::waitFor(provider->fetchEarnings({.period = "today"}));
        QCOMPARE(provider->totalEarnings(), 3.0);
    }

    // The code is read from data.code and also from a top-level code. A numeric code is returned
    // as text, so 5521 comes back as "5521".
    void autofundCodeOnDemand()
    {
        AppDataFixture f;
        f.reply("generate_autofund", okReply(Json{{"code", "TVX48213"}}));
        auto provider = f.make();
        QCOMPARE(QCoro::waitFor(provider->fetchAutofundCode()), std::optional<QString>("TVX48213"));
        QCOMPARE(provider->autofundCode(), std::optional<QString>("TVX48213"));

        f.reply("generate_autofund", Json{{"success", true}, {"code", 5521}});
        QCOMPARE(QCoro::waitFor(provider->fetchAutofundCode()), std::optional<QString>("5521"));

        // Unlike the heartbeat's fetch, a failure clears the code shown before.
        f.reply("generate_autofund", failReply());
        // A failed fetch returns nullopt and also empties the code the holder shows.
        QCOMPARE(QCoro::waitFor(provider->fetchAutofundCode()), std::nullopt);
        QVERIFY(!provider->autofundCode());
    }

    // A refused reply still reports ok but keeps the earlier list. The bank list is emptied in the
    // same case, so the two fetches differ here.
    void commissionsKeepTheOldListOnFailure()
    {
        AppDataFixture f;
        f.reply("commissions", okReply(Json::array({{{"provider_name", "Dialog"}, {"provider_code", "DIA"}, {"value", "2.5"}}})));
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchCommissions()).ok());
        // The commission value arrives as the text "2.5" and is held as the number 2.5.
        QCOMPARE(provider->commissions().first().value, 2.5);
        f.reply("commissions", failReply());
        QVERIFY(QCoro::waitFor(provider->fetchCommissions()).ok());
        QCOMPARE(provider->commissions().size(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the cases with a core application, which gives the event loop the
// coroutines and the test server rely on, without a GUI.
QTEST_GUILESS_MAIN(TestAppDataFunds)
#include "tst_app_data_funds.moc"
