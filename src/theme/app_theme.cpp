/*
 * Builds the light and dark ThemeData values from fixed colours. Two scheme builders fill the
 * colour roles, and a text helper pairs a Poppins font with a colour. lightTheme and darkTheme
 * fill each component style and the brightness-dependent ThemeColors members, leaving the rest at
 * their struct defaults. Each call builds a fresh value and keeps nothing between calls.
 */
#include "theme/app_theme.h"

namespace {
// fromRgba keeps the top byte as alpha, so 0x99000000 is black at 60 % and 0xFF values are opaque.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

constexpr QRgb accent = Palette::accent;

ThemeTextStyle text(int size, int weight, QRgb color)
{
    return {AppTheme::font(size, weight), argb(color)};
}

// Seeded from the accent by the Material 3 tonal-spot rule (light), with primary,
// surface and error fixed.
ThemeScheme lightScheme()
{
    ThemeScheme s;
    s.primary = argb(accent);
    s.onPrimary = argb(0xFFFFFFFF);
    s.primaryContainer = argb(0xFFFFDBD0);
    s.onPrimaryContainer = argb(0xFF723520);
    s.secondary = argb(0xFF77574D);
    s.onSecondary = argb(0xFFFFFFFF);
    s.secondaryContainer = argb(0xFFFFDBD0);
    s.onSecondaryContainer = argb(0xFF5D4036);
    s.tertiary = argb(0xFF6A5E2F);
    s.onTertiary = argb(0xFFFFFFFF);
    s.tertiaryContainer = argb(0xFFF3E2A7);
    s.onTertiaryContainer = argb(0xFF51461A);
    s.error = argb(0xFFEF5350);
    s.onError = argb(0xFFFFFFFF);
    s.errorContainer = argb(0xFFFFDAD6);
    s.onErrorContainer = argb(0xFF93000A);
    s.background = argb(0xFFFFF8F6);
    s.onBackground = argb(0xFF231917);
    s.surface = argb(0xFFFFFFFF);
    s.onSurface = argb(0xFF231917);
    s.surfaceVariant = argb(0xFFF5DED7);
    s.onSurfaceVariant = argb(0xFF53433F);
    s.outline = argb(0xFF85736E);
    s.outlineVariant = argb(0xFFD8C2BB);
    s.shadow = argb(0xFF000000);
    s.scrim = argb(0xFF000000);
    s.inverseSurface = argb(0xFF392E2B);
    s.onInverseSurface = argb(0xFFFFEDE8);
    s.inversePrimary = argb(0xFFFFB59D);
    s.surfaceTint = argb(0xFF8F4C35);
    return s;
}

// Given role by role; the roles left open follow their base role.
ThemeScheme darkScheme()
{
    ThemeScheme s;
    s.primary = argb(accent);
    s.onPrimary = argb(0xFFFFFFFF);
    s.secondary = argb(0xFFFF8A5C);
    s.onSecondary = argb(0xFF000000);
    s.error = argb(0xFFEF5350);
    s.onError = argb(0xFF000000);
    s.surface = argb(0xFF1A1A1A);
    s.onSurface = argb(0xFFF5F5F5);
    s.outline = argb(0xFF333333);
    s.background = argb(0xFF121212);
    s.onBackground = argb(0xFFFFFFFF);

    // The container, variant and inverse roles copy base roles set above, so this block must stay
    // after them. Within it, tertiary copies secondary and tertiaryContainer then copies tertiary,
    // so tertiary must be assigned before its container.
    s.primaryContainer = s.primary;
    s.onPrimaryContainer = s.onPrimary;
    s.secondaryContainer = s.secondary;
    s.onSecondaryContainer = s.onSecondary;
    s.tertiary = s.secondary;
    s.onTertiary = s.onSecondary;
    s.tertiaryContainer = s.tertiary;
    s.onTertiaryContainer = s.onTertiary;
    s.errorContainer = s.error;
    s.onErrorContainer = s.onError;
    s.surfaceVariant = s.surface;
    s.onSurfaceVariant = s.onSurface;
    s.outlineVariant = s.outline;
    s.shadow = argb(0xFF000000);
    s.scrim = argb(0xFF000000);
    // The inverse pair swaps surface and its text: the light text colour becomes the inverse
    // surface, and the dark surface becomes its text.
    s.inverseSurface = s.onSurface;
    s.onInverseSurface = s.surface;
    s.inversePrimary = s.onPrimary;
    s.surfaceTint = s.primary;
    return s;
}
} // namespace

// The family renders as Poppins only once AppFonts::load has registered it; otherwise Qt
// substitutes a system font. The weight is cast straight to QFont::Weight, so callers pass Qt's
// scale values such as QFont::DemiBold.
QFont AppTheme::font(int pixelSize, int weight)
{
    QFont f(QString::fromLatin1(fontFamily));
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

ThemeData AppTheme::lightTheme()
{
    ThemeData t;
    t.dark = false;
    t.scheme = lightScheme();
    t.primary = argb(accent);
    t.pageBackground = argb(0xFFF5F5F5);
    t.cardColor = t.scheme.surface;
    // Not fixed for the light theme: the surface, and the toolkit's light divider.
    t.canvasColor = t.scheme.surface;
    // Alpha 0x1F is about 12 %, so this is black at 12 % over whatever lies below.
    t.dividerColor = argb(0x1F000000);
    t.iconColor = argb(0xFF212121);
    // Black at 60 % reads on both the page and the card background.
    t.hintColor = argb(0x99000000);
    t.disabledColor = argb(0x61000000);

    t.bodyLarge = text(16, QFont::Normal, 0xFF212121);
    t.bodyMedium = text(14, QFont::Normal, 0xFF212121);
    t.bodySmall = text(12, QFont::Normal, 0xFF757575);
    t.titleLarge = text(20, QFont::Bold, 0xFF212121);
    t.titleMedium = text(16, QFont::Bold, 0xFF212121);
    t.titleSmall = text(14, QFont::Bold, 0xFF757575);

    // The braces follow ThemeAppBar's member order: background, foreground, iconColor, elevation
    // 0, centerTitle true, titleFont, titleColor. Reordering that struct would silently reassign
    // these values, and the same holds for every brace-filled style below.
    t.appBar = {argb(accent), Qt::white, Qt::white, 0, true, font(18, QFont::DemiBold),
                Qt::white};
    t.button = {argb(accent), Qt::white, 16, 12, font(16, QFont::DemiBold)};

    // Only colours and the hint font are set. The paddings (16 and 14), the radius 12 and the
    // border widths 1 and 2 keep the struct defaults.
    t.field.fill = Qt::white;
    t.field.hintFont = font(14);
    t.field.hintColor = argb(0xFFBDBDBD);
    t.field.iconColor = t.scheme.onSurfaceVariant;
    t.field.borderColor = argb(0xFFE0E0E0);
    t.field.focusedBorderColor = argb(accent);

    // ThemeCard order: colour, elevation 1, margins 16 and 6, radius 12, border width 1, border
    // colour.
    t.card = {Qt::white, 1, 16, 6, 12, 1, argb(0xFFEEEEEE)};
    t.dialog = {Qt::white, 20, font(18, QFont::Bold), argb(0xFF212121), font(14),
                argb(0xFF757575)};
    t.bottomBar = {Qt::white, 8, argb(accent), argb(0xFF757575), 11, QFont::DemiBold, true};
    // Not fixed for the light theme: the toolkit's drawer and divider.
    t.drawer = {t.scheme.surface, 16};
    t.divider = {t.dividerColor, 1};
    // Copies brandStart and brandEnd, which ThemeColors already initialises, so the light header
    // uses the brand orange gradient. The dark theme sets its own deeper pair instead.
    t.colors.headerStart = t.colors.brandStart;
    t.colors.headerEnd = t.colors.brandEnd;
    t.colors.headerShadow = argb(0x1F000000);
    t.colors.hairline = argb(0x0A000000);
    t.colors.edge = argb(0x14000000);
    t.colors.tileEdge = argb(0x0F000000);
    t.colors.shade = argb(0x0A000000);
    t.colors.heading = argb(0xFF212121);
    // Alpha 0xDD is about 87 % and 0x8A about 54 %, giving high- and medium-emphasis black.
    t.colors.textHigh = argb(0xDD000000);
    t.colors.textMedium = argb(0x8A000000);
    t.colors.inkButton = argb(0xFF1E232C);
    t.colors.accentText = argb(0xFFC43E0F);
    t.colors.shimmerBase = argb(0xFFE0E0E0);
    t.colors.shimmerHighlight = argb(0xFFF5F5F5);
    t.colors.codePanel = argb(0xFFF5F5F5);
    // ---- complaints ----
    t.colors.complaintListPage = argb(0xFFFAFAFA);
    t.colors.staffBubble = Qt::white;
    t.colors.staffChip = argb(0xFFEEEEEE);
    t.colors.chipFill = argb(0x1A9E9E9E);
    return t;
}

ThemeData AppTheme::darkTheme()
{
    ThemeData t;
    t.dark = true;
    t.scheme = darkScheme();
    t.primary = argb(accent);
    t.pageBackground = argb(0xFF0F0F0F);
    t.cardColor = argb(0xFF222222);
    t.canvasColor = argb(0xFF1A1A1A);
    t.dividerColor = argb(0xFF333333);
    t.iconColor = argb(0xFFF5F5F5);
    // White at 60 % reads on both the page and the card background.
    t.hintColor = argb(0x99FFFFFF);
    t.disabledColor = argb(0x62FFFFFF);

    // The standard sizes of the dark roles: body 16 and 14, titles 22, 16 and 14.
    t.bodyLarge = text(16, QFont::Normal, 0xFFF5F5F5);
    t.bodyMedium = text(14, QFont::Normal, 0xFFF5F5F5);
    // Not replaced: the toolkit's standard small text for a dark theme.
    t.bodySmall = text(12, QFont::Normal, 0xB3FFFFFF);
    // Titles are DemiBold here rather than the light theme's Bold, and titleLarge grows from 20 to
    // 22.
    t.titleLarge = text(22, QFont::DemiBold, 0xFFF5F5F5);
    t.titleMedium = text(16, QFont::DemiBold, 0xFFF5F5F5);
    t.titleSmall = text(14, QFont::DemiBold, 0xFFAAAAAA);

    t.appBar = {argb(0xFF1A1A1A), Qt::white, Qt::white, 0, true, font(18, QFont::DemiBold),
                Qt::white};
    t.button = {argb(accent), Qt::white, 16, 12, font(16, QFont::DemiBold)};

    t.field.fill = argb(0xFF1A1A1A);
    t.field.hintFont = font(14);
    t.field.hintColor = argb(0xFF666666);
    t.field.iconColor = argb(0xFFAAAAAA);
    t.field.borderColor = argb(0xFF333333);
    t.field.focusedBorderColor = argb(accent);

    // Elevation 0 in the dark theme, so only the 0xFF333333 border, the same grey as the divider,
    // outlines the card.
    t.card = {argb(0xFF222222), 0, 16, 6, 12, 1, argb(0xFF333333)};
    t.dialog = {argb(0xFF222222), 20, font(18, QFont::Bold), argb(0xFFF5F5F5), font(14),
                argb(0xFFAAAAAA)};
    t.bottomBar = {argb(0xFF1A1A1A), 8, argb(accent), argb(0xFFAAAAAA), 11, QFont::DemiBold,
                   true};
    t.drawer = {argb(0xFF0F0F0F), 0};
    t.divider = {argb(0xFF333333), 0.5};
    t.colors.headerStart = argb(0xFFCC5500);
    t.colors.headerEnd = argb(0xFF993300);
    t.colors.headerShadow = argb(0x42000000);
    t.colors.hairline = argb(0x14FFFFFF);
    t.colors.edge = argb(0x1FFFFFFF);
    t.colors.tileEdge = argb(0x1FFFFFFF);
    t.colors.shade = argb(0x14000000);
    t.colors.heading = Qt::white;
    t.colors.textHigh = Qt::white;
    t.colors.textMedium = argb(0xB3FFFFFF);
    t.colors.inkButton = argb(0xFF1A1A1A);
    // Set only here. The light theme keeps the transparent default, so CLOSE shows no edge there.
    t.colors.inkButtonEdge = argb(0xFF8C8C8C);
    t.colors.detailBlue = argb(0xFF7FAEDB);
    t.colors.shimmerBase = argb(0xFF2A2A2A);
    t.colors.shimmerHighlight = argb(0xFF3A3A3A);
    t.colors.codePanel = argb(0xFF1A1A1A);
    // The dark theme replaces the assistant bubble's white default and its near-black text. The
    // light theme keeps both defaults.
    t.colors.chatBotBubble = argb(0xFF424242);
    t.colors.chatBotText = argb(0xFFF5F5F5);
    // ---- complaints ----
    t.colors.complaintListPage = argb(0xFF0F0F0F);
    t.colors.staffBubble = argb(0xFF1A1A1A);
    t.colors.staffChip = argb(0xFF303030);
    t.colors.chipFill = argb(0xFF222222);
    return t;
}
