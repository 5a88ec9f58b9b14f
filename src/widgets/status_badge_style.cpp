/*
 * Maps a status word, lower-cased and compared whole, to a text and background colour pair. There
 * are three groups of words; anything else, empty included, gets the last pair.
 */
#include "widgets/status_badge_style.h"

StatusBadgeStyle::Colors StatusBadgeStyle::colorsFor(const QString &status)
{
    const QString word = status.toLower();
    if (word == QLatin1String("success") || word == QLatin1String("approved")
        || word == QLatin1String("completed"))
        return {QColor::fromRgba(0xFF4CAF50), QColor::fromRgba(0xFFE8F5E9)};
    if (word == QLatin1String("pending") || word == QLatin1String("processing"))
        return {QColor::fromRgba(0xFFFFA726), QColor::fromRgba(0xFFFFF3E0)};
    if (word == QLatin1String("failed") || word == QLatin1String("rejected")
        || word == QLatin1String("error"))
        return {QColor::fromRgba(0xFFEF5350), QColor::fromRgba(0xFFFFEBEE)};
    return {QColor::fromRgba(0xFF9E9E9E), QColor::fromRgba(0xFFF5F5F5)};
}
