#include "theme/status_table.h"

#include <array>

#include "theme/app_theme.h"

namespace {
constexpr QRgb green = Palette::success, orange = Palette::orange, red = Palette::red,
               indigo = Palette::indigo, failRed = Palette::danger, grey = Palette::grey;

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
    {"success", green, green, false, green, 0xFFE8F5E9},
    {"approved", red, grey, false, green, 0xFFE8F5E9},
    {"completed", red, grey, false, green, 0xFFE8F5E9},
    {"pending", orange, orange, false, 0xFFFFA726, 0xFFFFF3E0},
    {"processing", orange, indigo, true, 0xFFFFA726, 0xFFFFF3E0},
    {"active", red, indigo, true, grey, 0xFFF5F5F5},
    {"started", red, indigo, true, grey, 0xFFF5F5F5},
    {"failed", red, failRed, false, failRed, 0xFFFFEBEE},
    {"rejected", red, grey, false, failRed, 0xFFFFEBEE},
    {"error", red, grey, false, failRed, 0xFFFFEBEE},
}};
constexpr Row other{"", red, grey, false, grey, 0xFFF5F5F5};

// The dark theme's pills: deeper shades that carry white letters at 4.5:1 or more (indigo
// already does).
QRgb darkPill(QRgb pill)
{
    switch (pill) {
    case green: return 0xFF2E7D32;
    case orange: return 0xFFB45309;
    case failRed: return 0xFFC62828;
    case grey: return 0xFF757575;
    default: return pill;
    }
}

// The dark theme's badges: a light tone of the colour on the colour at 20 % over the card.
struct BadgeLook {
    QRgb text, background;
};
BadgeLook darkBadge(QRgb lightBackground)
{
    switch (lightBackground) {
    case 0xFFE8F5E9: return {0xFF81C784, 0xFF2A3E2B};
    case 0xFFFFF3E0: return {0xFFFFB74D, 0xFF4E3D23};
    case 0xFFFFEBEE: return {0xFFEF9A9A, 0xFF4B2C2B};
    default: return {0xFFBDBDBD, 0xFF3B3B3B};
    }
}
} // namespace

StatusLook StatusTable::of(const QString &status, bool dark)
{
    const QString word = status.toLower();
    const Row *row = &other;
    for (const Row &r : rows) {
        if (word == QLatin1String(r.word)) {
            row = &r;
            break;
        }
    }
    const BadgeLook badge = dark ? darkBadge(row->badgeBackground)
                                 : BadgeLook{row->badgeText, row->badgeBackground};
    return {word.toUpper(),
            QColor::fromRgba(row->bar),
            QColor::fromRgba(dark ? darkPill(row->pill) : row->pill),
            row->pulsing,
            QColor::fromRgba(badge.text),
            QColor::fromRgba(badge.background)};
}

bool StatusTable::isSuccess(const QString &status)
{
    return status.compare(QLatin1String("success"), Qt::CaseInsensitive) == 0;
}

// ---- complaints ----

QColor StatusTable::complaint(const QString &status)
{
    const QString word = status.toLower();
    if (word == QLatin1String("open"))
        return QColor::fromRgba(failRed);
    if (word == QLatin1String("processing"))
        return QColor::fromRgba(orange);
    if (word == QLatin1String("refunded"))
        return QColor::fromRgba(green);
    return QColor::fromRgba(grey);
}

// ---- API access ---------------------------------------------------------------------------------

AccessLook AccessStatus::of(bool enabled)
{
    if (enabled)
        return {QStringLiteral("ENABLED"), QColor::fromRgba(green), QStringLiteral("check_circle")};
    return {QStringLiteral("DISABLED"), QColor::fromRgba(failRed), QStringLiteral("block")};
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
