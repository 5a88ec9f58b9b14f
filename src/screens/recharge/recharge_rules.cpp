/*
 * Implements the recharge form's checks as plain functions over a ServiceProvider's rules.
 * checkNumber formats the typed number, then judges its length and detection prefix. checkAmount
 * reads the amount with commas dropped and judges blocked values and limits. checkSubmit runs the
 * PROCEED checks in a fixed order and stops at the first one that fails, taking the prefix verdict
 * from the caller instead of recomputing it. Both amount paths match blocked values by the same
 * tolerance helper.
 */
#include "screens/recharge/recharge_rules.h"

#include "utils/amount_text.h"
#include "utils/number_formatter.h"

#include <cmath>

namespace RechargeRules {

namespace {

bool isBlocked(const QList<double> &blocked, double amount)
{
    for (double b : blocked) {
        if (std::fabs(b - amount) < 0.01)
            return true;
    }
    return false;
}

// Gives false for an empty prefix list or an empty number, so callers must treat "no prefixes"
// themselves; checkNumber maps it to true. Example: prefixes {"17"} and number "0171234" strip to
// "171234", which matches.
bool prefixMatches(const QStringList &prefixes, const QString &number)
{
    if (prefixes.isEmpty() || number.isEmpty())
        return false;
    // With "0" as the only prefix, the number itself must start with a zero, because stripping
    // that zero first, as below, would test the rest against "0".
    if (prefixes.size() == 1 && prefixes.constFirst() == QLatin1String("0"))
        return number.startsWith(u'0');
    // One national zero is ignored; the prefixes are compared as they are.
    const QString rest = number.startsWith(u'0') && number.size() >= 2 ? number.mid(1) : number;
    for (const QString &prefix : prefixes) {
        if (rest.startsWith(prefix))
            return true;
    }
    return false;
}

Failure numberFailure(const QString &message)
{
    return {Field::Number, message};
}

Failure amountFailure(const QString &message)
{
    return {Field::Amount, message};
}

} // namespace

// The length rules judge the text after NumberFormatter::formatForService has put it in the
// operator's form, not the raw typing, and that formatted text is what the field shows. Example:
// matchLength 11 and a formatted "0171234" of 7 characters give "Too short (Need 11 digits)". An
// empty number gets no length failure.
NumberCheck checkNumber(const ServiceProvider &provider, const QString &typed)
{
    const int length = int(provider.matchLength);
    const QStringList &prefixes = provider.detectionPrefixes;
    NumberCheck check;
    check.number = NumberFormatter::formatForService(typed, length, prefixes);
    const QString &number = check.number;

    if (!number.isEmpty() && number.size() < length)
        check.failure = numberFailure(QStringLiteral("Too short (Need %1 digits)").arg(length));
    else if (number.size() > length)
        check.failure = numberFailure(QStringLiteral("Too long (Need %1 digits)").arg(length));

    // The prefix verdict is computed even for a number of the wrong length; an empty number is
    // invalid whenever the operator has prefixes.
    check.prefixValid = prefixes.isEmpty() ? true : prefixMatches(prefixes, number);
    return check;
}

// Refused hands the text to AmountText::read unchanged; Ignored removes every comma first, so
// "1,000" is read as "1000".
std::optional<double> readAmount(const QString &text, Commas commas)
{
    if (commas == Commas::Refused)
        return AmountText::read(text);
    QString plain = text;
    plain.remove(u',');
    return AmountText::read(plain);
}

// The order is: unreadable, then blocked, which also sets `blocked` and returns, then minimum and
// maximum. There is no test for zero or negative amounts here; only a blocked value or a minimum
// catches them while typing.
AmountCheck checkAmount(const ServiceProvider &provider, const QString &typed)
{
    AmountCheck check;
    if (typed.isEmpty())
        return check;
    check.amount = readAmount(typed, Commas::Ignored);
    if (!check.amount) {
        check.failure = amountFailure(QStringLiteral("Invalid Amount"));
        return check;
    }
    const double amount = *check.amount;
    if (!provider.blockedValues.isEmpty() && isBlocked(provider.blockedValues, amount)) {
        check.failure = amountFailure(QStringLiteral("Amount ") + AmountText::whole(amount)
                                      + QStringLiteral(" is blocked permanently"));
        check.blocked = true;
        return check;
    }
    // Both out of range cannot happen with sane limits; if it does, the maximum's message shows.
    if (provider.minimumAmount && amount < *provider.minimumAmount)
        check.failure = amountFailure(QStringLiteral("Minimum amount is ") + provider.currency + u' '
                                      + AmountText::whole(*provider.minimumAmount));
    if (provider.maximumAmount && amount > *provider.maximumAmount)
        check.failure = amountFailure(QStringLiteral("Maximum amount is ") + provider.currency + u' '
                                      + AmountText::whole(*provider.maximumAmount));
    return check;
}

// The checks run in this order: empty number, empty amount, readable and positive amount, prefix,
// exact length, blocked, minimum, maximum. Example: a 10-digit number for matchLength 11 with
// amount "abc" fails with "INVALID AMOUNT", because the amount is checked before the length.
// `number` and `amount` are filled only when every check passes.
SubmitCheck checkSubmit(const ServiceProvider &provider, const QString &number, const QString &amountText,
                        bool prefixValid)
{
    SubmitCheck check;
    // Stores the failure and returns a copy of the check, so each early return carries the failure
    // alone, with number empty and amount 0.
    const auto fail = [&check](Failure failure) {
        check.failure = std::move(failure);
        return check;
    };
    if (number.isEmpty())
        return fail(numberFailure(QStringLiteral("PLEASE ENTER NUMBER")));
    if (amountText.isEmpty())
        return fail(amountFailure(QStringLiteral("PLEASE ENTER AMOUNT")));
    // Read as typed: a thousands comma fails here although the live check ignores it.
    const std::optional<double> amount = readAmount(amountText, Commas::Refused);
    // `!(*amount > 0)` rejects zero, negative amounts and NaN in one test.
    if (!amount || !(*amount > 0))
        return fail(amountFailure(QStringLiteral("INVALID AMOUNT")));
    if (!provider.detectionPrefixes.isEmpty() && !prefixValid)
        return fail(numberFailure(QStringLiteral("INVALID OPERATOR PREFIX")));
    // Here the length must match exactly, whereas the live check only shows it as a failure
    // message.
    if (number.size() != provider.matchLength)
        return fail(numberFailure(QStringLiteral("NUMBER LENGTH INCORRECT (Need %1 digits)").arg(provider.matchLength)));
    if (!provider.blockedValues.isEmpty() && isBlocked(provider.blockedValues, *amount))
        return fail(amountFailure(QStringLiteral("AMOUNT IS BLOCKED PERMANENTLY")));
    if (provider.minimumAmount && *amount < *provider.minimumAmount)
        return fail(amountFailure(QStringLiteral("MINIMUM AMOUNT REQUIRED IS ") + provider.currency + u' '
                                  + AmountText::whole(*provider.minimumAmount)));
    if (provider.maximumAmount && *amount > *provider.maximumAmount)
        return fail(amountFailure(QStringLiteral("MAXIMUM AMOUNT ALLOWED IS ") + provider.currency + u' '
                                  + AmountText::whole(*provider.maximumAmount)));
    check.number = number;
    check.amount = *amount;
    return check;
}

} // namespace RechargeRules
