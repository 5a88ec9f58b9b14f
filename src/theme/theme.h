/*
 * Exposes the theme in force to QML as a singleton: one ThemeData in values, read by one getter
 * per property. All brightness-dependent properties notify through the single changed signal, so
 * one switch by setDark re-evaluates every binding together, while the two font families are
 * CONSTANT because they read fixed AppTheme strings. QML reaches the object through create and C++
 * through instance, and both return the same pointer. setProvider lets a ThemeProvider drive
 * setDark through the connection kept in following.
 */
#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "theme/app_theme.h"

// Forward declarations suffice here because the header uses these types only as pointers.
class QQmlEngine;
class QJSEngine;
class ThemeProvider;

// The theme in force, for QML: every value of the light or the dark theme. Switching
// replaces the values at once; nothing is animated and nothing is rebuilt.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    // Material.theme for this brightness (Material.Light or Material.Dark).
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)

    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY changed)
    Q_PROPERTY(QColor canvasColor READ canvasColor NOTIFY changed)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(QColor hintColor READ hintColor NOTIFY changed)
    Q_PROPERTY(QColor disabledColor READ disabledColor NOTIFY changed)
    Q_PROPERTY(ThemeScheme scheme READ scheme NOTIFY changed)
    // The app's colours by meaning (ThemeColors).
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor orange READ orange NOTIFY changed)
    Q_PROPERTY(QColor red READ red NOTIFY changed)
    Q_PROPERTY(QColor indigo READ indigo NOTIFY changed)
    Q_PROPERTY(QColor amber READ amber NOTIFY changed)
    Q_PROPERTY(QColor blue READ blue NOTIFY changed)
    Q_PROPERTY(QColor grey READ grey NOTIFY changed)
    Q_PROPERTY(QColor black87 READ black87 NOTIFY changed)
    Q_PROPERTY(QColor headerStart READ headerStart NOTIFY changed)
    Q_PROPERTY(QColor headerEnd READ headerEnd NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QColor shade READ shade NOTIFY changed)
    Q_PROPERTY(QColor accentDeep READ accentDeep NOTIFY changed)
    Q_PROPERTY(QColor accountGreen READ accountGreen NOTIFY changed)
    Q_PROPERTY(QColor gold READ gold NOTIFY changed)
    Q_PROPERTY(QColor codePanel READ codePanel NOTIFY changed)
    Q_PROPERTY(QColor successDeep READ successDeep NOTIFY changed)
    Q_PROPERTY(QColor dangerDeep READ dangerDeep NOTIFY changed)
    Q_PROPERTY(QColor brandStart READ brandStart NOTIFY changed)
    Q_PROPERTY(QColor brandEnd READ brandEnd NOTIFY changed)
    Q_PROPERTY(QColor headerControl READ headerControl NOTIFY changed)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
    Q_PROPERTY(QColor headerShadow READ headerShadow NOTIFY changed)
    Q_PROPERTY(QColor edge READ edge NOTIFY changed)
    Q_PROPERTY(QColor tileEdge READ tileEdge NOTIFY changed)
    Q_PROPERTY(QColor heading READ heading NOTIFY changed)
    Q_PROPERTY(QColor textHigh READ textHigh NOTIFY changed)
    Q_PROPERTY(QColor textMedium READ textMedium NOTIFY changed)
    Q_PROPERTY(QColor inkButton READ inkButton NOTIFY changed)
    Q_PROPERTY(QColor inkButtonEdge READ inkButtonEdge NOTIFY changed)
    Q_PROPERTY(QColor detailBlue READ detailBlue NOTIFY changed)
    Q_PROPERTY(QColor shimmerBase READ shimmerBase NOTIFY changed)
    Q_PROPERTY(QColor shimmerHighlight READ shimmerHighlight NOTIFY changed)
    // The assistant chat and the profile.
    Q_PROPERTY(QColor chatSend READ chatSend NOTIFY changed)
    Q_PROPERTY(QColor chatOwnBubble READ chatOwnBubble NOTIFY changed)
    Q_PROPERTY(QColor chatBotBubble READ chatBotBubble NOTIFY changed)
    Q_PROPERTY(QColor chatBotText READ chatBotText NOTIFY changed)
    Q_PROPERTY(QColor avatarDisc READ avatarDisc NOTIFY changed)
    // ---- complaints ----
    Q_PROPERTY(QColor complaintListPage READ complaintListPage NOTIFY changed)
    Q_PROPERTY(QColor staffBubble READ staffBubble NOTIFY changed)
    Q_PROPERTY(QColor staffChip READ staffChip NOTIFY changed)
    Q_PROPERTY(QColor purple READ purple NOTIFY changed)
    Q_PROPERTY(QColor pink READ pink NOTIFY changed)
    Q_PROPERTY(QColor chipFill READ chipFill NOTIFY changed)

    Q_PROPERTY(ThemeTextStyle bodyLarge READ bodyLarge NOTIFY changed)
    Q_PROPERTY(ThemeTextStyle bodyMedium READ bodyMedium NOTIFY changed)
    Q_PROPERTY(ThemeTextStyle bodySmall READ bodySmall NOTIFY changed)
    Q_PROPERTY(ThemeTextStyle titleLarge READ titleLarge NOTIFY changed)
    Q_PROPERTY(ThemeTextStyle titleMedium READ titleMedium NOTIFY changed)
    Q_PROPERTY(ThemeTextStyle titleSmall READ titleSmall NOTIFY changed)

    Q_PROPERTY(ThemeAppBar appBar READ appBar NOTIFY changed)
    Q_PROPERTY(ThemeButton button READ button NOTIFY changed)
    Q_PROPERTY(ThemeField field READ field NOTIFY changed)
    Q_PROPERTY(ThemeCard card READ card NOTIFY changed)
    Q_PROPERTY(ThemeDialog dialog READ dialog NOTIFY changed)
    Q_PROPERTY(ThemeBottomBar bottomBar READ bottomBar NOTIFY changed)
    Q_PROPERTY(ThemeDrawer drawer READ drawer NOTIFY changed)
    Q_PROPERTY(ThemeDivider divider READ divider NOTIFY changed)
public:
    // The one instance that QML and C++ share.
    static Theme *instance();
    // Called by the QML engine for a QML_SINGLETON; it ignores both engines and hands out
    // instance(), so every engine sees the same object.
    static Theme *create(QQmlEngine *, QJSEngine *);

    // The flag travels with the colours in one ThemeData, so it is replaced together with them.
    bool dark() const { return values.dark; }
    // Also the WRITE of the dark property, so an assignment from QML takes the same path: nothing
    // happens when the value is unchanged, otherwise the whole ThemeData is replaced and changed
    // is emitted once.
    void setDark(bool dark);
    // Follows the provider's mode from now on (the app root's one provider).
    void setProvider(ThemeProvider *provider);
    // Derived from the same flag: dark gives 1, light gives 0, and it flips with every switch
    // through changed.
    int materialTheme() const { return values.dark ? 1 : 0; }
    // Built from a Latin-1 constant on each call; it does not depend on values, hence CONSTANT.
    QString fontFamily() const { return QString::fromLatin1(AppTheme::fontFamily); }
    QString monoFontFamily() const { return QString::fromLatin1(AppTheme::monoFontFamily); }

    // For C++ callers: a reference to the live data, which stays valid across a switch and then
    // shows the new values, since setDark assigns values in place; a copy taken from it does not
    // follow the switch.
    const ThemeData &current() const { return values; }
    // The top-level getters up to scheme read fields of ThemeData directly and return copies, so a
    // caller cannot change the theme through them.
    QColor primary() const { return values.primary; }
    QColor pageBackground() const { return values.pageBackground; }
    QColor cardColor() const { return values.cardColor; }
    QColor canvasColor() const { return values.canvasColor; }
    QColor dividerColor() const { return values.dividerColor; }
    QColor iconColor() const { return values.iconColor; }
    QColor hintColor() const { return values.hintColor; }
    QColor disabledColor() const { return values.disabledColor; }
    ThemeScheme scheme() const { return values.scheme; }
    // From here the getters read the ThemeColors group in values.colors; like the others they are
    // re-read by QML whenever changed fires.
    QColor accent() const { return values.colors.accent; }
    QColor accentSoft() const { return values.colors.accentSoft; }
    QColor accentText() const { return values.colors.accentText; }
    QColor onAccent() const { return values.colors.onAccent; }
    // success, danger, orange, red, indigo and grey follow the theme; StatusTable's colours, by
    // contrast, come from fixed Palette constants and from its own dark argument, not from this
    // object.
    QColor success() const { return values.colors.success; }
    QColor danger() const { return values.colors.danger; }
    QColor orange() const { return values.colors.orange; }
    QColor red() const { return values.colors.red; }
    QColor indigo() const { return values.colors.indigo; }
    QColor amber() const { return values.colors.amber; }
    QColor blue() const { return values.colors.blue; }
    QColor grey() const { return values.colors.grey; }
    QColor black87() const { return values.colors.black87; }
    QColor headerStart() const { return values.colors.headerStart; }
    QColor headerEnd() const { return values.colors.headerEnd; }
    QColor hairline() const { return values.colors.hairline; }
    QColor shade() const { return values.colors.shade; }
    QColor accentDeep() const { return values.colors.accentDeep; }
    QColor accountGreen() const { return values.colors.accountGreen; }
    QColor gold() const { return values.colors.gold; }
    QColor codePanel() const { return values.colors.codePanel; }
    QColor successDeep() const { return values.colors.successDeep; }
    QColor dangerDeep() const { return values.colors.dangerDeep; }
    QColor brandStart() const { return values.colors.brandStart; }
    QColor brandEnd() const { return values.colors.brandEnd; }
    QColor headerControl() const { return values.colors.headerControl; }
    QColor scrim() const { return values.colors.scrim; }
    QColor headerShadow() const { return values.colors.headerShadow; }
    QColor edge() const { return values.colors.edge; }
    QColor tileEdge() const { return values.colors.tileEdge; }
    QColor heading() const { return values.colors.heading; }
    QColor textHigh() const { return values.colors.textHigh; }
    QColor textMedium() const { return values.colors.textMedium; }
    QColor inkButton() const { return values.colors.inkButton; }
    QColor inkButtonEdge() const { return values.colors.inkButtonEdge; }
    QColor detailBlue() const { return values.colors.detailBlue; }
    QColor shimmerBase() const { return values.colors.shimmerBase; }
    QColor shimmerHighlight() const { return values.colors.shimmerHighlight; }
    // A colour at an opacity: Theme.tint(Theme.danger, 0.1) for a 10 % tint.
    Q_INVOKABLE QColor tint(const QColor &colour, qreal opacity) const;
    // Chat and profile colours, from the same ThemeColors group and switched with it.
    QColor chatSend() const { return values.colors.chatSend; }
    QColor chatOwnBubble() const { return values.colors.chatOwnBubble; }
    QColor chatBotBubble() const { return values.colors.chatBotBubble; }
    QColor chatBotText() const { return values.colors.chatBotText; }
    QColor avatarDisc() const { return values.colors.avatarDisc; }
    // ---- complaints ----
    QColor complaintListPage() const { return values.colors.complaintListPage; }
    // Complaint-page colours; StatusTable::complaint picks a complaint's status colour separately,
    // from fixed constants.
    QColor staffBubble() const { return values.colors.staffBubble; }
    QColor staffChip() const { return values.colors.staffChip; }
    QColor purple() const { return values.colors.purple; }
    QColor pink() const { return values.colors.pink; }
    QColor chipFill() const { return values.colors.chipFill; }
    // Text styles are returned as whole ThemeTextStyle values, so a binding to, for example,
    // Theme.bodyMedium gets the style of the brightness in force and is re-read after a switch.
    ThemeTextStyle bodyLarge() const { return values.bodyLarge; }
    ThemeTextStyle bodyMedium() const { return values.bodyMedium; }
    ThemeTextStyle bodySmall() const { return values.bodySmall; }
    ThemeTextStyle titleLarge() const { return values.titleLarge; }
    ThemeTextStyle titleMedium() const { return values.titleMedium; }
    ThemeTextStyle titleSmall() const { return values.titleSmall; }
    // Per-component groups, likewise copied out of values on each read.
    ThemeAppBar appBar() const { return values.appBar; }
    ThemeButton button() const { return values.button; }
    ThemeField field() const { return values.field; }
    ThemeCard card() const { return values.card; }
    ThemeDialog dialog() const { return values.dialog; }
    ThemeBottomBar bottomBar() const { return values.bottomBar; }
    ThemeDrawer drawer() const { return values.drawer; }
    ThemeDivider divider() const { return values.divider; }

signals:
    // The one NOTIFY signal for every brightness-dependent property; setDark emits it only after
    // values holds the new theme, so readers in a handler see the new colours.
    void changed();

private:
    // Private, so instance() is the only way to get a Theme, and it creates one without a parent;
    // it starts on the light values.
    explicit Theme(QObject *parent = nullptr);
    // Replaced as a whole by setDark; the getters only read it.
    ThemeData values;
    // The connection to the provider being followed; setProvider disconnects it first, so at most
    // one provider drives the theme, and it is empty when none does.
    QMetaObject::Connection following;
};
