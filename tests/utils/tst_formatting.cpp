/*
 * Table-driven checks of NumberText and TimeStamp. initTestCase sets TZ and calls tzset so the C
 * library rereads the zone; in POSIX form "LKT-5:30" means 5 hours 30 minutes ahead of UTC, and
 * every local-time expectation below assumes that zone. skippedLocalTime switches to a zone with
 * daylight saving and restores this one before it returns.
 */
#include <QtTest>

#include "utils/number_text.h"
#include "utils/time_stamp.h"

#include <ctime>
#include <limits>

class TestFormatting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Colombo time, so a missing or wrong conversion shows.
        qputenv("TZ", "LKT-5:30");
        tzset();
    }

    void shortest_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole values keep ".0". 0.1 + 0.2 is not 0.3 in binary, so the shortest text that reads
        // back the same needs 17 digits. 1e-6 is written plainly while 1.5e-7 and 1e21 use an
        // exponent.
        QTest::newRow("whole") << 9.0 << "9.0";
        QTest::newRow("fraction") << 12.5 << "12.5";
        QTest::newRow("shortest round trip") << 0.1 << "0.1";
        QTest::newRow("sum drift kept") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -2.75 << "-2.75";
        QTest::newRow("large fraction, no exponent") << 1e15 + 0.5 << "1000000000000000.5";
        QTest::newRow("large whole, no exponent") << 94771234567.0 << "94771234567.0";
        QTest::newRow("huge") << 1e21 << "1e+21";
        QTest::newRow("tiny") << 1.5e-7 << "1.5e-7";
        QTest::newRow("small, no exponent") << 0.000001 << "0.000001";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
    }
    void shortest()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::shortest(value), text);
    }

    void fixedAndMoney_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("money");
        // fixed rounds half away from zero on the stored binary value: 0.125 is exact and gives
        // 0.13, while 1.115 is stored slightly below and gives 1.11.
        QTest::newRow("half up") << 0.125 << 2 << "0.13" << "0.13";
        QTest::newRow("below half in binary") << 1.115 << 2 << "1.11" << "1.11";
        QTest::newRow("negative half away") << -0.125 << 2 << "-0.13" << "-0.13";
        // money ignores the decimals column, always shows two places and groups thousands, so 2.5
        // reads "3" fixed but "2.50" as money.
        QTest::newRow("no decimals, half") << 2.5 << 0 << "3" << "2.50";
        QTest::newRow("grouping only in money") << 1234567.891 << 2 << "1234567.89" << "1,234,567.89";
        QTest::newRow("whole") << 1500.0 << 2 << "1500.00" << "1,500.00";
        QTest::newRow("zero") << 0.0 << 2 << "0.00" << "0.00";
        QTest::newRow("one decimal") << 99.95 << 1 << "100.0" << "99.95";
    }
    void fixedAndMoney()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, fixed);
        QFETCH(QString, money);
        QCOMPARE(NumberText::fixed(value, decimals), fixed);
        QCOMPARE(NumberText::money(value), money);
        // rupees is the money text with "Rs. " in front.
        QCOMPARE(NumberText::rupees(value), "Rs. " + money);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("local"); // "-" when it does not read
        // Zone-less stamps are read as local time; fractions are cut to milliseconds, and a comma
        // also marks them.
        QTest::newRow("blank") << "2025-01-15 14:05:09" << "2025-01-15 14:05:09.000";
        QTest::newRow("T and fraction") << "2025-01-15T14:05:09.5" << "2025-01-15 14:05:09.500";
        QTest::newRow("many fraction digits") << "2025-01-15T14:05:09.123456789" << "2025-01-15 14:05:09.123";
        QTest::newRow("comma fraction") << "2025-01-15T14:05:09,25" << "2025-01-15 14:05:09.250";
        QTest::newRow("minutes only") << "2025-01-15 14:05" << "2025-01-15 14:05:00.000";
        QTest::newRow("date only") << "2025-01-15" << "2025-01-15 00:00:00.000";
        QTest::newRow("compact") << "20250115T1405" << "2025-01-15 14:05:00.000";
        // Z and offsets are converted: 08:35:09Z plus 5:30 gives 14:05:09, and 03:35:09-05:00 is
        // 08:35:09 UTC, which is again 14:05:09.
        QTest::newRow("Z") << "2025-01-15T08:35:09Z" << "2025-01-15 14:05:09.000";
        QTest::newRow("lower z") << "2025-01-15T08:35:09z" << "2025-01-15 14:05:09.000";
        QTest::newRow("blank before Z") << "2025-01-15 08:35:09 Z" << "2025-01-15 14:05:09.000";
        QTest::newRow("offset") << "2025-01-15T14:05:09+05:30" << "2025-01-15 14:05:09.000";
        QTest::newRow("negative offset") << "2025-01-15T03:35:09-05:00" << "2025-01-15 14:05:09.000";
        // With the hour-only offset +00, 09:35:09 is UTC and reads 15:05:09 locally.
        QTest::newRow("hour offset") << "2025-01-15T09:35:09+00" << "2025-01-15 15:05:09.000";
        // "-" marks stamps that parse must reject.
        QTest::newRow("empty") << "" << "-";
        QTest::newRow("word") << "yesterday" << "-";
        QTest::newRow("month 13") << "2025-13-01" << "-";
        QTest::newRow("29 Feb, not leap") << "2025-02-29" << "-";
        QTest::newRow("minute 60") << "2025-01-15 14:60" << "-";
        QTest::newRow("dangling T") << "2025-01-15T" << "-";
        QTest::newRow("dangling fraction") << "2025-01-15T14:05:09." << "-";
        QTest::newRow("trailing blank") << "2025-01-15 14:05 " << "-";
        QTest::newRow("mixed dashes") << "2025-0115" << "-";
        QTest::newRow("offset hour 24") << "2025-01-15T14:05+24:00" << "-";
        QTest::newRow("two-digit year") << "25-01-15" << "-";
    }
    void parse()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, local);
        const auto time = TimeStamp::parse(stamp);
        QCOMPARE(time ? time->toLocalTime().toString("yyyy-MM-dd HH:mm:ss.zzz") : QString("-"), local);
        // When parsing fails, localText returns the stamp unchanged instead of an empty or partial
        // text.
        QCOMPARE(TimeStamp::localText(stamp, "yyyy-MM-dd HH:mm:ss.zzz"), local == "-" ? stamp : local);
    }

    // A local time skipped by a clock change does not read, so the text stays as it came.
    void skippedLocalTime()
    {
        // Central European zone with summer time; this stamp falls in the hour skipped when clocks
        // move forward, so it has no local reading.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        QVERIFY(!TimeStamp::parse("2025-03-30 02:30:00"));
        QCOMPARE(TimeStamp::localText("2025-03-30 02:30:00", "hh:mm AP"), QString("2025-03-30 02:30:00"));
        // 01:30 UTC during summer time is 2 hours ahead, so it shows as 03:30 AM.
        QCOMPARE(TimeStamp::localText("2025-03-30T01:30:00Z", "hh:mm AP"), QString("03:30 AM"));
        qputenv("TZ", "LKT-5:30");
        tzset();
    }

    void unconverted_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("shown");
        // Zone-less and Z stamps are shown as written; an offset is converted to UTC: 18:00+05:30
        // shows as 12:30 PM.
        QTest::newRow("zone-less as written") << "2025-01-31 18:00:00" << "31 Jan 2025, 06:00 PM";
        QTest::newRow("UTC stays UTC") << "2025-01-31T18:00:00Z" << "31 Jan 2025, 06:00 PM";
        QTest::newRow("offset shown in UTC") << "2025-01-31T18:00:00+05:30" << "31 Jan 2025, 12:30 PM";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unreadable") << "end of month" << "end of month";
    }
    void unconverted()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, shown);
        QCOMPARE(TimeStamp::unconvertedText(stamp, "dd MMM yyyy, hh:mm AP"), shown);
    }

    void serverWallClock_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("shown");
        // serverWallClock shows the written wall time and ignores Z and offsets, so 14:30 stays
        // 02:30 PM in every zone.
        QTest::newRow("plain") << "2025-01-10 14:30:00" << "2025-01-10 02:30 PM";
        QTest::newRow("morning") << "2025-03-05 10:07:44" << "2025-03-05 10:07 AM";
        QTest::newRow("Z not converted") << "2025-01-10T14:30:00.000000Z" << "2025-01-10 02:30 PM";
        QTest::newRow("offset not converted") << "2025-01-10T14:30:00+05:30" << "2025-01-10 02:30 PM";
        QTest::newRow("midnight") << "2025-01-10 00:05:00" << "2025-01-10 12:05 AM";
        QTest::newRow("word") << "yesterday" << "yesterday";
        // An unreadable stamp is returned with T turned into a blank; a fraction cuts the text at
        // the dot, while otherwise Z is kept.
        QTest::newRow("bad date keeps Z") << "2025-13-01T10:00:00Z" << "2025-13-01 10:00:00Z";
        QTest::newRow("bad date cut at fraction") << "2025-13-01T10:00:00.5Z" << "2025-13-01 10:00:00";
        QTest::newRow("empty") << "" << "";
    }
    void serverWallClock()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, shown);
        QCOMPARE(TimeStamp::serverWallClock(stamp), shown);
    }
};

QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
