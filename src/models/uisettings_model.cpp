/*
 * Reads and writes the theme settings for the grids and the recharge header. Each group is kept as
 * flat keys that share one prefix, such as "light_category_icon_size". LooseReader looks up prefix
 * plus suffix and reads any present value through its text form, using the default when the key is
 * absent or its number does not read. Writer puts values back under the same keys. UiSettingsModel
 * runs both for its six prefixed parts, and the colour getters turn the stored hex text into a
 * QColor through parseHexColor.
 */
#include "models/uisettings_model.h"

#include "models/parse_rules.h"

using namespace Records;

namespace {

// Used when a separator colour's text does not read.
constexpr QRgb grey = 0xFF9E9E9E;
// Used when a divider colour's text does not read.
constexpr QRgb indigo = 0xFF3F51B5;

// The loose reading: one key, any kind taken by its text form.
class LooseReader {
public:
    // Keeps a reference to the object, so the reader must not outlive it; each fromJson uses it
    // only inside its own call.
    LooseReader(const Json& object, const QString& prefix)
        : object_(object), prefix_(prefix.toStdString())
    {
    }

    const Json* find(const char* suffix) const
    {
        // The key is the prefix followed by the suffix, for example "dark_recharge" and
        // "_logo_size" give "dark_recharge_logo_size", and it is the only key looked up.
        const std::string key = prefix_ + suffix;
        return firstPresent(object_, {key.c_str()});
    }
    QString text(const char* suffix, const QString& fallback) const
    {
        const Json* value = find(suffix);
        return value ? textForm(*value) : fallback;
    }
    double real(const char* suffix, double fallback) const
    {
        const Json* value = find(suffix);
        // When readReal gives no value for the text, the fallback is used, exactly as for an
        // absent key.
        return value ? readReal(textForm(*value)).value_or(fallback) : fallback;
    }
    bool flag(const char* suffix, bool whenAbsent) const
    {
        const Json* value = find(suffix);
        if (!value)
            return whenAbsent;
        const QString text = textForm(*value);
        // Only the text forms "1" and "true" count as true, compared with case. Any other present
        // value, such as "0" or "True", is false even where the absent default is true.
        return text == u"1" || text == u"true";
    }

private:
    const Json& object_;
    std::string prefix_;
};

// Writes keys under one prefix.
class Writer {
public:
    Writer(Json& object, const QString& prefix) : object_(object), prefix_(prefix.toStdString()) {}
    // operator[] is used, so writing the same key twice keeps the later value.
    void put(const char* suffix, Json value) { object_[prefix_ + suffix] = std::move(value); }
    void put(const char* suffix, const QString& text) { put(suffix, Json(text.toStdString())); }

private:
    Json& object_;
    std::string prefix_;
};

} // namespace

GridThemeSettings GridThemeSettings::fromJson(const Json& object, const QString& prefix)
{
    const LooseReader r(object, prefix);
    GridThemeSettings g;
    // Each fallback matches the member's initialiser, so absent keys leave the same values a
    // default-built object has.
    g.iconSize = r.real("_icon_size", 58);
    g.fontWeight = r.text("_font_weight", QStringLiteral("normal"));
    g.containerShape = r.text("_container_shape", QStringLiteral("none"));
    g.containerColor = r.text("_container_color", QStringLiteral("#FFFFFF"));
    g.containerOpacity = r.real("_container_opacity", 1);
    g.cardWidth = r.real("_card_width", 80);
    g.cardHeight = r.real("_card_height", 100);
    g.separatorEnabled = r.flag("_separator_enabled", false);
    g.separatorWidthPct = r.real("_separator_width_pct", 100);
    g.separatorThickness = r.real("_separator_thickness", 1);
    g.separatorColor = r.text("_separator_color", QStringLiteral("#EEEEEE"));
    return g;
}

Json GridThemeSettings::toJson(const QString& prefix) const
{
    Json j = Json::object();
    Writer w(j, prefix);
    w.put("_icon_size", iconSize);
    w.put("_font_weight", fontWeight);
    w.put("_container_shape", containerShape);
    w.put("_container_color", containerColor);
    w.put("_container_opacity", containerOpacity);
    w.put("_card_width", cardWidth);
    w.put("_card_height", cardHeight);
    w.put("_separator_enabled", separatorEnabled);
    w.put("_separator_width_pct", separatorWidthPct);
    w.put("_separator_thickness", separatorThickness);
    w.put("_separator_color", separatorColor);
    return j;
}

QColor GridThemeSettings::parseHexColor(const QString& text, QColor fallback)
{
    // Every "#" is removed before trimming, so " #336699 " and "336699" read the same.
    QString digits = text;
    digits.remove(u'#');
    digits = digits.trimmed();
    // Six digits gain a full alpha, so "#336699" becomes "FF336699" and reads as 0xFF336699. Other
    // lengths are kept as they are, so five digits give an alpha of zero.
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("FF"));
    QStringView rest(digits);
    bool negative = false;
    // One leading sign is allowed. A minus makes the final value its two's complement once all the
    // digits are read.
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    // Up to 16 hex digits fit in quint64, so the loop below cannot overflow.
    if (rest.isEmpty() || rest.size() > 16)
        return fallback;
    quint64 value = 0;
    for (QChar c : rest) {
        // The digit lookup ignores case. Any other character, including an inner space, gives the
        // fallback.
        const int digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return fallback;
        value = value * 16 + quint64(digit);
    }
    if (negative)
        value = ~value + 1;
    // Only the low 32 bits become the ARGB value, so "1FF336699" (nine digits, no alpha added)
    // gives 0xFF336699.
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

int GridThemeSettings::getParsedFontWeight() const
{
    const QString weight = fontWeight.toLower();
    if (weight == u"bold")
        return 700;
    // Takes exactly "w", one digit from 1 to 9, then "00". "W500" lowercases to "w500" and gives
    // 500, while "w000", "w50" and "w1000" fall through to 400.
    if (weight.size() == 4 && weight.startsWith(u'w') && weight.endsWith(u"00")
        && weight.at(1) >= u'1' && weight.at(1) <= u'9')
        return (weight.at(1).unicode() - u'0') * 100;
    return 400;
}

QColor GridThemeSettings::getParsedContainerColor() const
{
    // Uses the default fallback, fromRgba(0), which has zero alpha.
    return parseHexColor(containerColor);
}

QColor GridThemeSettings::getParsedSeparatorColor() const
{
    // Uses grey as the fallback.
    return parseHexColor(separatorColor, QColor::fromRgba(grey));
}

RechargeThemeSettings RechargeThemeSettings::fromJson(const Json& object, const QString& prefix)
{
    const LooseReader r(object, prefix);
    RechargeThemeSettings s;
    s.logoSize = r.real("_logo_size", 80);
    s.logoWidth = r.real("_logo_width", 80);
    s.logoHeight = r.real("_logo_height", 80);
    s.logoMarginTop = r.real("_logo_margin_top", 0);
    s.logoMarginBottom = r.real("_logo_margin_bottom", 8);
    s.showTitle = r.flag("_show_title", true);
    s.containerShape = r.text("_container_shape", QStringLiteral("none"));
    s.containerColor = r.text("_container_color", QStringLiteral("#FFFFFF"));
    s.containerOpacity = r.real("_container_opacity", 1);
    s.dividerEnabled = r.flag("_divider_enabled", false);
    s.dividerColor = r.text("_divider_color", QStringLiteral("#7367f0"));
    s.dividerWidth = r.real("_divider_width", 40);
    s.dividerThickness = r.real("_divider_thickness", 3);
    return s;
}

Json RechargeThemeSettings::toJson(const QString& prefix) const
{
    Json j = Json::object();
    Writer w(j, prefix);
    w.put("_logo_size", logoSize);
    w.put("_logo_width", logoWidth);
    w.put("_logo_height", logoHeight);
    w.put("_logo_margin_top", logoMarginTop);
    w.put("_logo_margin_bottom", logoMarginBottom);
    w.put("_show_title", showTitle);
    w.put("_container_shape", containerShape);
    w.put("_container_color", containerColor);
    w.put("_container_opacity", containerOpacity);
    w.put("_divider_enabled", dividerEnabled);
    w.put("_divider_color", dividerColor);
    w.put("_divider_width", dividerWidth);
    w.put("_divider_thickness", dividerThickness);
    return j;
}

QColor RechargeThemeSettings::getParsedContainerColor() const
{
    return GridThemeSettings::parseHexColor(containerColor);
}

QColor RechargeThemeSettings::getParsedDividerColor() const
{
    // Uses indigo as the fallback.
    return GridThemeSettings::parseHexColor(dividerColor, QColor::fromRgba(indigo));
}

UiSettingsModel UiSettingsModel::fromJson(const Json& object)
{
    UiSettingsModel m;
    // All six parts read from the same object, each only under its own prefix.
    m.lightCategory = GridThemeSettings::fromJson(object, QStringLiteral("light_category"));
    m.lightProvider = GridThemeSettings::fromJson(object, QStringLiteral("light_provider"));
    m.darkCategory = GridThemeSettings::fromJson(object, QStringLiteral("dark_category"));
    m.darkProvider = GridThemeSettings::fromJson(object, QStringLiteral("dark_provider"));
    m.lightRecharge = RechargeThemeSettings::fromJson(object, QStringLiteral("light_recharge"));
    m.darkRecharge = RechargeThemeSettings::fromJson(object, QStringLiteral("dark_recharge"));
    return m;
}

Json UiSettingsModel::toJson() const
{
    Json j = Json::object();
    // Copies each part's keys into one object. The six prefixes differ, so no part's key replaces
    // another's.
    const auto append = [&j](const Json& part) {
        for (auto it = part.begin(); it != part.end(); ++it)
            j[it.key()] = it.value();
    };
    append(lightCategory.toJson(QStringLiteral("light_category")));
    append(lightProvider.toJson(QStringLiteral("light_provider")));
    append(darkCategory.toJson(QStringLiteral("dark_category")));
    append(darkProvider.toJson(QStringLiteral("dark_provider")));
    append(lightRecharge.toJson(QStringLiteral("light_recharge")));
    append(darkRecharge.toJson(QStringLiteral("dark_recharge")));
    return j;
}
