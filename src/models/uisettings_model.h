#pragma once
// The back office's look for the category grid, the provider grid and the recharge header,
// for each theme. These are read more loosely than the other records: any present value is
// taken in its text form, unreadable numbers give the default, and nothing fails.
#include "utils/json.h"

#include <QColor>
#include <QObject>
#include <QString>

// A grid of tiles.
class GridThemeSettings {
    Q_GADGET
    Q_PROPERTY(double iconSize MEMBER iconSize)
    Q_PROPERTY(QString fontWeight MEMBER fontWeight)
    Q_PROPERTY(QString containerShape MEMBER containerShape)
    Q_PROPERTY(QString containerColor MEMBER containerColor)
    Q_PROPERTY(double containerOpacity MEMBER containerOpacity)
    Q_PROPERTY(double cardWidth MEMBER cardWidth)
    Q_PROPERTY(double cardHeight MEMBER cardHeight)
    Q_PROPERTY(bool separatorEnabled MEMBER separatorEnabled)
    Q_PROPERTY(double separatorWidthPct MEMBER separatorWidthPct)
    Q_PROPERTY(double separatorThickness MEMBER separatorThickness)
    Q_PROPERTY(QString separatorColor MEMBER separatorColor)

public:
    double iconSize = 58;
    QString fontWeight = QStringLiteral("normal");
    QString containerShape = QStringLiteral("none");
    QString containerColor = QStringLiteral("#FFFFFF"); // hexadecimal colour
    double containerOpacity = 1;
    double cardWidth = 80;
    double cardHeight = 100;
    bool separatorEnabled = false;
    double separatorWidthPct = 100; // per cent of the width
    double separatorThickness = 1;
    QString separatorColor = QStringLiteral("#EEEEEE");

    static GridThemeSettings fromJson(const Json& object, const QString& prefix);
    // 11 keys, each the prefix and its suffix.
    Json toJson(const QString& prefix) const;

    // "rrggbb" or "aarrggbb", with or without "#"; the fallback when it does not read.
    static QColor parseHexColor(const QString& text, QColor fallback = QColor::fromRgba(0));

    // 100 to 900 for "w100" to "w900", 700 for "bold", otherwise 400; any letter case.
    Q_INVOKABLE int getParsedFontWeight() const;
    Q_INVOKABLE QColor getParsedContainerColor() const;
    Q_INVOKABLE QColor getParsedSeparatorColor() const;

    bool operator==(const GridThemeSettings&) const = default;
};

// The header of the recharge form.
class RechargeThemeSettings {
    Q_GADGET
    Q_PROPERTY(double logoSize MEMBER logoSize)
    Q_PROPERTY(double logoWidth MEMBER logoWidth)
    Q_PROPERTY(double logoHeight MEMBER logoHeight)
    Q_PROPERTY(double logoMarginTop MEMBER logoMarginTop)
    Q_PROPERTY(double logoMarginBottom MEMBER logoMarginBottom)
    Q_PROPERTY(bool showTitle MEMBER showTitle)
    Q_PROPERTY(QString containerShape MEMBER containerShape)
    Q_PROPERTY(QString containerColor MEMBER containerColor)
    Q_PROPERTY(double containerOpacity MEMBER containerOpacity)
    Q_PROPERTY(bool dividerEnabled MEMBER dividerEnabled)
    Q_PROPERTY(QString dividerColor MEMBER dividerColor)
    Q_PROPERTY(double dividerWidth MEMBER dividerWidth)
    Q_PROPERTY(double dividerThickness MEMBER dividerThickness)

public:
    double logoSize = 80;
    double logoWidth = 80;
    double logoHeight = 80;
    double logoMarginTop = 0;
    double logoMarginBottom = 8;
    bool showTitle = true;
    QString containerShape = QStringLiteral("none");
    QString containerColor = QStringLiteral("#FFFFFF");
    double containerOpacity = 1;
    bool dividerEnabled = false;
    QString dividerColor = QStringLiteral("#7367f0");
    double dividerWidth = 40;
    double dividerThickness = 3;

    static RechargeThemeSettings fromJson(const Json& object, const QString& prefix);
    // 13 keys, each the prefix and its suffix.
    Json toJson(const QString& prefix) const;

    Q_INVOKABLE QColor getParsedContainerColor() const;
    Q_INVOKABLE QColor getParsedDividerColor() const;

    bool operator==(const RechargeThemeSettings&) const = default;
};

// All six parts, read from one flat object whose keys start with each part's prefix.
class UiSettingsModel {
    Q_GADGET
    Q_PROPERTY(GridThemeSettings lightCategory MEMBER lightCategory)
    Q_PROPERTY(GridThemeSettings lightProvider MEMBER lightProvider)
    Q_PROPERTY(GridThemeSettings darkCategory MEMBER darkCategory)
    Q_PROPERTY(GridThemeSettings darkProvider MEMBER darkProvider)
    Q_PROPERTY(RechargeThemeSettings lightRecharge MEMBER lightRecharge)
    Q_PROPERTY(RechargeThemeSettings darkRecharge MEMBER darkRecharge)

public:
    GridThemeSettings lightCategory;
    GridThemeSettings lightProvider;
    GridThemeSettings darkCategory;
    GridThemeSettings darkProvider;
    RechargeThemeSettings lightRecharge;
    RechargeThemeSettings darkRecharge;

    // Never fails: anything that is not an object gives every default.
    static UiSettingsModel fromJson(const Json& object);
    // One flat object with the six parts in field order.
    Json toJson() const;

    Q_INVOKABLE GridThemeSettings getCategorySettings(bool darkTheme) const
    {
        return darkTheme ? darkCategory : lightCategory;
    }
    Q_INVOKABLE GridThemeSettings getProviderSettings(bool darkTheme) const
    {
        return darkTheme ? darkProvider : lightProvider;
    }
    Q_INVOKABLE RechargeThemeSettings getRechargeSettings(bool darkTheme) const
    {
        return darkTheme ? darkRecharge : lightRecharge;
    }

    bool operator==(const UiSettingsModel&) const = default;
};
