#pragma once
#include <QString>

// Number and money text as the screens show it. Every form rounds halves away from zero
// at its precision and never depends on the system locale.
namespace NumberText {

// Shortest text that reads back to the same real; a whole value keeps ".0" (9.0 -> "9.0").
QString shortest(double value);

// Fixed decimals without grouping (0.125 -> "0.13", 1500 -> "1500.00" with 2).
QString fixed(double value, int decimals);

// The en_US pattern "#,##0.00" (1234.5 -> "1,234.50").
QString money(double value);

// "Rs. " followed by money(value).
QString rupees(double value);

} // namespace NumberText
