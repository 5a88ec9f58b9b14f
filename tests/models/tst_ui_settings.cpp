/*
 * Checks how UiSettingsModel reads a loose JSON settings reply. Absent or malformed values fall
 * back to defaults, and numbers and flags are accepted as text or as numbers. The grid and
 * recharge theme settings parse font weights and hex colours, and a flag picks the light or dark
 * section. The last test writes the model back to its flat JSON form and reads it again, pinning
 * the key count, key order, value types and one section's exact text. Each test builds its model
 * or settings afresh, so none depends on another.
 */
#include <QtTest>

#include "models/uisettings_model.h"
#include "support/json_text.h"

namespace {

// moc cannot read a hash sign inside this file's literals.
const QString hash(QChar(0x23));

} // namespace

class TestUiSettings : public QObject {
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaults()
    {
        // Input that is not an object, whether an array, null or a bare number, must give the same
        // model as an empty object.
        for (const char* text : {"{}", "[]", "null", "7"}) {
            const UiSettingsModel m = UiSettingsModel::fromJson(json(text));
            QVERIFY2(m == UiSettingsModel{}, text);
        }
        const UiSettingsModel m = UiSettingsModel::fromJson(json("{}"));
        // All four grid sections share one set of defaults, checked through the parsed getters as
        // well as the raw fields.
        for (const GridThemeSettings& g : {m.lightCategory, m.lightProvider, m.darkCategory, m.darkProvider}) {
            QCOMPARE(g.iconSize, 58.0);
            QCOMPARE(g.cardWidth, 80.0);
            QCOMPARE(g.cardHeight, 100.0);
            QCOMPARE(g.getParsedFontWeight(), 400);
            QCOMPARE(g.containerShape, QString("none"));
            // The default container colour parses to opaque white.
            QCOMPARE(g.getParsedContainerColor().rgba(), 0xFFFFFFFFu);
            QCOMPARE(g.containerOpacity, 1.0);
            QVERIFY(!g.separatorEnabled);
        }
        // Both recharge sections share their defaults; showTitle is the one flag that starts true.
        for (const RechargeThemeSettings& r : {m.lightRecharge, m.darkRecharge}) {
            QCOMPARE(r.logoWidth, 80.0);
            QCOMPARE(r.logoHeight, 80.0);
            QCOMPARE(r.logoSize, 80.0);
            QCOMPARE(r.logoMarginTop, 0.0);
            QCOMPARE(r.logoMarginBottom, 8.0);
            QVERIFY(r.showTitle);
            QVERIFY(!r.dividerEnabled);
        }
    }

    void looseValues_data()
    {
        // Each row puts one key with a raw JSON value into an object; the key's prefix also
        // decides which field looseValues reads.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("expected");
        // Sizes accept numbers or numeric text; a word or null keeps the default of 58.
        QTest::newRow("size text") << "light_category_icon_size" << R"("64")" << QVariant(64.0);
        QTest::newRow("size number") << "light_category_icon_size" << "64" << QVariant(64.0);
        QTest::newRow("size word") << "light_category_icon_size" << R"("big")" << QVariant(58.0);
        QTest::newRow("size null") << "light_category_icon_size" << "null" << QVariant(58.0);
        // The dash key matches no prefix, so the test reads darkRecharge.showTitle, which stays at
        // its default true.
        QTest::newRow("title absent") << "-" << "0" << QVariant(true);
        // showTitle turns false only for 0 or the text false; 1 and null keep it true.
        QTest::newRow("title 0") << "dark_recharge_show_title" << "0" << QVariant(false);
        QTest::newRow("title text false") << "dark_recharge_show_title" << R"("false")" << QVariant(false);
        QTest::newRow("title 1") << "dark_recharge_show_title" << "1" << QVariant(true);
        QTest::newRow("title null") << "dark_recharge_show_title" << "null" << QVariant(true);
        // separatorEnabled turns true only for true, 1 or the text true; yes stays false, and so
        // does 1.0, so a real number is not read as 1.
        QTest::newRow("separator true") << "light_provider_separator_enabled" << "true" << QVariant(true);
        QTest::newRow("separator 1") << "light_provider_separator_enabled" << "1" << QVariant(true);
        QTest::newRow("separator text true") << "light_provider_separator_enabled" << R"("true")" << QVariant(true);
        QTest::newRow("separator text yes") << "light_provider_separator_enabled" << R"("yes")" << QVariant(false);
        QTest::newRow("separator 1.0") << "light_provider_separator_enabled" << "1.0" << QVariant(false);
        // A shape that is not a string is kept as its JSON text, so 2.0 stays 2.0 rather than
        // becoming 2.
        QTest::newRow("shape number is text") << "dark_category_container_shape" << "5" << QVariant("5");
        QTest::newRow("shape real is text") << "dark_category_container_shape" << "2.0" << QVariant("2.0");
        QTest::newRow("shape list is text") << "dark_category_container_shape" << "[1]" << QVariant("[1]");
    }
    void looseValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QVariant, expected);
        const UiSettingsModel m = UiSettingsModel::fromJson(json(QStringLiteral(R"({"%1":%2})").arg(key, value)));
        QVariant actual;
        // Routes by key prefix to the one field each row targets.
        if (key.startsWith("light_category"))
            actual = m.lightCategory.iconSize;
        else if (key.startsWith("light_provider"))
            actual = m.lightProvider.separatorEnabled;
        else if (key.startsWith("dark_category"))
            actual = m.darkCategory.containerShape;
        else
            actual = m.darkRecharge.showTitle;
        QCOMPARE(actual, expected);
    }

    void fontWeight_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<int>("parsed");
        // Weights from w100 through w900, in either case, map to their number, and BOLD maps to
        // 700.
        QTest::newRow("w600") << "w600" << 600;
        QTest::newRow("W600") << "W600" << 600;
        QTest::newRow("w100") << "w100" << 100;
        QTest::newRow("w900") << "w900" << 900;
        QTest::newRow("BOLD") << "BOLD" << 700;
        QTest::newRow("normal") << "normal" << 400;
        // Anything else, including w950, w1000, w000 and a bare 600, falls back to 400.
        QTest::newRow("w950") << "w950" << 400;
        QTest::newRow("w1000") << "w1000" << 400;
        QTest::newRow("w000") << "w000" << 400;
        QTest::newRow("600") << "600" << 400;
    }
    void fontWeight()
    {
        QFETCH(QString, weight);
        QFETCH(int, parsed);
        GridThemeSettings g;
        g.fontWeight = weight;
        QCOMPARE(g.getParsedFontWeight(), parsed);
    }

    void hexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("container"); // transparent fallback
        QTest::addColumn<uint>("separator"); // grey fallback
        QTest::addColumn<uint>("divider");   // indigo fallback
        // Six digits get full alpha, with or without the hash.
        QTest::newRow("six digits") << hash + "FF6B35" << 0xFFFF6B35u << 0xFFFF6B35u << 0xFFFF6B35u;
        QTest::newRow("no hash") << "4caf50" << 0xFF4CAF50u << 0xFF4CAF50u << 0xFF4CAF50u;
        // Eight digits carry alpha first, so 80 gives half alpha over black.
        QTest::newRow("eight digits, half alpha") << hash + "80000000" << 0x80000000u << 0x80000000u << 0x80000000u;
        // Outer blanks and any number of leading hashes are dropped before parsing.
        QTest::newRow("blanks and hashes") << " " + hash + hash + "ffffff " << 0xFFFFFFFFu << 0xFFFFFFFFu << 0xFFFFFFFFu;
        // Three digits are not expanded: fff is read as the number 0xFFF with zero alpha, and it
        // does not count as unreadable, since the separator and divider getters do not fall back.
        QTest::newRow("three digits") << hash + "fff" << 0x00000FFFu << 0x00000FFFu << 0x00000FFFu;
        // Unreadable text gives each getter its own fallback, as the column comments list.
        QTest::newRow("word") << "red" << 0x00000000u << 0xFF9E9E9Eu << 0xFF3F51B5u;
        QTest::newRow("empty") << "" << 0x00000000u << 0xFF9E9E9Eu << 0xFF3F51B5u;
        QTest::newRow("inner blank") << "ff ff ff" << 0x00000000u << 0xFF9E9E9Eu << 0xFF3F51B5u;
    }
    void hexColor()
    {
        QFETCH(QString, text);
        QFETCH(uint, container);
        QFETCH(uint, separator);
        QFETCH(uint, divider);
        GridThemeSettings g;
        // Both colour fields of each settings type get the same text, so one row checks all four
        // getters and shows that the two container getters agree.
        g.containerColor = g.separatorColor = text;
        RechargeThemeSettings r;
        r.containerColor = r.dividerColor = text;
        QCOMPARE(g.getParsedContainerColor().rgba(), container);
        QCOMPARE(r.getParsedContainerColor().rgba(), container);
        QCOMPARE(g.getParsedSeparatorColor().rgba(), separator);
        QCOMPARE(r.getParsedDividerColor().rgba(), divider);
    }

    void themeChoice()
    {
        // Each section gets a distinct size, so a wrong pick shows as a wrong number.
        const UiSettingsModel m = UiSettingsModel::fromJson(json(R"({
            "light_category_icon_size":1,"dark_category_icon_size":2,
            "light_provider_icon_size":3,"dark_provider_icon_size":4,
            "light_recharge_logo_size":5,"dark_recharge_logo_size":6})"));
        // false picks the light section and true the dark one.
        QCOMPARE(m.getCategorySettings(false).iconSize, 1.0);
        QCOMPARE(m.getCategorySettings(true).iconSize, 2.0);
        QCOMPARE(m.getProviderSettings(false).iconSize, 3.0);
        QCOMPARE(m.getProviderSettings(true).iconSize, 4.0);
        QCOMPARE(m.getRechargeSettings(false).logoSize, 5.0);
        QCOMPARE(m.getRechargeSettings(true).logoSize, 6.0);
    }

    // The cache keeps the flat written form and rebuilds equal settings from it.
    void writtenFormReadsBack()
    {
        // The input mixes numeric text, 1 for a flag, 0 as text and an eight-digit colour, so the
        // written form shows each value normalised.
        const UiSettingsModel m = UiSettingsModel::fromJson(json(QString(R"({
            "light_category_icon_size":"64","light_category_font_weight":"w600",
            "light_category_separator_enabled":1,"light_category_container_color":"%1",
            "dark_provider_card_width":"72.5","dark_recharge_show_title":"0",
            "light_recharge_divider_enabled":"true","light_recharge_divider_width":12})")
                                                                 .arg(hash + "80112233")));
        const Json written = m.toJson();
        // Four grid sections of 11 keys and two recharge sections of 13 keys give 70 keys.
        QCOMPARE(written.size(), size_t(4 * 11 + 2 * 13));
        // The written object keeps insertion order, not alphabetical order. Light category comes
        // first, light provider starts at 11, the four grid sections fill the first 44 keys, light
        // recharge follows, and the dark recharge divider thickness comes last.
        auto it = written.begin();
        QCOMPARE(QString::fromStdString(it.key()), QString("light_category_icon_size"));
        QCOMPARE(QString::fromStdString(std::next(it, 11).key()), QString("light_provider_icon_size"));
        QCOMPARE(QString::fromStdString(std::next(it, 44).key()), QString("light_recharge_logo_size"));
        QCOMPARE(QString::fromStdString(std::prev(written.end()).key()), QString("dark_recharge_divider_thickness"));
        // Numeric text is written as a real, 1 as a boolean and the text 0 as false.
        QVERIFY(written["light_category_icon_size"].is_number_float());
        QVERIFY(written["light_category_separator_enabled"].is_boolean());
        QVERIFY(written["dark_recharge_show_title"] == false);
        QCOMPARE(QString::fromStdString(written["light_category_font_weight"].get<std::string>()), QString("w600"));
        // No key is written as null, so every default is spelled out in the cache.
        QCOMPARE(QString::fromStdString(written.dump()).count("null"), 0);
        // Reading the written form must rebuild settings equal to the parsed ones.
        QVERIFY(UiSettingsModel::fromJson(written) == m);

        // A single section written with the prefix p gives its 11 keys in this order, with the
        // parsed values and the remaining defaults, including the separator colour EEEEEE.
        QCOMPARE(QString::fromStdString(m.lightCategory.toJson("p").dump()),
                 QString(R"({"p_icon_size":64.0,"p_font_weight":"w600","p_container_shape":"none",)"
                         R"("p_container_color":"%1","p_container_opacity":1.0,"p_card_width":80.0,)"
                         R"("p_card_height":100.0,"p_separator_enabled":true,"p_separator_width_pct":100.0,)"
                         R"("p_separator_thickness":1.0,"p_separator_color":"%2"})")
                     .arg(hash + "80112233", hash + "EEEEEE"));
    }
};

QTEST_GUILESS_MAIN(TestUiSettings)
#include "tst_ui_settings.moc"
