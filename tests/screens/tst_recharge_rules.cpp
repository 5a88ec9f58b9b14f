// The recharge form's number and amount rules on their own: the live checks of each field and
// the checks of PROCEED, with their order, messages and limits.
#include <QtTest>

#include "screens/recharge/recharge_rules.h"

using RechargeRules::Field;

// Registering Field as a metatype lets submit_data use it as a column type and lets submit read it
// back with QFETCH; without it the Field column would not compile.
Q_DECLARE_METATYPE(RechargeRules::Field)

namespace {

// Builds a provider with only the code, the digit count and the detection prefixes set, so each
// test changes just the fields it exercises; the int length from the data columns widens to qint64
// here.
ServiceProvider operatorWith(const QStringList &prefixes, qint64 length)
{
    ServiceProvider p;
    p.code = QStringLiteral("DIA");
    p.matchLength = length;
    p.detectionPrefixes = prefixes;
    return p;
}

// An absent limit is an invalid QVariant.
void setLimits(ServiceProvider &p, const QVariant &min, const QVariant &max)
{
    // An invalid QVariant leaves the provider's own default limit untouched, so a row can test one
    // limit, both, or neither.
    if (min.isValid())
        p.minimumAmount = min.toDouble();
    if (max.isValid())
        p.maximumAmount = max.toDouble();
}

} // namespace

// Qt Test pairs each slot with its _data slot: the _data slot adds named rows, and the test slot
// runs once per row with QFETCH reading that row's columns.
class TestRechargeRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the operator's prefixes and length, the text as typed, and then the expected
    // digits, prefix flag and live message; an empty message means no failure is expected.
    void number_data()
    {
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("prefixValid");
        QTest::addColumn<QString>("error");
        const QStringList p{"77", "76"};
        const QStringList zero{"0"};
        const QStringList none;
        QTest::newRow("full, first prefix") << p << 10 << "0771234567" << "0771234567" << true << "";
        QTest::newRow("full, second prefix") << p << 10 << "0761234567" << "0761234567" << true << "";
        QTest::newRow("national zero added") << p << 10 << "771234567" << "0771234567" << true << "";
        // Spaces and the plus sign are dropped, and the +94 form must end as the same ten digits
        // as the first row.
        QTest::newRow("country code") << p << 10 << "+94 77 123 4567" << "0771234567" << true << "";
        QTest::newRow("other prefix") << p << 10 << "0711234567" << "0711234567" << false << "";
        // Only one leading zero is skipped before matching, so the rest still starts with 07 and
        // matches neither 77 nor 76.
        QTest::newRow("only one zero ignored") << p << 10 << "0071234567" << "0071234567" << false << "";
        // The prefix is judged as soon as its digits are there, separately from length, so a short
        // number can have a valid prefix and still fail on length.
        QTest::newRow("prefix on a short number") << p << 10 << "077" << "077" << true << "Too short (Need 10 digits)";
        QTest::newRow("one digit short") << p << 10 << "077123456" << "077123456" << true << "Too short (Need 10 digits)";
        // A lone zero has no prefix digits yet, so the flag is false, but the length message still
        // appears.
        QTest::newRow("lone zero") << p << 10 << "0" << "0" << false << "Too short (Need 10 digits)";
        // Extra leading digits are cut away: the last 10 of 99990771234567 are 0771234567.
        QTest::newRow("longer is cut to the last digits") << p << 10 << "99990771234567" << "0771234567" << true << "";
        // Empty input, and input with no digits, produce no message, so a cleared field shows no
        // warning.
        QTest::newRow("empty: no message") << p << 10 << "" << "" << false << "";
        QTest::newRow("no digits: no message") << p << 10 << "abc" << "" << false << "";
        // A prefix of "0" matches the national zero itself, so 01234 passes the prefix check while
        // 12345678901 below does not.
        QTest::newRow("zero prefix, leading zero") << zero << 11 << "01234" << "01234" << true << "Too short (Need 11 digits)";
        QTest::newRow("zero prefix, other digit") << zero << 11 << "12345678901" << "12345678901" << false << "";
        // With no prefixes the flag is true in every row, even for empty input.
        QTest::newRow("no prefixes, short") << none << 9 << "1234567" << "1234567" << true << "Too short (Need 9 digits)";
        // Ten digits are cut to the last nine, so the leading zero is the digit that goes.
        QTest::newRow("no prefixes, zero dropped to fit") << none << 9 << "0771234567" << "771234567" << true << "";
        QTest::newRow("no prefixes, empty") << none << 9 << "" << "" << true << "";
        // Numbers are cut to the length, so only a length below zero is ever exceeded.
        QTest::newRow("negative length") << none << -1 << "0771234567" << "" << true << "Too long (Need -1 digits)";
    }

    // The failure must exist exactly when the row has a message, and every live number failure
    // must be reported on the Number field.
    void number()
    {
        QFETCH(QStringList, prefixes);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(bool, prefixValid);
        QFETCH(QString, error);
        const RechargeRules::NumberCheck check = RechargeRules::checkNumber(operatorWith(prefixes, length), typed);
        QCOMPARE(check.number, number);
        QCOMPARE(check.prefixValid, prefixValid);
        QCOMPARE(check.failure.has_value(), !error.isEmpty());
        if (check.failure) {
            QCOMPARE(check.failure->message, error);
            QCOMPARE(check.failure->field, Field::Number);
        }
    }

    // Limits are QVariants so an invalid one means no limit, and an invalid expected amount means
    // the text must not parse at all.
    void amount_data()
    {
        QTest::addColumn<QVariant>("min");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<QList<double>>("blocked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<bool>("isBlocked");
        QTest::addColumn<QString>("error");
        const QVariant none;
        const QVariant min(100.0);
        const QVariant max(5000.0);
        const QList<double> noBlocks;
        const QList<double> b{500};
        QTest::newRow("empty") << min << max << b << "" << none << false << "";
        QTest::newRow("within the limits") << min << max << b << "250" << QVariant(250.0) << false << "";
        QTest::newRow("exact minimum") << min << max << b << "100" << QVariant(100.0) << false << "";
        // The limit in the message is printed without decimals, here 100.
        QTest::newRow("below minimum") << min << max << b << "99.99" << QVariant(99.99) << false << "Minimum amount is LKR 100";
        QTest::newRow("exact maximum") << min << max << b << "5000" << QVariant(5000.0) << false << "";
        QTest::newRow("above maximum") << min << max << b << "5000.01" << QVariant(5000.01) << false << "Maximum amount is LKR 5000";
        // A minimum of 99.5 is shown as 100, and 10 falls below it.
        QTest::newRow("minimum rounded half up") << QVariant(99.5) << none << noBlocks << "10" << QVariant(10.0) << false << "Minimum amount is LKR 100";
        // 45 is below the minimum of 50 and above the maximum of 40; only the maximum message is
        // expected when both fail.
        QTest::newRow("maximum replaces minimum") << QVariant(50.0) << QVariant(40.0) << noBlocks << "45" << QVariant(45.0) << false << "Maximum amount is LKR 40";
        // With no limits the live check accepts zero and negative amounts; checkSubmit refuses
        // them.
        QTest::newRow("no limits, zero") << none << none << noBlocks << "0" << QVariant(0.0) << false << "";
        QTest::newRow("no limits, negative") << none << none << noBlocks << "-5" << QVariant(-5.0) << false << "";
        // Commas are removed wherever they appear before the text is parsed, so 1,,50,0 reads as
        // 1500.
        QTest::newRow("thousands comma") << min << max << b << "1,500" << QVariant(1500.0) << false << "";
        QTest::newRow("commas anywhere") << min << max << b << "1,,50,0" << QVariant(1500.0) << false << "";
        QTest::newRow("comma, over maximum") << min << max << b << "6,000" << QVariant(6000.0) << false << "Maximum amount is LKR 5000";
        QTest::newRow("decimals") << min << max << b << "150.75" << QVariant(150.75) << false << "";
        QTest::newRow("point first") << none << none << noBlocks << ".5" << QVariant(0.5) << false << "";
        QTest::newRow("point last") << none << none << noBlocks << "5." << QVariant(5.0) << false << "";
        // Exponent notation parses, so 1e2 is read as 100.
        QTest::newRow("exponent") << min << max << b << "1e2" << QVariant(100.0) << false << "";
        QTest::newRow("blocked") << min << max << b << "500" << QVariant(500.0) << true << "Amount 500 is blocked permanently";
        // 499.995 lies 0.005 from 500 and counts as blocked; the message names the blocked value,
        // 500, not the typed one.
        QTest::newRow("blocked within a cent") << min << max << b << "499.995" << QVariant(499.995) << true << "Amount 500 is blocked permanently";
        // At 0.02 from 500 the amount no longer matches the blocked value.
        QTest::newRow("two cents off is not blocked") << min << max << b << "500.02" << QVariant(500.02) << false << "";
        // Comma removal happens before the blocked comparison, so 1,500 matches the blocked 1500.
        QTest::newRow("blocked with a comma") << none << none << QList<double>{1500} << "1,500" << QVariant(1500.0) << true << "Amount 1500 is blocked permanently";
        // 500 is below the minimum of 1000, but the blocked message wins.
        QTest::newRow("blocked beats minimum") << QVariant(1000.0) << none << b << "500" << QVariant(500.0) << true << "Amount 500 is blocked permanently";
        QTest::newRow("letters") << min << max << b << "12a" << none << false << "Invalid Amount";
        QTest::newRow("space inside") << min << max << b << "1 000" << none << false << "Invalid Amount";
        QTest::newRow("comma alone") << min << max << b << "," << none << false << "Invalid Amount";
        // Because every comma is removed, 150,5 becomes 1505, not 150.5.
        QTest::newRow("decimal comma read as grouping") << min << max << b << "150,5" << QVariant(1505.0) << false << "";
        QTest::newRow("two points") << min << max << b << "1.2.3" << none << false << "Invalid Amount";
        // Text that would parse to infinity, whether written as a word or overflowing as 1e999,
        // must give no amount and the invalid message.
        QTest::newRow("infinity word") << none << none << noBlocks << "inf" << none << false << "Invalid Amount";
        QTest::newRow("overflow") << none << none << noBlocks << "1e999" << none << false << "Invalid Amount";
    }

    // The prefixes are fixed here; only the limits and the blocked list vary by row, and the
    // blocked list replaces whatever the provider held.
    void amount()
    {
        QFETCH(QVariant, min);
        QFETCH(QVariant, max);
        QFETCH(QList<double>, blocked);
        QFETCH(QString, typed);
        QFETCH(QVariant, amount);
        QFETCH(bool, isBlocked);
        QFETCH(QString, error);
        ServiceProvider p = operatorWith({"77", "76"}, 10);
        setLimits(p, min, max);
        p.blockedValues = blocked;
        const RechargeRules::AmountCheck check = RechargeRules::checkAmount(p, typed);
        QCOMPARE(check.amount.has_value(), amount.isValid());
        if (check.amount)
            QCOMPARE(*check.amount, amount.toDouble());
        QCOMPARE(check.blocked, isBlocked);
        QCOMPARE(check.failure.has_value(), !error.isEmpty());
        if (check.failure) {
            QCOMPARE(check.failure->message, error);
            QCOMPARE(check.failure->field, Field::Amount);
        }
    }

    // The operator: prefixes 77 and 76, ten digits, 100 to 5000, 50 and 500 blocked.
    void submit_data()
    {
        // Prefix validity is passed in rather than worked out, so rows can combine a flag with a
        // number freely. The field column is compared only when a failure is expected, and the
        // sent amount only when none is.
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("prefixValid");
        QTest::addColumn<QString>("error");
        QTest::addColumn<Field>("field");
        QTest::addColumn<double>("sent");
        const QStringList p{"77", "76"};
        const QString ok = QStringLiteral("0771234567");
        const QString none;
        // The number is checked first: even with both fields empty, the number message is the one
        // shown.
        QTest::newRow("both empty") << p << "" << "" << false << "PLEASE ENTER NUMBER" << Field::Number << 0.0;
        QTest::newRow("number empty") << p << "" << "200" << false << "PLEASE ENTER NUMBER" << Field::Number << 0.0;
        QTest::newRow("amount empty") << p << ok << "" << true << "PLEASE ENTER AMOUNT" << Field::Amount << 0.0;
        // On submit, zero, negative, non-numeric and comma-grouped amounts are all refused as
        // invalid, unlike the live check, which accepts commas.
        QTest::newRow("zero") << p << ok << "0" << true << "INVALID AMOUNT" << Field::Amount << 0.0;
        QTest::newRow("negative") << p << ok << "-5" << true << "INVALID AMOUNT" << Field::Amount << 0.0;
        QTest::newRow("letters") << p << ok << "abc" << true << "INVALID AMOUNT" << Field::Amount << 0.0;
        QTest::newRow("thousands comma refused") << p << ok << "1,000" << true << "INVALID AMOUNT" << Field::Amount << 0.0;
        // 07112 has a bad prefix and is too short, yet the unparsable amount is reported first, so
        // the amount-validity check runs before any number check.
        QTest::newRow("amount before prefix") << p << "07112" << "abc" << false << "INVALID AMOUNT" << Field::Amount << 0.0;
        // A bad prefix is reported before the wrong length.
        QTest::newRow("prefix before length") << p << "07112" << "200" << false << "INVALID OPERATOR PREFIX" << Field::Number << 0.0;
        // 500 is blocked, but the prefix failure is reported first.
        QTest::newRow("prefix before amount rules") << p << ok << "500" << false << "INVALID OPERATOR PREFIX" << Field::Number << 0.0;
        // With no prefixes the false flag is ignored and the submission passes.
        QTest::newRow("no prefixes: flag not read") << QStringList{} << ok << "200" << false << none << Field::Number << 200.0;
        QTest::newRow("one digit short") << p << "077123456" << "200" << true << "NUMBER LENGTH INCORRECT (Need 10 digits)" << Field::Number << 0.0;
        // Submit needs exactly ten digits and does not cut longer input as the live check does, so
        // eleven digits fail.
        QTest::newRow("one digit long") << p << "07712345678" << "200" << true << "NUMBER LENGTH INCORRECT (Need 10 digits)" << Field::Number << 0.0;
        QTest::newRow("length before amount rules") << p << "077123456" << "6000" << true << "NUMBER LENGTH INCORRECT (Need 10 digits)" << Field::Number << 0.0;
        QTest::newRow("blocked") << p << ok << "500" << true << "AMOUNT IS BLOCKED PERMANENTLY" << Field::Amount << 0.0;
        QTest::newRow("blocked within a cent") << p << ok << "500.004" << true << "AMOUNT IS BLOCKED PERMANENTLY" << Field::Amount << 0.0;
        // 50 is both blocked and below 100; blocked is reported first.
        QTest::newRow("blocked before minimum") << p << ok << "50" << true << "AMOUNT IS BLOCKED PERMANENTLY" << Field::Amount << 0.0;
        QTest::newRow("below minimum") << p << ok << "99.99" << true << "MINIMUM AMOUNT REQUIRED IS LKR 100" << Field::Amount << 0.0;
        QTest::newRow("exact minimum") << p << ok << "100" << true << none << Field::Number << 100.0;
        QTest::newRow("exact maximum") << p << ok << "5000" << true << none << Field::Number << 5000.0;
        QTest::newRow("above maximum") << p << ok << "5000.5" << true << "MAXIMUM AMOUNT ALLOWED IS LKR 5000" << Field::Amount << 0.0;
        QTest::newRow("decimals") << p << ok << "150.75" << true << none << Field::Number << 150.75;
        // As in the live check, 1e2 passes and 100 is sent.
        QTest::newRow("exponent") << p << ok << "1e2" << true << none << Field::Number << 100.0;
    }

    // Every row uses a ten-digit operator with limits of 100 to 5000 and blocks at 50 and 500; on
    // success the number must come back unchanged and the amount must equal the sent column.
    void submit()
    {
        QFETCH(QStringList, prefixes);
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(bool, prefixValid);
        QFETCH(QString, error);
        QFETCH(Field, field);
        QFETCH(double, sent);
        ServiceProvider p = operatorWith(prefixes, 10);
        // Plain doubles become valid QVariants, so both limits are always set here.
        setLimits(p, 100.0, 5000.0);
        p.blockedValues = {50, 500};
        const RechargeRules::SubmitCheck check = RechargeRules::checkSubmit(p, number, amount, prefixValid);
        QCOMPARE(check.ok(), error.isEmpty());
        if (check.failure) {
            QCOMPARE(check.failure->message, error);
            QCOMPARE(check.failure->field, field);
        } else {
            QCOMPARE(check.number, number);
            QCOMPARE(check.amount, sent);
        }
    }

    // The limits are written in the operator's currency as the server gave it.
    void currencyInMessages()
    {
        // With no prefixes and a nine-digit length, 771234567 passes the number checks, so only
        // the amount limits can fail.
        ServiceProvider p = operatorWith({}, 9);
        p.currency = QStringLiteral("inr");
        setLimits(p, 10.0, 20.0);
        // The currency is used as given, lower case included, and the limits 10 and 20 are printed
        // without decimals.
        QCOMPARE(RechargeRules::checkAmount(p, "5").failure->message, QString("Minimum amount is inr 10"));
        QCOMPARE(RechargeRules::checkAmount(p, "25").failure->message, QString("Maximum amount is inr 20"));
        QCOMPARE(RechargeRules::checkSubmit(p, "771234567", "5", true).failure->message,
                 QString("MINIMUM AMOUNT REQUIRED IS inr 10"));
        QCOMPARE(RechargeRules::checkSubmit(p, "771234567", "25", true).failure->message,
                 QString("MAXIMUM AMOUNT ALLOWED IS inr 20"));
    }
};

// The GUI-less main runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRechargeRules)
#include "tst_recharge_rules.moc"
