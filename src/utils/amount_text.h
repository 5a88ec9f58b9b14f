#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// Amounts as the agent types them.
namespace AmountText {

// A finite decimal number: optional sign, ASCII digits with an optional point and fraction,
// optional exponent; nothing around it. Anything else, or a value out of range, is nothing.
std::optional<double> read(QStringView text);

// The nearest whole number, halves away from zero, no grouping (99.5 -> "100").
QString whole(double value);

} // namespace AmountText
