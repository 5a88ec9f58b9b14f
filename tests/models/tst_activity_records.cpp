/*
 * Data-driven Qt tests fix how recharges, fund requests, targets, earnings, statement lines,
 * commission rates and banks read loosely typed JSON, including which fallback keys they consult.
 * They also fix how a recharge date is shown in local time. Text numbers read as numbers, and
 * unreadable amounts become 0 or an empty optional depending on the field. A wrong kind in a text
 * field makes fromJson return nothing. Cache-form tests compare the exact toJson text and parse it
 * back to an equal record, and finiteAmounts checks hasFiniteAmounts across every record type.
 */
#include <QtTest>

#include "models/bank_model.h"
#include "models/commission_model.h"
#include "models/complaint_model.h"
#include "models/earning_model.h"
#include "models/fund_request_model.h"
#include "models/package_model.h"
#include "models/recharge_model.h"
#include "models/service_provider.h"
#include "models/target_model.h"
#include "models/transaction_model.h"
#include "models/user_model.h"
#include "support/json_text.h"

#include <ctime>

namespace {

// Lets table columns expect an invalid QVariant for an empty optional and a double otherwise.
QVariant opt(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

class TestActivityRecords : public QObject {
    Q_OBJECT

private slots:
    // This runs once before every other slot, so each date row sees the same zone. POSIX zone
    // strings give the offset west of UTC, so -5:30 means five and a half hours ahead.
    void initTestCase()
    {
        // Colombo time, so local conversion is visible.
        qputenv("TZ", "LKT-5:30");
        tzset();
    }

    void rechargeAmounts_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QVariant>("netDebit");
        QTest::addColumn<QVariant>("commission");
        QTest::addColumn<QVariant>("before");
        // net debit and commission default to 0.0 when absent, but the opening balance stays
        // empty. An unreadable net_debit_amount leaves net debit empty rather than 0.
        QTest::newRow("all absent") << R"({})" << QVariant(0.0) << QVariant(0.0) << QVariant();
        QTest::newRow("net debit word") << R"({"net_debit_amount":"n/a"})" << QVariant() << QVariant(0.0) << QVariant();
        // cost_price is the fallback for net_debit_amount; profit and commission are the fallbacks
        // for the earned commission.
        QTest::newRow("cost price fallback") << R"({"cost_price":"98.5"})" << QVariant(98.5) << QVariant(0.0) << QVariant();
        QTest::newRow("profit") << R"({"profit":12.5})" << QVariant(0.0) << QVariant(12.5) << QVariant();
        QTest::newRow("commission only") << R"({"commission":"3"})" << QVariant(0.0) << QVariant(3.0) << QVariant();
        // The order is commission_applied, then profit, then commission, so 1 wins over 2 and 3.
        QTest::newRow("applied wins") << R"({"commission_applied":1,"profit":2,"commission":3})"
                                      << QVariant(0.0) << QVariant(1.0) << QVariant();
        // bal_before is the fallback for balance_before, and a word there leaves it empty.
        QTest::newRow("bal_before fallback") << R"({"bal_before":"250"})" << QVariant(0.0) << QVariant(0.0) << QVariant(250.0);
        QTest::newRow("balance word") << R"({"balance_before":"x"})" << QVariant(0.0) << QVariant(0.0) << QVariant();
    }
    void rechargeAmounts()
    {
        QFETCH(QString, object);
        QFETCH(QVariant, netDebit);
        QFETCH(QVariant, commission);
        QFETCH(QVariant, before);
        const auto r = RechargeModel::fromJson(json(object));
        QVERIFY(r);
        QCOMPARE(opt(r->netDebit), netDebit);
        QCOMPARE(opt(r->commissionEarned), commission);
        QCOMPARE(opt(r->openingBalance), before);
    }

    void rechargeCacheForm()
    {
        const auto r = RechargeModel::fromJson(json(R"({
            "id":"812","phone_number":"0771234567","amount":"500","net_debit_amount":485.5,
            "profit":"14.5","ref_no":"R1","provider_ref_id":"P9","provider_trans_detail":"ok",
            "provider":"MOB","provider_name":null,"status":"success",
            "created_at":"2025-01-15 14:05:00","balance_before":1000,"bal_after":"514.5"})"));
        QVERIFY(r);
        const Json written = r->toJson();
        // The text id "812" is written as the integer 812. profit is renamed to commission_applied
        // and bal_after to balance_after. processed_at is added as null and currency as LKR.
        QCOMPARE(dump(written),
                 QString(R"({"id":812,"phone_number":"0771234567","amount":500.0,"net_debit_amount":485.5,)"
                         R"("commission_applied":14.5,"ref_no":"R1","provider_ref_id":"P9",)"
                         R"("provider_trans_detail":"ok","provider":"MOB","provider_name":null,)"
                         R"("status":"success","created_at":"2025-01-15 14:05:00","processed_at":null,)"
                         R"("balance_before":1000.0,"balance_after":514.5,"currency":"LKR"})"));
        const auto back = RechargeModel::fromJson(written);
        QVERIFY(back);
        // Every renamed key must be read back under its cache name for this equality to hold.
        QVERIFY(*back == *r);
    }

    void rechargeFromFields()
    {
        // Designated initialisers show the defaults of a record built in code: currency LKR with
        // empty net debit, opening balance and reference. The empty net debit is written as null.
        const RechargeModel r{.id = 9001, .phoneNo = "0771234567", .amount = 100, .provider = "DIA",
                              .status = "processing"};
        QCOMPARE(r.currency, QString("LKR"));
        QVERIFY(!r.netDebit && !r.openingBalance && !r.referenceNumber);
        QVERIFY(r.toJson()["net_debit_amount"].is_null());
    }

    void rechargeFailsOnWrongKind()
    {
        // Text fields fail the parse on a number or boolean.
        QVERIFY(!RechargeModel::fromJson(json(R"({"phone_number":771234567})")));
        QVERIFY(!RechargeModel::fromJson(json(R"({"status":1})")));
        QVERIFY(!RechargeModel::fromJson(json(R"({"provider_name":false})")));
        // Numbers never fail: a real id just does not read.
        QCOMPARE(RechargeModel::fromJson(json(R"({"id":12.0})"))->id, qint64(0));
    }

    void formattedDate_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("shown");
        // A time without a zone is taken as local. UTC and offset times are converted to local,
        // then printed as day, short month and 12-hour time. Example: 08:35Z plus 5:30 is 14:05,
        // shown as 02:05 PM; 03:35 at -05:00 is also 08:35Z.
        QTest::newRow("local, blank") << "2025-01-15 14:05:00" << "15 Jan, 02:05 PM";
        QTest::newRow("local, T") << "2025-01-15T14:05" << "15 Jan, 02:05 PM";
        QTest::newRow("UTC converted") << "2025-01-15T08:35:00Z" << "15 Jan, 02:05 PM";
        QTest::newRow("fraction digits") << "2025-01-15T08:35:00.123456789Z" << "15 Jan, 02:05 PM";
        QTest::newRow("offset converted") << "2025-01-15T03:35:00-05:00" << "15 Jan, 02:05 PM";
        QTest::newRow("compact offset") << "2025-01-15T14:05:00+0530" << "15 Jan, 02:05 PM";
        // 20:00Z plus 5:30 passes midnight to 01:30, so the day and month roll over as well.
        QTest::newRow("crosses midnight") << "2025-01-31T20:00:00Z" << "01 Feb, 01:30 AM";
        QTest::newRow("midnight") << "2025-03-05 00:07:44" << "05 Mar, 12:07 AM";
        QTest::newRow("date only") << "2025-03-05" << "05 Mar, 12:00 AM";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("word") << "yesterday" << "yesterday";
        // Text that is not a complete, valid date-time is returned unchanged, including an
        // impossible day, hour 24 and trailing words.
        QTest::newRow("no such day") << "2025-02-30 10:00:00" << "2025-02-30 10:00:00";
        QTest::newRow("hour 24") << "2025-01-15 24:00:00" << "2025-01-15 24:00:00";
        QTest::newRow("trailing text") << "2025-01-15 14:05:00 GMT" << "2025-01-15 14:05:00 GMT";
    }
    void formattedDate()
    {
        QFETCH(QString, created);
        QFETCH(QString, shown);
        // Setting only createdTime on a default record tests the formatting apart from JSON
        // parsing.
        RechargeModel r;
        r.createdTime = created;
        QCOMPARE(r.formattedDate(), shown);
    }

    void providerDisplayName_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        // A non-empty provider_name is used as it stands. Otherwise known codes are matched
        // regardless of case, and two codes share one name. An unknown code keeps its own case,
        // and no provider gives an empty string.
        QTest::newRow("operator name wins") << R"({"provider":"MOB","provider_name":"Mobitel Prepaid"})" << "Mobitel Prepaid";
        QTest::newRow("empty name, dtv") << R"({"provider":"dtv","provider_name":""})" << "Dialog TV";
        QTest::newRow("DSD") << R"({"provider":"DSD"})" << "Dialog TV";
        QTest::newRow("mob") << R"({"provider":"mob"})" << "Mobitel";
        QTest::newRow("DIA") << R"({"provider":"DIA"})" << "Dialog";
        QTest::newRow("HUT") << R"({"provider":"HUT"})" << "Hutch";
        QTest::newRow("AIR") << R"({"provider":"AIR"})" << "Airtel";
        QTest::newRow("LB") << R"({"provider":"Lb"})" << "Lanka Bell";
        QTest::newRow("SLT") << R"({"provider":"slt"})" << "SLT";
        QTest::newRow("PEO") << R"({"provider":"PEO"})" << "PEO TV";
        QTest::newRow("unknown keeps case") << R"({"provider":"xYz"})" << "xYz";
        QTest::newRow("nothing") << R"({})" << "";
    }
    void providerDisplayName()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        // The dereference relies on each row parsing, which holds since every value is text.
        QCOMPARE(RechargeModel::fromJson(json(object))->providerDisplayName(), name);
    }

    void fundRequest()
    {
        const auto f = FundRequestModel::fromJson(json(R"({
            "id":44,"amount":"2500.00","payment_method":"Bank Transfer","target_bank":"BOC",
            "status":"pending","bal_before":"10","created_at":"2025-01-10 14:30:00"})"));
        QVERIFY(f);
        // payment_method is read into method, target_bank into bankLabel, and bal_before into the
        // opening balance.
        QCOMPARE(f->method.value_or("-"), QString("Bank Transfer"));
        QCOMPARE(f->bankLabel.value_or("-"), QString("BOC"));
        QCOMPARE(*f->openingBalance, 10.0);
        QVERIFY(!f->closingBalance);
        // phone_number is written as empty text, while each absent optional is written as null.
        QCOMPARE(dump(f->toJson()),
                 QString(R"({"id":44,"phone_number":"","amount":2500.0,"method":"Bank Transfer",)"
                         R"("bank_name":"BOC","status":"pending","admin_note":null,"reference_msg":null,)"
                         R"("receipt_image":null,"receipt_image_url":null,"balance_before":10.0,)"
                         R"("balance_after":null,"created_at":"2025-01-10 14:30:00"})"));
        QVERIFY(*FundRequestModel::fromJson(f->toJson()) == *f);
        // An object in receipt_image_url fails the whole request.
        QVERIFY(!FundRequestModel::fromJson(json(R"({"receipt_image_url":{}})")));
    }

    void target_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<bool>("active");
        // has_target accepts only a boolean or null, and absent or null reads as inactive. A
        // number or text fails the parse, as does a numeric is_achieved.
        QTest::newRow("no has_target") << R"({})" << true << false;
        QTest::newRow("true") << R"({"has_target":true})" << true << true;
        QTest::newRow("null") << R"({"has_target":null})" << true << false;
        QTest::newRow("number 1 fails") << R"({"has_target":1})" << false << false;
        QTest::newRow("text true fails") << R"({"has_target":"true"})" << false << false;
        QTest::newRow("achieved number fails") << R"({"has_target":true,"is_achieved":0})" << false << false;
    }
    void target()
    {
        QFETCH(QString, object);
        QFETCH(bool, parses);
        QFETCH(bool, active);
        const auto t = TargetModel::fromJson(json(object));
        QCOMPARE(t.has_value(), parses);
        if (t)
            QCOMPARE(t->targetActive, active);
    }

    void targetCacheForm()
    {
        const auto t = TargetModel::fromJson(json(R"({
            "has_target":true,"name":"January push","target_amount":"100000","progress":25000,
            "remaining":"75000.5","benefit_type":"cash","benefit_value":"1000",
            "benefit_description":"Rs. 1000 bonus","end_date":"2025-01-31 18:00:00","is_achieved":false})"));
        QVERIFY(t);
        // The input has no id key, and the empty id must survive the round trip as null.
        QVERIFY(!t->id);
        const Json written = t->toJson();
        // Absent description and start_date are written as empty strings rather than null, and
        // text amounts become reals.
        QCOMPARE(dump(written),
                 QString(R"({"has_target":true,"id":null,"name":"January push","description":"",)"
                         R"("target_amount":100000.0,"progress":25000.0,"remaining":75000.5,)"
                         R"("benefit_type":"cash","benefit_value":1000.0,"benefit_description":"Rs. 1000 bonus",)"
                         R"("start_date":"","end_date":"2025-01-31 18:00:00","is_achieved":false})"));
        const auto back = TargetModel::fromJson(written);
        QVERIFY(back && *back == *t && !back->id);

        TargetModel withId = *t;
        withId.id = 7;
        // A set id must round-trip as an integer.
        QCOMPARE(*TargetModel::fromJson(withId.toJson())->id, qint64(7));
    }

    // An earnings row reads whatever came: other kinds as their text form, amounts that do
    // not read (or read as infinity) as 0, a time stamp only when it is text.
    void earningRows_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<double>("rechargeAmount");
        QTest::addColumn<QString>("providerName");
        QTest::addColumn<double>("profit");
        QTest::addColumn<QVariant>("createdAt");
        // Absent and null values alike give the placeholders: "Unknown" for the phone, "Provider"
        // for the provider name, and 0 for the amounts.
        QTest::newRow("all absent") << R"({})" << QVariant() << "Unknown" << 0.0 << "Provider" << 0.0 << QVariant();
        QTest::newRow("all null")
            << R"({"id":null,"phone_number":null,"recharge_amount":null,"provider_name":null,"profit":null,"created_at":null})"
            << QVariant() << "Unknown" << 0.0 << "Provider" << 0.0 << QVariant();
        QTest::newRow("texts")
            << R"({"id":"e9","phone_number":"0771234567","recharge_amount":"1500.00","provider_name":"Dialog",)"
               R"("profit":"45.00","created_at":"2025-03-05T09:37:00Z"})"
            << QVariant("e9") << "0771234567" << 1500.0 << "Dialog" << 45.0 << QVariant("2025-03-05T09:37:00Z");
        // Non-text values are kept as their JSON text: 9 becomes "9" and the object its serialised
        // form. created_at is kept only when it is text, so the number is dropped.
        QTest::newRow("numbers and other kinds")
            << R"({"id":9,"phone_number":771234567,"recharge_amount":250,"provider_name":{"a":1},"profit":1.5,"created_at":20250305})"
            << QVariant("9") << "771234567" << 250.0 << R"({"a":1})" << 1.5 << QVariant();
        // Comma-grouped or word amounts read as 0.
        QTest::newRow("amounts that do not read")
            << R"({"recharge_amount":"1,500","profit":"abc"})" << QVariant() << "Unknown" << 0.0 << "Provider" << 0.0 << QVariant();
        // Read as the number rule says; the holder refuses such a reply (finiteAmounts below).
        QTest::newRow("infinite amounts")
            << R"({"recharge_amount":"Infinity","profit":"1e999"})" << QVariant() << "Unknown" << qInf() << "Provider" << qInf() << QVariant();
        QTest::newRow("a word for a time") << R"({"created_at":"yesterday"})" << QVariant() << "Unknown" << 0.0 << "Provider"
                                           << 0.0 << QVariant("yesterday");
    }
    void earningRows()
    {
        QFETCH(QString, object);
        const auto e = EarningModel::fromJson(json(object));
        QVERIFY(e);
        QFETCH(QVariant, id);
        // id and createdAt are optional, so an empty one maps to an invalid QVariant to match the
        // table.
        QCOMPARE(e->id ? QVariant(*e->id) : QVariant(), id);
        QTEST(e->phone, "phone");
        QTEST(e->rechargeAmount, "rechargeAmount");
        QTEST(e->providerName, "providerName");
        QTEST(e->profit, "profit");
        QFETCH(QVariant, createdAt);
        QCOMPARE(e->createdAt ? QVariant(*e->createdAt) : QVariant(), createdAt);
        // Arrays and strings are not objects, so neither gives a row.
        QVERIFY(!EarningModel::fromJson(json("[]")));
        QVERIFY(!EarningModel::fromJson(json("\"row\"")));
    }

    // Every record whose amounts are shown tells whether they are all finite numbers: "NaN",
    // "Infinity" and a number too large for a double are not.
    void finiteAmounts_data()
    {
        // The record column chooses which fromJson runs on the object. 1e999 overflows a double to
        // infinity.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("finite");
        QTest::newRow("profile") << "user" << R"({"balance_amount":"19480.00","limit":5000})" << true;
        QTest::newRow("profile, NaN balance") << "user" << R"({"balance_amount":"NaN"})" << false;
        QTest::newRow("profile, -Infinity limit") << "user" << R"({"limit":"-Infinity"})" << false;
        QTest::newRow("recharge") << "recharge" << R"({"amount":100,"net_debit_amount":"98.5"})" << true;
        QTest::newRow("recharge, Infinity commission") << "recharge" << R"({"commission_applied":"Infinity"})" << false;
        QTest::newRow("recharge, NaN balance after") << "recharge" << R"({"balance_after":"NaN"})" << false;
        QTest::newRow("fund request, 1e999") << "fund" << R"({"amount":"1e999"})" << false;
        QTest::newRow("fund request") << "fund" << R"({"amount":"5000","balance_before":null})" << true;
        QTest::newRow("statement line, NaN") << "transaction" << R"({"balance_before":"NaN"})" << false;
        QTest::newRow("earning, Infinity") << "earning" << R"({"profit":"Infinity"})" << false;
        QTest::newRow("commission, NaN") << "commission" << R"({"value":"NaN"})" << false;
        QTest::newRow("complaint, Infinity") << "complaint" << R"({"amount":"Infinity"})" << false;
        QTest::newRow("package, NaN") << "package" << R"({"amount":"NaN"})" << false;
        QTest::newRow("target, Infinity remaining") << "target" << R"({"remaining":"Infinity"})" << false;
        QTest::newRow("operator, Infinity minimum") << "provider" << R"({"min_amount":"Infinity"})" << false;
        QTest::newRow("operator without limits") << "provider" << R"({"name":"Dialog"})" << true;
    }
    void finiteAmounts()
    {
        QFETCH(QString, record);
        QFETCH(QString, object);
        QFETCH(bool, finite);
        const Json value = json(object);
        // read stays empty when parsing fails, so such a row can never equal the expected
        // optional.
        std::optional<bool> read;
        // The generic lambda takes the optional returned by any record's fromJson.
        const auto check = [&read](const auto &parsed) {
            if (parsed)
                read = parsed->hasFiniteAmounts();
        };
        if (record == "user")
            check(UserModel::fromProfileJson(value));
        else if (record == "recharge")
            check(RechargeModel::fromJson(value));
        else if (record == "fund")
            check(FundRequestModel::fromJson(value));
        else if (record == "transaction")
            check(TransactionModel::fromJson(value));
        else if (record == "earning")
            check(EarningModel::fromJson(value));
        else if (record == "commission")
            check(CommissionModel::fromJson(value));
        else if (record == "complaint")
            check(ComplaintModel::fromJson(value));
        else if (record == "package")
            check(PackageModel::fromJson(value));
        else if (record == "target")
            check(TargetModel::fromJson(value));
        else if (record == "provider")
            check(ServiceProvider::fromJson(value));
        QCOMPARE(read, std::optional<bool>(finite));
        // A list is finite only when every record is.
        if (record == "recharge")
            QCOMPARE(Records::amountsFinite(QList<RechargeModel>{*RechargeModel::fromJson(value), RechargeModel{}}), finite);
    }

    void statementCommissionBank()
    {
        // The negative amount is kept as -500. The unreadable balance_after reads as 0, type
        // defaults to "unknown" and description stays empty.
        const auto line = TransactionModel::fromJson(json(R"({"amount":"-500","balance_after":"x"})"));
        QVERIFY(line);
        QCOMPARE(line->amount, -500.0);
        QCOMPARE(line->closingBalance, 0.0);
        QCOMPARE(line->type, QString("unknown"));
        QVERIFY(!line->description);

        // An empty commission row defaults to operator "Unknown", rate kind "percentage" and value
        // 0.
        const auto rate = CommissionModel::fromJson(json("{}"));
        QVERIFY(rate);
        QCOMPARE(rate->operatorName, QString("Unknown"));
        QCOMPARE(rate->rateKind, QString("percentage"));
        QCOMPARE(rate->value, 0.0);
        QCOMPARE(CommissionModel::fromJson(json(R"({"value":"2.5"})"))->value, 2.5);

        // account_number must be text, which keeps the leading zeros of "0012". A missing branch
        // is empty text, and a numeric account number fails.
        const auto bank = BankModel::fromJson(json(R"({"bank_name":"BOC","account_number":"0012"})"));
        QVERIFY(bank);
        QCOMPARE(bank->accountNo, QString("0012"));
        QCOMPARE(bank->branch, QString());
        QVERIFY(!BankModel::fromJson(json(R"({"account_number":12})")));
    }
};

// The moc include below is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestActivityRecords)
#include "tst_activity_records.moc"
