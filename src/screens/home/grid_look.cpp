/*
 * Builds the look map a tile grid draws from. Without server settings every key takes the grid's
 * default or a blank, transparent style. With settings each key comes from them, and aspect and
 * icon size fall back to defaults only when not positive. boxSize is always the icon size plus 14.
 */
#include "screens/home/grid_look.h"

#include <QColor>

QVariantMap GridLook::of(const std::optional<GridThemeSettings> &settings, const GridLookDefaults &defaults)
{
    QVariantMap look;
    if (!settings) {
        look[QStringLiteral("aspect")] = defaults.aspect;
        look[QStringLiteral("iconSize")] = defaults.iconSize;
        look[QStringLiteral("fontWeight")] = defaults.fontWeight;
        look[QStringLiteral("shape")] = QStringLiteral("none");
        look[QStringLiteral("containerColor")] = QColor(Qt::transparent);
        look[QStringLiteral("containerOpacity")] = 0.0;
        look[QStringLiteral("separator")] = false;
        look[QStringLiteral("separatorWidth")] = 0.0;
        look[QStringLiteral("separatorThickness")] = 0.0;
        look[QStringLiteral("separatorColor")] = QColor(Qt::transparent);
    } else {
        const GridThemeSettings &s = *settings;
        // A zero height would make the tiles endless; fall back to the default shape then.
        look[QStringLiteral("aspect")] = s.cardHeight > 0 && s.cardWidth > 0 ? s.cardWidth / s.cardHeight
                                                                             : defaults.aspect;
        // A non-positive icon size also falls back, so boxSize below never starts from zero.
        look[QStringLiteral("iconSize")] = s.iconSize > 0 ? s.iconSize : defaults.iconSize;
        look[QStringLiteral("fontWeight")] = s.getParsedFontWeight();
        look[QStringLiteral("shape")] = s.containerShape;
        look[QStringLiteral("containerColor")] = s.getParsedContainerColor();
        look[QStringLiteral("containerOpacity")] = s.containerOpacity;
        look[QStringLiteral("separator")] = s.separatorEnabled;
        // The separator length is a percentage of the card width: a 100-wide card at 60 gives 60.
        look[QStringLiteral("separatorWidth")] = s.cardWidth * s.separatorWidthPct / 100.0;
        look[QStringLiteral("separatorThickness")] = s.separatorThickness;
        look[QStringLiteral("separatorColor")] = s.getParsedSeparatorColor();
    }
    // An icon size of 58 gives a box of 72.
    look[QStringLiteral("boxSize")] = look.value(QStringLiteral("iconSize")).toDouble() + 14;
    return look;
}
