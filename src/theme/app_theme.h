#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colour roles of a theme's scheme.
struct ThemeScheme {
    Q_GADGET
    QML_VALUE_TYPE(themeScheme)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
    Q_PROPERTY(QColor tertiary MEMBER tertiary)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor onBackground MEMBER onBackground)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant)
    Q_PROPERTY(QColor shadow MEMBER shadow)
    Q_PROPERTY(QColor scrim MEMBER scrim)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface)
    Q_PROPERTY(QColor onInverseSurface MEMBER onInverseSurface)
    Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
public:
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground, surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;
};

// One text role: the font (Poppins, pixel size, weight) and its colour.
struct ThemeTextStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeTextStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QFont font;
    QColor color;
};

struct ThemeAppBar {
    Q_GADGET
    QML_VALUE_TYPE(themeAppBar)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor iconColor MEMBER iconColor)
    Q_PROPERTY(int elevation MEMBER elevation)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle)
    Q_PROPERTY(QFont titleFont MEMBER titleFont)
    Q_PROPERTY(QColor titleColor MEMBER titleColor)
public:
    QColor background, foreground, iconColor;
    int elevation = 0;
    bool centerTitle = true;
    QFont titleFont;
    QColor titleColor;
};

struct ThemeButton {
    Q_GADGET
    QML_VALUE_TYPE(themeButton)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(int verticalPadding MEMBER verticalPadding)
    Q_PROPERTY(int radius MEMBER radius)
    Q_PROPERTY(QFont labelFont MEMBER labelFont)
public:
    QColor background, foreground;
    int verticalPadding = 16;
    int radius = 12;
    QFont labelFont;
};

struct ThemeField {
    Q_GADGET
    QML_VALUE_TYPE(themeField)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QFont hintFont MEMBER hintFont)
    Q_PROPERTY(QColor hintColor MEMBER hintColor)
    Q_PROPERTY(int horizontalPadding MEMBER horizontalPadding)
    Q_PROPERTY(int verticalPadding MEMBER verticalPadding)
    Q_PROPERTY(QColor iconColor MEMBER iconColor)
    Q_PROPERTY(int radius MEMBER radius)
    Q_PROPERTY(int borderWidth MEMBER borderWidth)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(int focusedBorderWidth MEMBER focusedBorderWidth)
    Q_PROPERTY(QColor focusedBorderColor MEMBER focusedBorderColor)
public:
    QColor fill;
    QFont hintFont;
    QColor hintColor;
    int horizontalPadding = 16;
    int verticalPadding = 14;
    QColor iconColor;
    int radius = 12;
    int borderWidth = 1;
    QColor borderColor;
    int focusedBorderWidth = 2;
    QColor focusedBorderColor;
};

struct ThemeCard {
    Q_GADGET
    QML_VALUE_TYPE(themeCard)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(int elevation MEMBER elevation)
    Q_PROPERTY(int horizontalMargin MEMBER horizontalMargin)
    Q_PROPERTY(int verticalMargin MEMBER verticalMargin)
    Q_PROPERTY(int radius MEMBER radius)
    Q_PROPERTY(int borderWidth MEMBER borderWidth)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
public:
    QColor color;
    int elevation = 0;
    int horizontalMargin = 16;
    int verticalMargin = 6;
    int radius = 12;
    int borderWidth = 1;
    QColor borderColor;
};

struct ThemeDialog {
    Q_GADGET
    QML_VALUE_TYPE(themeDialog)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(int radius MEMBER radius)
    Q_PROPERTY(QFont titleFont MEMBER titleFont)
    Q_PROPERTY(QColor titleColor MEMBER titleColor)
    Q_PROPERTY(QFont contentFont MEMBER contentFont)
    Q_PROPERTY(QColor contentColor MEMBER contentColor)
public:
    QColor background;
    int radius = 20;
    QFont titleFont;
    QColor titleColor;
    QFont contentFont;
    QColor contentColor;
};

struct ThemeBottomBar {
    Q_GADGET
    QML_VALUE_TYPE(themeBottomBar)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(int elevation MEMBER elevation)
    Q_PROPERTY(QColor selectedColor MEMBER selectedColor)
    Q_PROPERTY(QColor unselectedColor MEMBER unselectedColor)
    Q_PROPERTY(int labelSize MEMBER labelSize)
    Q_PROPERTY(int selectedLabelWeight MEMBER selectedLabelWeight)
    Q_PROPERTY(bool alwaysLabelled MEMBER alwaysLabelled)
public:
    QColor background;
    int elevation = 8;
    QColor selectedColor, unselectedColor;
    int labelSize = 11;
    int selectedLabelWeight = QFont::DemiBold;
    bool alwaysLabelled = true;
};

struct ThemeDrawer {
    Q_GADGET
    QML_VALUE_TYPE(themeDrawer)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(int elevation MEMBER elevation)
public:
    QColor background;
    int elevation = 0;
};

struct ThemeDivider {
    Q_GADGET
    QML_VALUE_TYPE(themeDivider)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal thickness MEMBER thickness)
public:
    QColor color;
    qreal thickness = 1;
};

// The app's fixed colours, for C++ that draws without a theme (the status table, defaults
// of the interface settings). ThemeColors starts from these.
namespace Palette {
constexpr QRgb accent = 0xFFFF6B35;
constexpr QRgb success = 0xFF4CAF50;
constexpr QRgb danger = 0xFFEF5350;
constexpr QRgb orange = 0xFFFF9800;
constexpr QRgb red = 0xFFF44336;
constexpr QRgb indigo = 0xFF3F51B5;
constexpr QRgb amber = 0xFFFFC107;
constexpr QRgb blue = 0xFF2196F3;
constexpr QRgb grey = 0xFF9E9E9E;
constexpr QRgb black87 = 0xDD000000;
} // namespace Palette

// The app's own colours by meaning, beside the toolkit roles above. The fixed ones are the
// same in both themes; the rest follow the brightness.
struct ThemeColors {
    QColor accent{QColor::fromRgba(Palette::accent)};      // buttons, highlights, spinners
    QColor accentSoft{QColor::fromRgba(0x1AFF6B35)};       // accent at 10 %: icon circles, chips
    // Accent labels such as STAY: the accent itself reads 2.8:1 on white, so the light theme
    // deepens it.
    QColor accentText{QColor::fromRgba(Palette::accent)};
    QColor onAccent{Qt::white};
    QColor success{QColor::fromRgba(Palette::success)};    // positive amounts, success
    QColor danger{QColor::fromRgba(Palette::danger)};      // negative amounts, errors, failure
    QColor orange{QColor::fromRgba(Palette::orange)};
    QColor red{QColor::fromRgba(Palette::red)};
    QColor indigo{QColor::fromRgba(Palette::indigo)};
    QColor amber{QColor::fromRgba(Palette::amber)};
    QColor blue{QColor::fromRgba(Palette::blue)};
    QColor grey{QColor::fromRgba(Palette::grey)};
    QColor black87{QColor::fromRgba(Palette::black87)};
    // The deeper green and red of the target figures and the DOWN badge.
    QColor successDeep{QColor::fromRgba(0xFF2E7D32)};
    QColor dangerDeep{QColor::fromRgba(0xFFE53935)};
    // The orange gradient that stays orange in the dark theme too (sign-in band, drawer
    // head, logo); the page headers use headerStart/headerEnd.
    QColor brandStart{QColor::fromRgba(0xFFFF9248)};
    QColor brandEnd{QColor::fromRgba(0xFFFF5E3A)};
    // White at 20 % on the orange header: the back circle, the ADD FUNDS pill.
    QColor headerControl{QColor::fromRgba(0x33FFFFFF)};
    // Black at 54 % behind the drawer and the page dialogs.
    QColor scrim{QColor::fromRgba(0x8A000000)};
    // The page header's and the orange cards' diagonal gradient, and the header's shadow.
    QColor headerStart, headerEnd, headerShadow;
    // A hairline border on cards.
    QColor hairline;
    // The border of the form and target cards (edge) and of the tiles and rows (tileEdge).
    QColor edge, tileEdge;
    // A faint fill under cards and boxes (shadows drawn without shaders).
    QColor shade;

    // Funds pages: the deep end of the submit button's gradient, account numbers, the gold
    // of the auto-fund badge, and (per brightness) the grey panel of the create-code card.
    QColor accentDeep{QColor::fromRgba(0xFFFF4B1F)};
    QColor accountGreen{QColor::fromRgba(0xFF2D8152)};
    QColor gold{QColor::fromRgba(0xFFB8860B)};
    QColor codePanel;
    // Headings that are white in the dark theme.
    QColor heading;
    // Material's high- and medium-emphasis text on a plain background.
    QColor textHigh, textMedium;
    // The dark fill of CLOSE and EXIT, and the edge that shows CLOSE's shape where that fill
    // lies almost on its card (transparent in the light theme).
    QColor inkButton;
    QColor inkButtonEdge{Qt::transparent};
    // The recharge detail's blue (the provider, CUSTOMER); lighter on the dark card.
    QColor detailBlue{QColor::fromRgba(0xFF356899)};
    // The loading placeholder's base and its sweeping band.
    QColor shimmerBase, shimmerHighlight;
    // The assistant chat and the profile.
    QColor chatSend{QColor::fromRgba(0xFF075E54)};      // the round send button
    QColor chatOwnBubble{QColor::fromRgba(0xFFDCF8C6)}; // the agent's messages, both themes
    QColor chatBotBubble{Qt::white};                    // the assistant's; 0xFF424242 when dark
    QColor chatBotText{QColor::fromRgba(0xDD000000)};   // readable on the assistant's bubble
    QColor avatarDisc{QColor::fromRgba(0xFFFFF3EE)};    // the photo's initial placeholder
    // ---- complaints ----
    QColor complaintListPage; // the complaint list's page, a shade lighter than the others
    QColor staffBubble;       // a support message in the complaint chat
    QColor staffChip;         // an attachment chip on a support message
    QColor purple{QColor::fromRgba(0xFF9C27B0)}; // the attachment sheet's gallery
    QColor pink{QColor::fromRgba(0xFFE91E63)};   // and camera options
    // A chip not chosen: grey at 10 % in the light theme, 0xFF222222 in the dark one.
    QColor chipFill;
};

// One complete theme.
struct ThemeData {
    bool dark = false;
    ThemeColors colors;
    QColor primary, pageBackground, cardColor, canvasColor, dividerColor, iconColor;
    QColor hintColor, disabledColor;
    ThemeScheme scheme;
    ThemeTextStyle bodyLarge, bodyMedium, bodySmall, titleLarge, titleMedium, titleSmall;
    ThemeAppBar appBar;
    ThemeButton button;
    ThemeField field;
    ThemeCard card;
    ThemeDialog dialog;
    ThemeBottomBar bottomBar;
    ThemeDrawer drawer;
    ThemeDivider divider;
};

// The two themes; each read builds its theme anew.
class AppTheme {
public:
    static ThemeData lightTheme();
    static ThemeData darkTheme();

    static constexpr const char *fontFamily = "Poppins";
    static constexpr const char *monoFontFamily = "Source Code Pro";
    // A Poppins font of a pixel size and weight.
    static QFont font(int pixelSize, int weight = QFont::Normal);
};
