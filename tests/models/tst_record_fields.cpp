/*
 * Checks the record field types that hold server texts and optional values. StampText keeps any
 * timestamp text exactly as given while reporting whether it fits a packed form. OptionalText,
 * OptionalStamp and OptionalReal keep an absent value apart from an empty or zero one, and the
 * JSON and QVariant helpers carry that difference into the written form. RechargeModel and
 * FundRequestModel are then read from JSON to show that repeated texts share storage across
 * replies, and that a written record reads back equal to the one it came from.
 */
#include <QtTest>

#include "models/fund_request_model.h"
#include "models/record_fields.h"
#include "models/recharge_model.h"
#include "support/json_text.h"

#include <cmath>
#include <limits>

using namespace Records;

class TestRecordFields : public QObject {
    Q_OBJECT

private slots:
    // Every text comes back exactly as given, packed or not.
    void stampTexts_data()
    {
        // Each row gives a text and whether StampText is expected to report it packed; whatever
        // the answer, text() must return the input unchanged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("packed");
        // By these rows, a stamp packs when it has a date and time joined by a blank or T, and no
        // fraction or a three- or six-digit one. It may end in Z or a ±hh:mm offset on a quarter
        // hour up to 14:00, in a year from 1970 through 2097. Impossible days and hour 24 still
        // pack.
        QTest::newRow("blank") << "2025-01-15 14:05:00" << true;
        QTest::newRow("T") << "2025-01-15T14:05:00" << true;
        QTest::newRow("milliseconds, Z") << "2025-01-10T09:05:00.000Z" << true;
        QTest::newRow("microseconds, Z") << "2025-01-15T08:35:00.123456Z" << true;
        QTest::newRow("leading zeros kept") << "2025-01-15T08:35:00.000001" << true;
        QTest::newRow("offset") << "2025-01-10T14:30:00+05:30" << true;
        QTest::newRow("negative offset") << "2025-01-15T03:35:00-05:00" << true;
        QTest::newRow("largest offset") << "2025-01-15T03:35:00+14:00" << true;
        QTest::newRow("zero offset") << "2025-01-15T03:35:00+00:00" << true;
        QTest::newRow("no such day, still its text") << "2025-02-30 10:00:00" << true;
        QTest::newRow("hour 24") << "2025-01-15 24:00:00" << true;
        QTest::newRow("first year") << "1970-01-01 00:00:00" << true;
        QTest::newRow("last year") << "2097-12-31 23:59:59" << true;
        // The rows just past each year bound stay unpacked, as do nine or one fraction digits,
        // +0530, +05:20, and shorter or longer texts; all of them still keep their text.
        QTest::newRow("before the range") << "1969-12-31 23:59:59" << false;
        QTest::newRow("after the range") << "2098-01-01 00:00:00" << false;
        QTest::newRow("nine fraction digits") << "2025-01-15T08:35:00.123456789Z" << false;
        QTest::newRow("one fraction digit") << "2025-01-15T08:35:00.1" << false;
        QTest::newRow("compact offset") << "2025-01-15T14:05:00+0530" << false;
        QTest::newRow("offset off the quarter") << "2025-01-15T14:05:00+05:20" << false;
        QTest::newRow("no seconds") << "2025-01-15T14:05" << false;
        QTest::newRow("date only") << "2025-03-05" << false;
        QTest::newRow("trailing text") << "2025-01-15 14:05:00 GMT" << false;
        QTest::newRow("word") << "yesterday" << false;
        // Non-ASCII digits must not count as digits for packing.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٢٠٢٥-01-15 14:05:00") << false;
        QTest::newRow("empty") << "" << false;
    }
    void stampTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, packed);
        const StampText stamp(text);
        QCOMPARE(stamp.text(), text);
        QCOMPARE(stamp.isPacked(), packed);
        const QByteArray utf8 = text.toUtf8();
        // Reads the same text from UTF-8 bytes through a string_view, which must give a stamp
        // equal to the one built from the QString.
        const StampText read = StampText::fromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(read.text(), text);
        QVERIFY(read == stamp);
        // Copies and moves hold their own text.
        StampText copy = stamp;
        StampText moved = std::move(copy);
        // Assigns into the moved-from copy, so a moved-from StampText must still accept
        // assignment.
        copy = moved;
        QCOMPARE(moved.text(), text);
        QCOMPARE(copy.text(), text);
        QVERIFY(copy == stamp);
        // One extra character must make the stamps unequal, so equality cannot rest on the packed
        // value alone.
        QCOMPARE(stamp == StampText(text + QLatin1Char('x')), false);
    }

    // Nothing and a present empty text stay apart through copies and the written form.
    void optionalTexts()
    {
        // A default OptionalText holds nothing, while one assigned a null QString holds an empty
        // value; the two must test differently and compare unequal.
        const OptionalText nothing;
        const OptionalText empty = QString();
        QVERIFY(!nothing && empty);
        QVERIFY(!(nothing == empty));
        QVERIFY(empty->isEmpty());
        QCOMPARE(empty.value_or("N/A"), QString());
        QCOMPARE(nothing.value_or("N/A"), QString("N/A"));
        const OptionalText copy = empty;
        QVERIFY(copy.has_value());
        // In JSON nothing becomes null and the empty value becomes an empty string, so a cache
        // round trip keeps them apart.
        QVERIFY(jsonText(nothing).is_null());
        QCOMPARE(jsonText(copy), Json(""));
        // variantOf gives a null QVariant for nothing and the plain QString otherwise.
        QVERIFY(variantOf(nothing).isNull());
        QCOMPARE(variantOf(OptionalText("x")), QVariant(QString("x")));

        // OptionalStamp follows the same rules as OptionalText.
        const OptionalStamp noStamp;
        const OptionalStamp emptyStamp = QString();
        QVERIFY(!noStamp && emptyStamp);
        QVERIFY(!(noStamp == emptyStamp));
        QCOMPARE(emptyStamp.value_or("-"), QString());
        QVERIFY(jsonText(noStamp).is_null());
        QCOMPARE(jsonText(emptyStamp), Json(""));
    }

    // Reals compare as std::optional<double> does; a NaN value is a value, not nothing.
    void optionalReals()
    {
        const OptionalReal nothing;
        const OptionalReal zero = 0.0;
        // A NaN is held as a value, so the optional tests true even though the value never equals
        // itself.
        const OptionalReal nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!nothing && zero && nan);
        QVERIFY(!(nothing == zero));
        // Plus and minus zero compare equal because the values compare as doubles.
        QVERIFY(zero == OptionalReal(-0.0));
        QVERIFY(!(nan == nan));
        QVERIFY(std::isnan(*nan));
        QCOMPARE(nothing.value_or(7), 7.0);
        // OptionalReal converts to std::optional<double>, present or empty as it was.
        QCOMPARE(std::optional<double>(OptionalReal(2.5)), std::optional<double>(2.5));
        QVERIFY(!std::optional<double>(nothing));
        QVERIFY(jsonReal(nothing).is_null());
        // A whole number still dumps with a decimal point, so the written form keeps the real
        // type.
        QCOMPARE(jsonReal(OptionalReal(500.0)).dump(), std::string("500.0"));
    }

    // Rows read from separate replies hold one copy of their repeated texts.
    void repeatedTextsShared()
    {
        // Only the phone number differs between the two replies, through %1; the other texts are
        // the same in both.
        const char *object = R"({"id":%1,"phone_number":"077%1","provider":"MOB","provider_name":"Mobitel",
                                 "status":"success","currency":"LKR","created_at":"2025-01-15 14:05:00"})";
        const auto a = RechargeModel::fromJson(json(QString::fromLatin1(object).arg(1)));
        const auto b = RechargeModel::fromJson(json(QString::fromLatin1(object).arg(2)));
        QVERIFY(a && b);
        // Equal constData pointers show that both rows hold one shared buffer for each repeated
        // text, while the phone numbers keep their own buffers.
        QCOMPARE(a->status.constData(), b->status.constData());
        QCOMPARE(a->provider.constData(), b->provider.constData());
        QCOMPARE(a->currency.constData(), b->currency.constData());
        QCOMPARE(a->operatorName->constData(), b->operatorName->constData());
        QVERIFY(a->phoneNo.constData() != b->phoneNo.constData());

        // FundRequestModel shares its repeated texts the same way; method and bankLabel are
        // optional fields, hence the arrows.
        const auto f = FundRequestModel::fromJson(json(R"({"method":"Bank","bank_name":"BOC","status":"approved"})"));
        const auto g = FundRequestModel::fromJson(json(R"({"method":"Bank","bank_name":"BOC","status":"approved"})"));
        QCOMPARE(f->method->constData(), g->method->constData());
        QCOMPARE(f->bankLabel->constData(), g->bankLabel->constData());
        QCOMPARE(f->status.constData(), g->status.constData());
    }

    // The written forms read back to equal records, whatever shape the stamps have.
    void cacheRoundTrip_data()
    {
        // Each row is one recharge object: packed stamps, stamps that cannot pack, empty stamps,
        // and an object with no stamp fields at all.
        QTest::addColumn<QString>("object");
        QTest::newRow("packed stamps") << R"({"id":1,"created_at":"2025-01-15T08:35:00.123Z","processed_at":"2025-01-15T08:35:06.123Z"})";
        QTest::newRow("other stamps") << R"({"id":2,"created_at":"15/01/2025","processed_at":"2025-01-15T08:35:06.123456789+05:30"})";
        QTest::newRow("empty stamps") << R"({"id":3,"created_at":"","processed_at":""})";
        QTest::newRow("no stamps, empty texts") << R"({"id":4,"ref_no":"","provider_name":"","bal_before":"x"})";
    }
    void cacheRoundTrip()
    {
        QFETCH(QString, object);
        const auto r = RechargeModel::fromJson(json(object));
        QVERIFY(r);
        const Json written = r->toJson();
        // The written created_at must be the input text byte for byte, or an empty string where
        // the input had none.
        QCOMPARE(QString::fromStdString(written["created_at"].get<std::string>()),
                 QString::fromStdString(json(object).value("created_at", std::string())));
        // An absent processed_at reads here as a null Json, so the written form must carry null
        // for it rather than an empty string.
        const Json processed = json(object).value("processed_at", Json());
        QCOMPARE(written["processed_at"], processed);
        const auto back = RechargeModel::fromJson(written);
        QVERIFY(back);
        // Reading the written form back must give a record equal to the first one.
        QVERIFY(*back == *r);
    }
};

QTEST_GUILESS_MAIN(TestRecordFields)
#include "tst_record_fields.moc"
