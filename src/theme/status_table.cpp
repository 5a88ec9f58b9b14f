#include "theme/status_table.h"

#include <array>

namespace {
constexpr QRgb green = 0xFF4CAF50, orange = 0xFFFF9800, red = 0xFFF44336, indigo = 0xFF3F51B5,
               failRed = 0xFFEF5350, grey = 0xFF9E9E9E;

struct Row {
    const char *word;
    QRgb bar, pill;
    bool pulsing;
    QRgb badgeText, badgeBackground;
};

// Bars: success green, pending and processing orange, anything else red. Pills: success
// green, pending orange, work under way indigo and pulsing, failed red, anything else grey.
// Badges: done green, waiting orange, refused red, anything else grey.
constexpr std::array<Row, 10> rows{{
    {"success", green, green, false, 0xFF4CAF50, 0xFFE8F5E9},
    {"approved", red, grey, false, 0xFF4CAF50, 0xFFE8F5E9},
    {"completed", red, grey, false, 0xFF4CAF50, 0xFFE8F5E9},
    {"pending", orange, orange, false, 0xFFFFA726, 0xFFFFF3E0},
    {"processing", orange, indigo, true, 0xFFFFA726, 0xFFFFF3E0},
    {"active", red, indigo, true, 0xFF9E9E9E, 0xFFF5F5F5},
    {"started", red, indigo, true, 0xFF9E9E9E, 0xFFF5F5F5},
    {"failed", red, failRed, false, 0xFFEF5350, 0xFFFFEBEE},
    {"rejected", red, grey, false, 0xFFEF5350, 0xFFFFEBEE},
    {"error", red, grey, false, 0xFFEF5350, 0xFFFFEBEE},
}};
constexpr Row other{"", red, grey, false, 0xFF9E9E9E, 0xFFF5F5F5};
} // namespace

StatusLook StatusTable::of(const QString &status)
{
    const QString word = status.toLower();
    const Row *row = &other;
    for (const Row &r : rows) {
        if (word == QLatin1String(r.word)) {
            row = &r;
            break;
        }
    }
    return {word.toUpper(),
            QColor::fromRgba(row->bar),
            QColor::fromRgba(row->pill),
            row->pulsing,
            QColor::fromRgba(row->badgeText),
            QColor::fromRgba(row->badgeBackground)};
}

bool StatusTable::isSuccess(const QString &status)
{
    return status.compare(QLatin1String("success"), Qt::CaseInsensitive) == 0;
}

// ---- money pages ---------------------------------------------------------------------------

CommissionLook StatusTable::commission(const QString &rateKind)
{
    if (rateKind.contains(QLatin1String("charge"), Qt::CaseInsensitive))
        return {QStringLiteral("EXTRA CHARGE"), QColor::fromRgba(failRed), true};
    return {QStringLiteral("EARNINGS"), QColor::fromRgba(green), false};
}

QColor StatusTable::balanceMove(double before, double after)
{
    // The direction of the balance, not the sign of the amount.
    return QColor::fromRgba(after > before ? green : failRed);
}
