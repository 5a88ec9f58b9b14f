/*
 * Checks the shared parse rules that records are built on. textForm turns any JSON value into
 * text, and readReal and readInteger read numbers from text with strict syntax. FieldReader reads
 * a field by trying fallback keys in order, and its ok() stays false once any field was of the
 * wrong kind or the input was not an object. flag masks choose which JSON shapes count as set,
 * parseList fails as a whole if any element fails, and hasJsonForm reports whether a value holds
 * no non-finite real. Item is the smallest record that drives parseList through FieldReader.
 */
#include <QtTest>

#include "models/parse_rules.h"
#include "utils/number_text.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace Records;

namespace {

// A minimal record that exercises one text field, so list behaviour can be checked.
struct Item {
    QString name;
    // Reads the name first and checks ok() only afterwards, so a name of the wrong kind yields
    // nullopt. A missing or null name is still accepted.
    static std::optional<Item> fromJson(const Json& object)
    {
        FieldReader r(object);
        Item item{r.text({"name"})};
        if (!r.ok())
            return std::nullopt;
        return item;
    }
};

// With exceptions turned off, bad text yields a discarded value instead of throwing, and tests
// check for that with is_discarded.
Json json(const char* text)
{
    return Json::parse(text, nullptr, false);
}

} // namespace

class TestParseRules : public QObject {
    Q_OBJECT

private slots:
    // Text is kept exactly, blanks included. Integers keep all their digits, even the largest
    // unsigned 64-bit value. A whole real keeps ".0" so it still reads as a real, so "1e3" gives
    // "1000.0". A tiny real stays in exponent form, negative zero keeps its sign, and lists are
    // written compactly.
    void textForm_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("form");
        QTest::newRow("text unchanged") << R"(" 0.50 ")" << " 0.50 ";
        QTest::newRow("integer digits") << "94771234567" << "94771234567";
        QTest::newRow("negative integer") << "-42" << "-42";
        QTest::newRow("big unsigned") << "18446744073709551615" << "18446744073709551615";
        QTest::newRow("whole real keeps .0") << "9.0" << "9.0";
        QTest::newRow("exponent real, whole") << "1e3" << "1000.0";
        QTest::newRow("fraction") << "12.5" << "12.5";
        QTest::newRow("shortest") << "0.1" << "0.1";
        QTest::newRow("large whole real stays digits") << "94771234567.0" << "94771234567.0";
        QTest::newRow("tiny real") << "1e-7" << "1e-7";
        QTest::newRow("negative zero") << "-0.0" << "-0.0";
        QTest::newRow("true") << "true" << "true";
        QTest::newRow("list") << R"(["070", 71])" << R"(["070",71])";
    }
    void textForm()
    {
        QFETCH(QString, value);
        QFETCH(QString, form);
        const Json v = json(value.toUtf8().constData());
        QVERIFY(!v.is_discarded());
        QCOMPARE(Records::textForm(v), form);
    }

    // Each pass wraps the previous array in a new one-element array, and moving it avoids copying
    // the growing tree. At 100000 levels textForm gives empty text, while hasJsonForm still
    // accepts the value.
    void deepNestingHasNoTextForm()
    {
        Json deep = Json::array();
        for (int i = 0; i < 100000; ++i)
            deep = Json::array({std::move(deep)});
        QCOMPARE(Records::textForm(deep), QString());
        QVERIFY(hasJsonForm(deep));
    }

    // Accepted are a sign, a point at either end, an exponent, surrounding whitespace, and
    // "Infinity" with a capital I. Overflow becomes infinite and underflow becomes zero. Rejected
    // are group commas, hex, lower-case inf, nan or infinity, an inner blank, currency text and
    // non-ASCII digits.
    void readReal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "500" << true << 500.0;
        QTest::newRow("fraction") << "200.5" << true << 200.5;
        QTest::newRow("signs") << "+1.5" << true << 1.5;
        QTest::newRow("minus") << "-3" << true << -3.0;
        QTest::newRow("exponent") << "2.5E-2" << true << 0.025;
        QTest::newRow("blanks around") << " \t42 \n" << true << 42.0;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("overflow is infinite") << "1e400" << true << qInf();
        QTest::newRow("underflow is zero") << "1e-400" << true << 0.0;
        QTest::newRow("Infinity") << "Infinity" << true << qInf();
        QTest::newRow("-Infinity") << " -Infinity " << true << -qInf();
        QTest::newRow("thousands comma") << "1,000.00" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("lower-case inf") << "inf" << false << 0.0;
        QTest::newRow("lower-case nan") << "nan" << false << 0.0;
        QTest::newRow("infinity word") << "infinity" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << 0.0;
        QTest::newRow("two signs") << "+-1" << false << 0.0;
        QTest::newRow("inner blank") << "1 000" << false << 0.0;
        QTest::newRow("currency") << "Rs. 100" << false << 0.0;
        QTest::newRow("arabic-indic digits") << "١٢" << false << 0.0;
    }
    void readReal()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto read = Records::readReal(text);
        QCOMPARE(read.has_value(), reads);
        // The value is compared only for rows that read, because failing rows carry 0 in the value
        // column.
        if (reads)
            QCOMPARE(*read, value);
    }

    // Kept apart because NaN never compares equal to itself. It also shows that a leading blank
    // and the capitalised spelling are both accepted.
    void readRealNaN()
    {
        const auto read = Records::readReal(u" NaN");
        QVERIFY(read && std::isnan(*read));
    }

    // Only decimal integer text within the qint64 range is read. One past the maximum fails
    // instead of wrapping, and text that looks like a real fails even when its value is whole.
    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "1234" << true << qint64(1234);
        QTest::newRow("signed") << "-7" << true << qint64(-7);
        QTest::newRow("plus") << "+7" << true << qint64(7);
        QTest::newRow("blanks") << " 9 " << true << qint64(9);
        QTest::newRow("leading zeros") << "007" << true << qint64(7);
        QTest::newRow("largest") << "9223372036854775807" << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("too large") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("real text") << "9.0" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("word") << "ten" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }
    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(qint64, value);
        const auto read = Records::readInteger(text);
        QCOMPARE(read.has_value(), reads);
        if (reads)
            QCOMPARE(*read, value);
    }

    // Text fields take only JSON text; null and a missing key are both absent.
    void textKinds_data()
    {
        // Each row gives the result of text with a default, whether ok() holds, and the
        // optionalText result, where an invalid QVariant means absent.
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("optional");
        QTest::newRow("text") << R"({"k":"a"})" << true << "a" << QVariant("a");
        QTest::newRow("empty text is present") << R"({"k":""})" << true << "" << QVariant("");
        QTest::newRow("missing") << R"({})" << true << "dflt" << QVariant();
        QTest::newRow("null") << R"({"k":null})" << true << "dflt" << QVariant();
        QTest::newRow("number fails") << R"({"k":5})" << false << "dflt" << QVariant();
        QTest::newRow("boolean fails") << R"({"k":true})" << false << "dflt" << QVariant();
        QTest::newRow("list fails") << R"({"k":["a"]})" << false << "dflt" << QVariant();
    }
    void textKinds()
    {
        QFETCH(QString, object);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(QVariant, optional);
        const Json o = json(object.toUtf8().constData());
        // A separate reader is used for each call, so a failure from one call cannot leak into the
        // other's ok().
        FieldReader withDefault(o);
        QCOMPARE(withDefault.text({"k"}, QStringLiteral("dflt")), text);
        QCOMPARE(withDefault.ok(), ok);
        FieldReader optionalReader(o);
        const auto read = optionalReader.optionalText({"k"});
        QCOMPARE(optionalReader.ok(), ok);
        QCOMPARE(read.has_value(), optional.isValid());
        if (read)
            QCOMPARE(*read, optional.toString());
    }

    void fallbackKeys_data()
    {
        // The first key that is present and not null decides the result. Empty text counts as
        // present and stops the search, and when no key is found the default "-" is returned.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        QTest::newRow("first key wins") << R"({"a":"1","b":"2"})" << "1";
        QTest::newRow("second when first missing") << R"({"b":"2"})" << "2";
        QTest::newRow("second when first null") << R"({"a":null,"b":"2"})" << "2";
        QTest::newRow("empty first is present") << R"({"a":"","b":"2"})" << "";
        QTest::newRow("neither") << R"({"c":"3"})" << "-";
    }
    void fallbackKeys()
    {
        QFETCH(QString, object);
        QFETCH(QString, text);
        const Json o = json(object.toUtf8().constData());
        FieldReader r(o);
        QCOMPARE(r.text({"a", "b"}, QStringLiteral("-")), text);
        QVERIFY(r.ok());
    }

    // The present first key decides the kind: a number there fails even with a text behind it.
    void fallbackKeyOfWrongKindFails()
    {
        const Json o = json(R"({"a":7,"b":"2"})");
        FieldReader r(o);
        // Only ok() is checked; the returned text is ignored.
        r.text({"a", "b"});
        QVERIFY(!r.ok());
    }

    // A real given as a JSON number reads as the same real as its shortest text does, to the
    // bit (the sign of zero, the last digit), including the non-finite ones JSON cannot carry.
    void realNumberReadsAsItsText_data()
    {
        QTest::addColumn<double>("value");
        const double rows[] = {0.1, 0.3, -0.0, 0.0, 1e-7, 5e-324, 2.2250738585072014e-308, 1e21, 9.999999999999999e20,
                               123456789.12345679, 9007199254740993.0, 1.7976931348623157e308, -24900.5,
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
        for (const double value : rows)
            QTest::newRow(qPrintable(QString::number(value, 'g', 17))) << value;
    }
    void realNumberReadsAsItsText()
    {
        QFETCH(double, value);
        // The object holds each double directly, so infinity and NaN can be tried even though JSON
        // text cannot write them.
        const Json o = {{"k", value}};
        const std::optional<double> expected = Records::readReal(NumberText::shortest(value));
        const FieldReader r(o);
        const std::optional<double> read = r.optionalReal({"k"}, std::nullopt);
        QCOMPARE(read.has_value(), expected.has_value());
        if (expected) {
            // memcmp compares the bits, so 0.0 and -0.0 are told apart. Any NaN matches any NaN,
            // since their bits may differ.
            QVERIFY(std::memcmp(&*read, &*expected, sizeof(double)) == 0 || (std::isnan(*read) && std::isnan(*expected)));
            const double fallback = -1;
            // Reading through real with a fallback must give the same bits as optionalReal, so the
            // fallback never replaces a readable value.
            const double real = r.real({"k"}, fallback);
            QVERIFY(std::memcmp(&real, &*expected, sizeof(double)) == 0 || (std::isnan(real) && std::isnan(*expected)));
        }
    }

    void numberRules_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<double>("real");         // real with default -1
        QTest::addColumn<QVariant>("optional");   // absent gives 0
        QTest::addColumn<qint64>("integer");      // integer with default -1
        // A JSON integer reads through all three calls, but the real 9.0 fails integer and gives
        // -1 even though it is whole. Text is parsed by the readReal and readInteger rules. A
        // missing or null key gives each default, so optionalReal gives 0. A word, a boolean or a
        // comma gives nullopt from optionalReal and -1 from the others. The last row checks an
        // integer beyond 32 bits.
        QTest::newRow("integer") << R"({"k":9})" << 9.0 << QVariant(9.0) << qint64(9);
        QTest::newRow("real 9.0") << R"({"k":9.0})" << 9.0 << QVariant(9.0) << qint64(-1);
        QTest::newRow("text") << R"({"k":" 12.5 "})" << 12.5 << QVariant(12.5) << qint64(-1);
        QTest::newRow("text integer") << R"({"k":"120"})" << 120.0 << QVariant(120.0) << qint64(120);
        QTest::newRow("missing") << R"({})" << -1.0 << QVariant(0.0) << qint64(-1);
        QTest::newRow("null") << R"({"k":null})" << -1.0 << QVariant(0.0) << qint64(-1);
        QTest::newRow("word") << R"({"k":"n/a"})" << -1.0 << QVariant() << qint64(-1);
        QTest::newRow("boolean") << R"({"k":true})" << -1.0 << QVariant() << qint64(-1);
        QTest::newRow("comma") << R"({"k":"1,500"})" << -1.0 << QVariant() << qint64(-1);
        QTest::newRow("phone-size integer") << R"({"k":94771234567})" << 94771234567.0
                                            << QVariant(94771234567.0) << qint64(94771234567);
    }
    void numberRules()
    {
        QFETCH(QString, object);
        QFETCH(double, real);
        QFETCH(QVariant, optional);
        QFETCH(qint64, integer);
        const Json o = json(object.toUtf8().constData());
        FieldReader r(o);
        // All three calls share one reader, which shows that repeated reads of one key are
        // allowed.
        QCOMPARE(r.real({"k"}, -1), real);
        const auto opt = r.optionalReal({"k"}, 0.0);
        QCOMPARE(opt.has_value(), optional.isValid());
        if (opt)
            QCOMPARE(*opt, optional.toDouble());
        QCOMPARE(r.integer({"k"}, -1), integer);
        QVERIFY(r.ok()); // numbers never fail a record
    }

    void flags_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("allThree"); // true, 1 or "1"
        QTest::addColumn<bool>("trueOrOne"); // true or 1
        // Only true and the number 1, whether 1 or 1.0, count without TextOne. The text "1" needs
        // TextOne, while the text "true", other numbers and null never count.
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("false") << "false" << false << false;
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("1.0") << "1.0" << true << true;
        QTest::newRow("text 1") << R"("1")" << true << false;
        QTest::newRow("text true") << R"("true")" << false << false;
        QTest::newRow("2") << "2" << false << false;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("null") << "null" << false << false;
    }
    void flags()
    {
        QFETCH(QString, value);
        QFETCH(bool, allThree);
        QFETCH(bool, trueOrOne);
        const Json o = json(("{\"k\":" + value + "}").toUtf8().constData());
        const FieldReader r(o);
        QCOMPARE(r.flag({"k"}, JsonTrue | NumberOne | TextOne), allThree);
        QCOMPARE(r.flag({"k"}, JsonTrue | NumberOne), trueOrOne);
        // A missing key counts as unset whatever the mask.
        QCOMPARE(r.flag({"missing"}, JsonTrue | NumberOne | TextOne), false);
    }

    void notAnObjectFails()
    {
        // A top-level array, number, text or null makes the reader fail before any field is read.
        for (const char* text : {"[]", "5", "\"x\"", "null"}) {
            const Json o = json(text);
            const FieldReader r(o);
            QVERIFY2(!r.ok(), text);
        }
    }

    void listFailsWithAnyRecord()
    {
        // A missing or null name still parses, so the list keeps all three elements. One name of
        // the wrong kind or one non-object element fails the whole list, a top-level object
        // instead of an array fails too, and an empty array gives an empty list rather than
        // nothing.
        const auto good = parseList<Item>(json(R"([{"name":"a"},{},{"name":null}])"));
        QVERIFY(good);
        QCOMPARE(good->size(), 3);
        QCOMPARE(good->at(0).name, QString("a"));
        QVERIFY(!parseList<Item>(json(R"([{"name":"a"},{"name":5}])")));
        QVERIFY(!parseList<Item>(json(R"([{"name":"a"},"b"])")));
        QVERIFY(!parseList<Item>(json(R"({"name":"a"})")));
        QVERIFY(parseList<Item>(json("[]"))->isEmpty());
    }

    void nonFiniteRealsHaveNoJsonForm()
    {
        // Finite numbers nested in arrays and objects pass. An infinity nested inside an object
        // inside an array fails the whole value, and a NaN on its own fails as well.
        QVERIFY(hasJsonForm(json(R"({"a":[1,2.5,{"b":null}]})")));
        Json list = Json::array({Json{{"amount", std::numeric_limits<double>::infinity()}}});
        QVERIFY(!hasJsonForm(list));
        QVERIFY(!hasJsonForm(Json(std::nan(""))));
    }
};

QTEST_GUILESS_MAIN(TestParseRules)
#include "tst_parse_rules.moc"
