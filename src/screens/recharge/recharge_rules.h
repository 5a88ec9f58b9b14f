#pragma once
#include <QString>

#include <optional>

#include "models/service_provider.h"

// The number and amount rules of the recharge form, free of the form: plain values in, a
// verdict out. The form decides when each runs (the number and amount checks on every change
// of their field, the PROCEED check on a tap or the enter key) and what the verdict moves.
namespace RechargeRules {

enum class Field { Number, Amount };

struct Failure {
    Field field = Field::Number;
    QString message;
};

// The number as the agent typed it, checked while typing.
struct NumberCheck {
    QString number;          // the typed text in the operator's form: what the field shows
    bool prefixValid = true; // always true for an operator without detection prefixes
    std::optional<Failure> failure; // too short or too long
};
// `typed` is the field's text without surrounding spaces.
NumberCheck checkNumber(const ServiceProvider &provider, const QString &typed);

// Whether thousands commas are dropped before reading: the live check drops them, PROCEED
// reads the text as typed.
enum class Commas { Ignored, Refused };
std::optional<double> readAmount(const QString &text, Commas commas);

// The amount as the agent typed it, checked while typing.
struct AmountCheck {
    std::optional<double> amount; // nothing for empty or unreadable text
    bool blocked = false;         // the amount is one of the operator's blocked values
    std::optional<Failure> failure;
};
// `typed` is the field's text without surrounding spaces; empty text is no failure.
AmountCheck checkAmount(const ServiceProvider &provider, const QString &typed);

// PROCEED: the first failing check, else the number and amount to confirm and send.
struct SubmitCheck {
    std::optional<Failure> failure;
    QString number;
    double amount = 0;
    bool ok() const { return !failure; }
};
// `number` and `amountText` are the fields' texts without surrounding spaces. `prefixValid`
// is what the live number check last found: PROCEED does not check the prefix again.
SubmitCheck checkSubmit(const ServiceProvider &provider, const QString &number, const QString &amountText,
                        bool prefixValid);

} // namespace RechargeRules
