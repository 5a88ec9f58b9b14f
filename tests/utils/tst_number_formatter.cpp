/*
 * Table-driven checks of NumberFormatter::formatForService, which takes typed phone text, a wanted
 * length and a list of prefixes and returns a digits-only string. The data rows fix the exact
 * output for international, dashed, 00-led, over-long, digit-free and other-script input, each at
 * a given length, with and without prefixes. The test slot only fetches a row and compares the
 * whole string.
 */
#include <QtTest>

#include "utils/number_formatter.h"

class TestNumberFormatter : public QObject {
    Q_OBJECT
private slots:
    void formatForService_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<QString>("expected");

        // `some` holds two three-digit prefixes and `none` is empty; many rows differ only in
        // which of the two is passed.
        const QStringList some{"077", "076"};
        const QStringList none;
        // Rows written "any" are checked both with and without prefixes.
        QTest::newRow("intl, 10, some") << "+94 77 123 4567" << 10 << some << "0771234567";
        // From the 11 digits 94771234567, the 9-digit part 771234567 is returned; only with
        // prefixes at length 10 does it gain a leading 0.
        QTest::newRow("intl, 10, none") << "+94 77 123 4567" << 10 << none << "771234567";
        QTest::newRow("intl, 9, some") << "+94 77 123 4567" << 9 << some << "771234567";
        QTest::newRow("intl, 9, none") << "+94 77 123 4567" << 9 << none << "771234567";
        QTest::newRow("dashed, 9, some") << "077-123-4567" << 9 << some << "771234567";
        QTest::newRow("dashed, 9, none") << "077-123-4567" << 9 << none << "771234567";
        QTest::newRow("dashed, 10, none") << "077-123-4567" << 10 << none << "0771234567";
        // The input has only eight digits, so the 94 stays in the number; at length 10 with
        // prefixes a 0 still goes in front: 0 + 94712345.
        QTest::newRow("94 kept under 11 digits") << "94 712 345" << 10 << some << "094712345";
        QTest::newRow("00 94, 13 digits, some") << "00 94 77 123 4567" << 10 << some << "0771234567";
        // Of 0094771234567, the last ten digits 4771234567 come back without prefixes, while with
        // prefixes the same input gives 0771234567.
        QTest::newRow("00 94, 13 digits, none") << "00 94 77 123 4567" << 10 << none << "4771234567";
        // The last nine digits 678901234 get a 0 although neither 077 nor 076 starts them; without
        // prefixes the last ten digits are kept.
        QTest::newRow("14 digits, some") << "12345678901234" << 10 << some << "0678901234";
        QTest::newRow("14 digits, none") << "12345678901234" << 10 << none << "5678901234";
        QTest::newRow("no digits, some") << "abc" << 10 << some << "";
        QTest::newRow("no digits, none") << "abc" << 9 << none << "";
        QTest::newRow("length 12, some") << "77 123 4567" << 12 << some << "771234567";
        QTest::newRow("length 12, none") << "77 123 4567" << 12 << none << "771234567";
        // Digits of other scripts are not digits of a phone number.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٠٧٧١٢٣٤٥٦٧") << 10 << some << "";
        // The full-width digits are dropped and the ASCII digits 771234567 are left.
        QTest::newRow("full-width digits mixed")
            << QString::fromUtf8("０７７ 771234567") << 10 << none << "771234567";
        // A length of 0 yields an empty string even for a complete local number.
        QTest::newRow("length 0") << "0771234567" << 0 << none << "";
    }

    void formatForService()
    {
        QFETCH(QString, input);
        QFETCH(int, length);
        QFETCH(QStringList, prefixes);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormatter::formatForService(input, length, prefixes), expected);
    }
};

QTEST_GUILESS_MAIN(TestNumberFormatter)
#include "tst_number_formatter.moc"
