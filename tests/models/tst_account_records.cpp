/*
 * Data-driven Qt tests pin down how UserModel, ServiceProvider, ServiceCategory and PackageModel
 * read loosely typed JSON objects and write them back in their cache form. Each table row gives
 * raw JSON text, which the json helper parses. The tests expect fromJson to return an empty
 * optional when a text or list field holds a value of the wrong kind. Numbers that do not read
 * fall back to defaults or to an empty optional instead. The cache-form tests compare the exact
 * dump of toJson and then parse it again, which fixes both the key order and the round trip.
 */
#include <QtTest>

#include "models/package_model.h"
#include "models/service_category.h"
#include "models/service_provider.h"
#include "models/user_model.h"
#include "support/json_text.h"

namespace {

// A provider object with one key set to a raw JSON value.
std::optional<ServiceProvider> providerWith(const char* key, const QString& value)
{
    // The value is spliced in unquoted, so callers pass JSON text: a quoted string, a bare number
    // or null. For example, key "color_code" with "\"#00ff00\"" gives
    // {"provider_id":"MOB","color_code":"#00ff00"}.
    return ServiceProvider::fromJson(
        json(QStringLiteral(R"({"provider_id":"MOB","%1":%2})").arg(key, value)));
}

} // namespace

// Each _data slot fills a table, and QtTest feeds its rows one at a time to the slot of the same
// name without the suffix.
class TestAccountRecords : public QObject {
    Q_OBJECT

private slots:
    void userFields_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QVariant>("balance"); // invalid: nothing
        QTest::addColumn<bool>("apiAccess");
        // An absent balance is expected as 0.0. A present key whose text does not read as a
        // number, such as the comma-grouped "1,250.00", leaves currentBalance empty instead (an
        // invalid QVariant).
        QTest::newRow("no balance keys") << R"({})" << QVariant(0.0) << false;
        QTest::newRow("balance fallback") << R"({"balance":"12.5"})" << QVariant(12.5) << false;
        // balance_amount is consulted before balance, so 3 is kept and 4 ignored.
        QTest::newRow("first key wins") << R"({"balance_amount":3,"balance":4})" << QVariant(3.0) << false;
        QTest::newRow("thousands comma") << R"({"balance_amount":"1,250.00"})" << QVariant() << false;
        // apiAccess is true for the text "1", the number 1 and boolean true, but the text "true"
        // stays false.
        QTest::newRow("api text 1") << R"({"api_enabled":"1"})" << QVariant(0.0) << true;
        QTest::newRow("api number 1") << R"({"api_enabled":1})" << QVariant(0.0) << true;
        QTest::newRow("api true") << R"({"api_enabled":true})" << QVariant(0.0) << true;
        QTest::newRow("api text true") << R"({"api_enabled":"true"})" << QVariant(0.0) << false;
    }
    void userFields()
    {
        QFETCH(QString, object);
        QFETCH(QVariant, balance);
        QFETCH(bool, apiAccess);
        const auto user = UserModel::fromProfileJson(json(object));
        QVERIFY(user);
        // Comparing presence first makes a row fail cleanly before the dereference below if a
        // balance was read where none was expected.
        QCOMPARE(user->currentBalance.has_value(), balance.isValid());
        if (balance.isValid())
            QCOMPARE(*user->currentBalance, balance.toDouble());
        QCOMPARE(user->apiAccess, apiAccess);
    }

    // A number, a list or a non-object where text or an object is wanted must yield no user at
    // all.
    void userOfWrongKindFails_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("nic number") << R"({"name":"A","nic":199012345678})";
        QTest::newRow("phone number") << R"({"phone_number":771234567})";
        QTest::newRow("shop list") << R"({"shop_name":["x"]})";
        QTest::newRow("not an object") << R"(["name"])";
    }
    void userOfWrongKindFails()
    {
        QFETCH(QString, object);
        QVERIFY(!UserModel::fromProfileJson(json(object)));
    }

    // The cached profile: 16 keys in order, then read back through the fallback keys.
    void userCacheForm()
    {
        const auto user = UserModel::fromProfileJson(json(R"({
            "name":"Nimal","phone_number":"0771234567","shop_name":"Corner Shop",
            "autofund_code":"AF12","balance_amount":"1500","total_purchased":2000.5,
            "total_utilized":"500","scheme_name":"Gold","nic":"901234567V","address":"Main St",
            "full_name":"Nimal Perera","city":"Kandy","district":"Kandy","province":"Central",
            "demo_bal":"10","limit":100,"used":"5","username":"nimal","profile_image":"img/p.png",
            "api_enabled":"1","api_key":"k-1","api_ips":"127.0.0.1","otp_phone":"0711111111",
            "unknown_key":5})"));
        QVERIFY(user);
        // In the cache form, phone_number becomes phone and shop_name becomes shop. Text amounts
        // become reals ("1500" becomes 1500.0) and api_enabled "1" becomes true. scheme_name,
        // city, district, province, demo_bal, limit, used and unknown_key are dropped.
        QCOMPARE(dump(user->toJson()),
                 QString(R"({"name":"Nimal","phone":"0771234567","shop":"Corner Shop",)"
                         R"("autofund_code":"AF12","balance_amount":1500.0,"total_purchased":2000.5,)"
                         R"("total_utilized":500.0,"full_name":"Nimal Perera","nic":"901234567V",)"
                         R"("address":"Main St","username":"nimal","profile_image":"img/p.png",)"
                         R"("api_enabled":true,"api_key":"k-1","api_ips":"127.0.0.1",)"
                         R"("otp_phone":"0711111111"})"));

        const auto back = UserModel::fromProfileJson(user->toJson());
        QVERIFY(back);
        // The fields the cache form drops come back empty or zero, so the expected copy clears
        // exactly those before operator== is applied.
        UserModel expected = *user;
        expected.schemeTitle.reset();
        expected.city.reset();
        expected.district.reset();
        expected.province.reset();
        expected.demoBalance = expected.limit = expected.used = 0;
        QVERIFY(*back == expected);

        // Nothing is written as null and reads back as nothing (absent reals as 0).
        const auto empty = UserModel::fromProfileJson(json(R"({"balance_amount":"n/a"})"));
        QVERIFY(empty);
        const Json written = empty->toJson();
        QVERIFY(written["shop"].is_null());
        QVERIFY(written["balance_amount"].is_null());
        // This is the same key count as the full cache form above, so absent fields still get
        // their keys.
        QCOMPARE(written.size(), size_t(16));
    }

    // match_lenth defaults to 10 and accepts only text or integer values: the real 9.0 and the
    // word "nine" both give 10. api_format_length is read when match_lenth is absent.
    void providerMatchLength_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("length");
        QTest::newRow("text 9") << R"({"match_lenth":"9"})" << qint64(9);
        QTest::newRow("integer 9") << R"({"match_lenth":9})" << qint64(9);
        QTest::newRow("real 9.0") << R"({"match_lenth":9.0})" << qint64(10);
        QTest::newRow("word") << R"({"match_lenth":"nine"})" << qint64(10);
        QTest::newRow("absent") << R"({})" << qint64(10);
        QTest::newRow("fallback key") << R"({"api_format_length":"11"})" << qint64(11);
    }
    void providerMatchLength()
    {
        QFETCH(QString, object);
        QFETCH(qint64, length);
        const auto provider = ServiceProvider::fromJson(json(object));
        QVERIFY(provider);
        QCOMPARE(provider->matchLength, length);
    }

    void providerLists_data()
    {
        QTest::addColumn<QString>("prefixes");
        QTest::addColumn<QStringList>("expected");
        // The list is split on commas, and each part is trimmed; empty parts are dropped, so this
        // text gives three entries.
        QTest::newRow("trimmed, empty dropped") << R"(" 070, 071 ,, 075 ")"
                                                << QStringList{"070", "071", "075"};
        // The bare number 70 is kept as its text form, while only commas or null give an empty
        // list.
        QTest::newRow("a number's text form") << "70" << QStringList{"70"};
        QTest::newRow("only commas") << R"(",,")" << QStringList{};
        QTest::newRow("absent") << "null" << QStringList{};
    }
    void providerLists()
    {
        QFETCH(QString, prefixes);
        QFETCH(QStringList, expected);
        const auto provider = providerWith("detection_prefixes", prefixes);
        QVERIFY(provider);
        QCOMPARE(provider->detectionPrefixes, expected);
    }

    void providerBlockedAmounts()
    {
        // blockedValuesText keeps the raw text. blockedValues holds only the parts that read as
        // numbers, skipping "lots" and the trailing empty part.
        const auto provider = providerWith("blocked_amounts", R"("100, lots ,200.5,")");
        QVERIFY(provider);
        QCOMPARE(provider->blockedValues, (QList<double>{100, 200.5}));
        QCOMPARE(provider->blockedValuesText, QString("100, lots ,200.5,"));
        // A numeric 100 is stored as the text "100"; null leaves both fields empty.
        QCOMPARE(providerWith("blocked_amounts", "100")->blockedValuesText, QString("100"));
        QCOMPARE(providerWith("blocked_amounts", "null")->blockedValuesText, QString());
        QVERIFY(providerWith("blocked_amounts", "null")->blockedValues.isEmpty());
    }

    void providerColor_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<uint>("argb");
        // A '#' plus six hex digits is opaque, and eight digits carry the alpha first. Trailing
        // whitespace is tolerated. Every other malformed text gives the fixed fallback value,
        // while an absent key gives opaque black.
        QTest::newRow("six digits opaque") << "\"#00ff00\"" << 0xFF00FF00u;
        QTest::newRow("upper case") << "\"#FF6B35\"" << 0xFFFF6B35u;
        QTest::newRow("eight digits alpha") << "\"#8000ff00\"" << 0x8000FF00u;
        QTest::newRow("trailing blank") << "\"#00ff00 \"" << 0xFF00FF00u;
        QTest::newRow("no hash") << R"("00ff00")" << 0xFF9E9E9Eu;
        QTest::newRow("not hex") << "\"#00fg00\"" << 0xFF9E9E9Eu;
        QTest::newRow("inner blank") << "\"# 00ff00\"" << 0xFF9E9E9Eu;
        QTest::newRow("empty") << R"("")" << 0xFF9E9E9Eu;
        QTest::newRow("too long") << "\"#00000000000000000\"" << 0xFF9E9E9Eu;
        QTest::newRow("absent is black") << "null" << 0xFF000000u;
    }
    void providerColor()
    {
        QFETCH(QString, code);
        QFETCH(uint, argb);
        const auto provider = providerWith("color_code", code);
        QVERIFY(provider);
        // rgba() returns the colour as a 32-bit 0xAARRGGBB value, matching the table.
        QCOMPARE(provider->color.rgba(), argb);
    }

    void providerOfWrongKindFails_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("provider_id number") << R"({"provider_id":12,"code":"MOB"})";
        QTest::newRow("color number") << R"({"color_code":255})";
        QTest::newRow("image list") << R"({"image_url":[]})";
        // image_url is also the fallback for image_url_dark, and a number there fails the whole
        // parse.
        QTest::newRow("dark image falls back to a number") << R"({"image_url":5})";
    }
    void providerOfWrongKindFails()
    {
        QFETCH(QString, object);
        QVERIFY(!ServiceProvider::fromJson(json(object)));
    }

    void providerDefaults()
    {
        // An empty object must equal a default-constructed provider field for field.
        const auto provider = ServiceProvider::fromJson(json("{}"));
        QVERIFY(provider);
        QVERIFY(*provider == ServiceProvider{});
        QCOMPARE(provider->code, QString());
        QCOMPARE(provider->category, QString("Prepaid Mobile"));
        QVERIFY(!provider->minimumAmount && !provider->maximumAmount);
    }

    void providerCacheForm()
    {
        // moc cannot read a hash sign in these literals, so the colours go in by arg().
        const QString hash(QChar(0x23));
        // The input uses text numbers, the word "lots" for max_amount, an eight-digit colour with
        // alpha 0x80, and is_down as the text "1".
        const auto provider = ServiceProvider::fromJson(json(QString(R"({
            "provider_id":"DIA","provider_name":"Dialog","service_type":"Prepaid Mobile",
            "match_lenth":"9","image_url":"img/d.png","recharge_image_url":"img/r.png",
            "color_code":"%1","detection_prefixes":"077, 076","min_amount":"50",
            "max_amount":"lots","blocked_amounts":"100,x","is_down":"1"})")
                                                                 .arg(hash + "80E4002B")));
        QVERIFY(provider);
        const Json written = provider->toJson();
        // On writing, the keys are renamed to code, name and category, and the dark image keys are
        // copied from the light ones. The colour is written as six lower-case digits without
        // alpha, and the prefixes are rejoined without spaces. Defaults fill currency and both
        // placeholders, max_amount becomes null, and is_down becomes true.
        QCOMPARE(dump(written),
                 QString(R"({"code":"DIA","name":"Dialog","category":"Prepaid Mobile","match_lenth":9,)"
                         R"("image_url":"img/d.png","image_url_dark":"img/d.png",)"
                         R"("recharge_image_url":"img/r.png","recharge_image_url_dark":"img/r.png",)"
                         R"("color_code":"%1","detection_prefixes":"077,076","currency":"LKR",)"
                         R"("number_placeholder":"Enter number","amount_placeholder":"Enter amount",)"
                         R"("min_amount":50.0,"max_amount":null,"blocked_amounts":"100,x","is_down":true})")
                     .arg(hash + "e4002b"));
        const auto back = ServiceProvider::fromJson(written);
        QVERIFY(back);
        ServiceProvider expected = *provider;
        // The alpha is lost on writing, so the reread colour is opaque.
        expected.color.setAlpha(255);
        QVERIFY(*back == expected);
    }

    // The dark variant is chosen when requested and present, else the light one. A missing or
    // empty recharge picture falls back to the icon of the same variant. "-" would mark an empty
    // optional, which no row expects.
    void providerIcons_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("rechargeIcon");
        const QString both = R"({"image_url":"l","image_url_dark":"d","recharge_image_url":"rl",)"
                             R"("recharge_image_url_dark":"rd"})";
        QTest::newRow("light") << both << false << "l" << "rl";
        QTest::newRow("dark") << both << true << "d" << "rd";
        QTest::newRow("no recharge picture")
            << R"({"image_url":"l","image_url_dark":"d"})" << true << "d" << "d";
        QTest::newRow("empty recharge picture")
            << R"({"image_url":"l","recharge_image_url":""})" << false << "l" << "l";
        QTest::newRow("dark falls back to light")
            << R"({"image_url":"l","recharge_image_url":"rl"})" << true << "l" << "rl";
    }
    void providerIcons()
    {
        QFETCH(QString, object);
        QFETCH(bool, dark);
        QFETCH(QString, icon);
        QFETCH(QString, rechargeIcon);
        const auto provider = ServiceProvider::fromJson(json(object));
        QVERIFY(provider);
        QCOMPARE(provider->getIcon(dark).value_or("-"), icon);
        QCOMPARE(provider->getRechargeIcon(dark).value_or("-"), rechargeIcon);
    }

    void category()
    {
        // With only logo_url, both modes return it, and it is also written as logo_url_dark, so
        // the cache form reparses to an equal category.
        const auto category = ServiceCategory::fromJson(
            json(R"({"name":"Mobile","logo_url":"img/m.png","fallback_logo":"phone"})"));
        QVERIFY(category);
        QCOMPARE(category->getLogo(true), QString("img/m.png"));
        QCOMPARE(category->getLogo(false), QString("img/m.png"));
        QCOMPARE(dump(category->toJson()),
                 QString(R"({"name":"Mobile","logo_url":"img/m.png",)"
                         R"("logo_url_dark":"img/m.png","fallback_logo":"phone"})"));
        QVERIFY(*ServiceCategory::fromJson(category->toJson()) == *category);
        QVERIFY(!ServiceCategory::fromJson(json(R"({"name":1})")));
    }

    // Count fields accept text or integers; a word, a real such as 120.0, or null gives 0.
    void packageCounts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("text") << R"("120")" << qint64(120);
        QTest::newRow("integer") << "120" << qint64(120);
        QTest::newRow("word") << R"("lots")" << qint64(0);
        QTest::newRow("real") << "120.0" << qint64(0);
        QTest::newRow("absent") << "null" << qint64(0);
    }
    void packageCounts()
    {
        QFETCH(QString, value);
        QFETCH(qint64, minutes);
        const auto package = PackageModel::fromJson(json(QStringLiteral(R"({"free_min_any":%1})").arg(value)));
        QVERIFY(package);
        QCOMPARE(package->anyNetMinutes, minutes);
    }

    void packageFields()
    {
        const auto package = PackageModel::fromJson(json(R"({
            "package_name":"Data 10GB","amount":"499.00","social_media_logos":"img/f.png",
            "calls_unlimited_any":1,"calls_unlimited_local":"1","unlimited_social":true,
            "sms_local":"50"})"));
        QVERIFY(package);
        // Missing plan type and validity take their defaults. A text social_media_logos is ignored
        // rather than failing.
        QCOMPARE(package->planType, QString("OTHER"));
        QCOMPARE(package->validity, QString("30 Days"));
        QCOMPARE(package->amount, 499.0);
        QVERIFY(package->socialLogos.isEmpty());
        // calls_unlimited_any takes the number 1 as true, and unlimited_social takes boolean true.
        QVERIFY(package->callsUnlimitedAny);
        QVERIFY(!package->callsUnlimitedLocal); // the text "1" does not count here
        QVERIFY(package->unlimitedSocial);
        QCOMPARE(package->ownNetSms, qint64(50));

        // A list of strings fills socialLogos. A number inside that list, or a number in
        // anytime_data, fails the whole package.
        const auto logos = PackageModel::fromJson(json(R"({"social_media_logos":["a","b"]})"));
        QVERIFY(logos);
        QCOMPARE(logos->socialLogos, (QStringList{"a", "b"}));
        QVERIFY(!PackageModel::fromJson(json(R"({"social_media_logos":["a",2]})")));
        QVERIFY(!PackageModel::fromJson(json(R"({"anytime_data":5})")));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
