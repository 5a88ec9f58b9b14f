/*
 * Checks the phone country table and the PhoneInput helpers built on it. A lookup by two-letter
 * code, in either case, yields a country with its name, dial code and national length range. The
 * whole table is checked for size, unique codes, sane lengths and name order. Flags are built from
 * the code's letters. The input rules run against the default country, LK, whose minimum and
 * maximum are both 9 in the rows here.
 */
#include <QtTest>
#include <QCollator>

#include "utils/phone_countries.h"

// The phone field's country table (from libphonenumber) and its input rules.
class TestPhoneCountries : public QObject {
    Q_OBJECT

private slots:
    void countries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dialCode");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("Sri Lanka") << "LK" << "Sri Lanka" << "94" << 9 << 9;
        QTest::newRow("India") << "IN" << "India" << "91" << 10 << 10;
        QTest::newRow("United Kingdom") << "GB" << "United Kingdom" << "44" << 10 << 10;
        QTest::newRow("Germany, a range") << "DE" << "Germany" << "49" << 10 << 11;
        QTest::newRow("shared calling code") << "CA" << "Canada" << "1" << 10 << 10;
        QTest::newRow("lower-case code") << "lk" << "Sri Lanka" << "94" << 9 << 9;
    }

    void countries()
    {
        QFETCH(QString, code);
        const auto country = PhoneCountries::find(code);
        QVERIFY(country);
        QTEST(country->name, "name");
        QTEST(country->dialCode, "dialCode");
        QTEST(country->minLength, "minLength");
        QTEST(country->maxLength, "maxLength");
    }

    void tableIsWholeAndSorted()
    {
        const auto &all = PhoneCountries::all();
        QVERIFY(all.size() > 200);
        QSet<QString> codes;
        // Names are compared as English text ignoring case; each name must not sort before the one
        // above it, and equal names are allowed.
        QCollator collator{QLocale(QLocale::English)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const PhoneCountry &c = all.at(i);
            // Each message is the country code, so a failure names the row that broke the rule.
            QVERIFY2(!c.name.isEmpty() && c.name != c.code, qPrintable(c.code));
            QVERIFY2(c.minLength > 0 && c.minLength <= c.maxLength, qPrintable(c.code));
            // toInt() gives 0 when the parse fails, so a dial code that is not a number fails here
            // as well as a zero one.
            QVERIFY2(!c.dialCode.isEmpty() && c.dialCode.toInt() > 0, qPrintable(c.code));
            QVERIFY2(!codes.contains(c.code), qPrintable(c.code));
            codes.insert(c.code);
            if (i > 0)
                QVERIFY2(collator.compare(all.at(i - 1).name, c.name) <= 0,
                         qPrintable(all.at(i - 1).name + " before " + c.name));
        }
        // An unknown code yields a result that tests false.
        QVERIFY(!PhoneCountries::find("ZZ"));
        QCOMPARE(PhoneCountries::defaultCountry().code, QString("LK"));
    }

    void flags()
    {
        // A flag is the pair of regional-indicator symbols for the code's letters: L and K map to
        // U+1F1F1 and U+1F1F0, and lower-case "in" gives the same pair as IN.
        QCOMPARE(PhoneCountries::flagOf("LK"), QString::fromUcs4(U"\U0001F1F1\U0001F1F0"));
        QCOMPARE(PhoneCountries::defaultCountry().flag(), QString::fromUcs4(U"\U0001F1F1\U0001F1F0"));
        QCOMPARE(PhoneCountries::flagOf("in"), QString::fromUcs4(U"\U0001F1EE\U0001F1F3"));
        // A one-letter code, or a code that contains a digit, gives an empty string rather than a
        // partial flag.
        QVERIFY(PhoneCountries::flagOf("L").isEmpty());
        QVERIFY(PhoneCountries::flagOf("1K").isEmpty());
    }

    // The limit and the check count the number without one leading "0".
    void input_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("nine digits") << "771234567" << true << false;
        QTest::newRow("local form with 0") << "0771234567" << true << false;
        // Ten digits with no leading 0 are over LK's maximum of 9, so they neither fit nor pass;
        // with one leading 0 dropped, 0771234567 counts as nine digits.
        QTest::newRow("ten digits without 0") << "7712345678" << false << true;
        QTest::newRow("0 and ten digits") << "07712345678" << false << true;
        // Only one 0 is dropped: 0077123456 counts as 077123456, nine digits, so it fits and is
        // valid.
        QTest::newRow("two zeros keep one") << "0077123456" << true << false;
        // Eight digits are within the maximum but short of the minimum, so they fit yet are
        // flagged invalid.
        QTest::newRow("short") << "77123456" << true << true;
        QTest::newRow("short local") << "077123456" << true << true;
        // A lone 0 leaves no digits once the 0 is dropped, yet it is flagged invalid, while an
        // empty field is not.
        QTest::newRow("a lone 0") << "0" << true << true;
        QTest::newRow("nothing typed") << "" << true << false;
    }

    void input()
    {
        QFETCH(QString, typed);
        const PhoneCountry &lk = PhoneCountries::defaultCountry();
        QTEST(PhoneInput::fits(lk, typed), "fits");
        QTEST(PhoneInput::isInvalid(lk, typed), "invalid");
    }

    void trunkZero()
    {
        QCOMPARE(PhoneInput::withoutTrunkZero("0771234567"), QString("771234567"));
        // Only one 0 comes off, so a double zero keeps the second one; text with no leading 0
        // comes back unchanged.
        QCOMPARE(PhoneInput::withoutTrunkZero("00771234567"), QString("0771234567"));
        QCOMPARE(PhoneInput::withoutTrunkZero("771234567"), QString("771234567"));
    }

    void acceptKeepsDigitsThatFit()
    {
        const PhoneCountry &lk = PhoneCountries::defaultCountry();
        // accept gets the previous text and the proposed text. Non-digits are dropped from the
        // proposal, so "077 123-45" becomes 07712345. An over-long proposal yields the previous
        // text instead.
        QCOMPARE(PhoneInput::accept(lk, "", "077 123-45"), QString("07712345"));
        QCOMPARE(PhoneInput::accept(lk, "0771234567", "07712345678"), QString("0771234567"));
        QCOMPARE(PhoneInput::accept(lk, "771234567", "7712345678"), QString("771234567"));
        QCOMPARE(PhoneInput::accept(lk, "77", "77a"), QString("77"));
    }
};

QTEST_GUILESS_MAIN(TestPhoneCountries)
#include "tst_phone_countries.moc"
