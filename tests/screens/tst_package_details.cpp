// The package page's state: chips, order, filter, cards, social marks and the chosen amount.
#include "screen_fixture.h"

#include "providers/app_data_provider.h"
#include "screens/recharge/package_details_screen.h"
#include "theme/icon_font.h"

namespace {
// Builds a package from just a type and an amount. When no name is given, the name is the type
// followed by the amount, so plan("combo", 300) is named "combo300". The sort tests read the order
// back through these names.
PackageModel plan(const QString &type, double amount, const QString &name = {})
{
    PackageModel p;
    p.planType = type;
    p.amount = amount;
    p.planName = name.isEmpty() ? type + QString::number(amount) : name;
    return p;
}

// Lists the plan names in their order, so a single QCOMPARE checks both which plans are present
// and their sequence.
QStringList names(const QList<PackageModel> &list)
{
    QStringList out;
    for (const PackageModel &p : list)
        out << p.planName;
    return out;
}
} // namespace

class TestPackageDetails : public QObject {
    Q_OBJECT

    ScreenFixture f;

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.init("/"); }
    void cleanup()
    {
        // Both icon font paths go back to their defaults after every test. withoutTheFonts points
        // them at files that do not exist, and without this reset the later socialMarks rows would
        // find no font and see only fallbacks.
        f.cleanup();
        IconFont::setPath(IconFont::defaultPath());
        IconFont::setPath(IconFont::defaultPath(IconFont::Set::Brands), IconFont::Set::Brands);
    }

    // Chip types are upper-cased and merged, so "combo" and "COMBO" give one chip. "ALL" appears
    // only when there is at least one package. The chips are sorted as text, which places "ADDON"
    // before "ALL".
    void chips_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("case merged") << QStringList{"combo", "COMBO", "Data"} << QStringList{"ALL", "COMBO", "DATA"};
        QTest::newRow("before ALL") << QStringList{"ADDON", "DATA"} << QStringList{"ADDON", "ALL", "DATA"};
    }

    void chips()
    {
        QFETCH(QStringList, types);
        QFETCH(QStringList, chips);
        QList<PackageModel> packages;
        // Each type gets one package at the same amount, so only the types decide the chips.
        for (const QString &t : types)
            packages << plan(t, 100);
        QCOMPARE(PackageDetailsScreenState::filterChips(packages), chips);
    }

    // The input is DATA500, combo300, COMBO900 and Data100. Under ALL, the exactly upper-case
    // "COMBO" plan leads, and the rest follow by rising amount: 100, 300, 500. Chip matching
    // ignores case, so the COMBO chip takes "combo300" too, still after the exact spelling. A type
    // that no package has gives an empty list.
    void sortAndFilter_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("ALL: exact COMBO first, then by amount") << "ALL" << QStringList{"COMBO900", "Data100", "combo300", "DATA500"};
        QTest::newRow("COMBO chip takes both spellings") << "COMBO" << QStringList{"COMBO900", "combo300"};
        QTest::newRow("DATA") << "DATA" << QStringList{"Data100", "DATA500"};
        QTest::newRow("gone type") << "VOICE" << QStringList{};
    }

    void sortAndFilter()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, order);
        // The packages are deliberately listed out of order, so the expected orders can only come
        // from the sorting.
        const QList<PackageModel> packages{plan("DATA", 500), plan("combo", 300), plan("COMBO", 900), plan("Data", 100)};
        QCOMPARE(names(PackageDetailsScreenState::sortAndFilter(packages, type)), order);
    }

    void cards()
    {
        // 199.5 is shown as the price "200", a whole number rounded up from the half. A bare plan
        // has empty data and voice lists, the "No extra\nbenefits" text and no social row.
        PackageModel bare = plan("DATA", 199.5);
        QVariantMap card = PackageDetailsScreenState::cardData(bare);
        QCOMPARE(card.value("price").toString(), QString("200"));
        QVERIFY(card.value("data").toList().isEmpty());
        QVERIFY(card.value("voice").toList().isEmpty());
        QCOMPARE(card.value("others").toString(), QString("No extra\nbenefits"));
        QVERIFY(!card.value("showSocial").toBool());

        PackageModel full = plan("COMBO", 1490);
        full.allDayData = "20GB";
        full.dayData = "  ";      // blank: not shown
        full.bonusData = " 5GB "; // shown untrimmed
        full.anyNetMinutes = 100;
        full.ownNetMinutes = 0;
        full.callsUnlimitedLocal = true;
        full.unlimitedSocial = true;
        full.others = "Free ringtone";
        full.validity = "30 Days";
        // The blank dayData is left out, so data holds two entries: allDayData, then bonusData
        // labelled "Special" with its spaces kept. In voice, the unlimited local calls come first
        // as "UNLIMITED", then the 100 any-net minutes. The 0 own-net minutes are dropped.
        // Validity is upper-cased.
        card = PackageDetailsScreenState::cardData(full);
        const QVariantList data = card.value("data").toList();
        QCOMPARE(data.size(), 2);
        QCOMPARE(data.at(1).toMap().value("value").toString(), QString(" 5GB "));
        QCOMPARE(data.at(1).toMap().value("label").toString(), QString("Special"));
        const QVariantList voice = card.value("voice").toList();
        QCOMPARE(voice.size(), 2);
        QCOMPARE(voice.at(0).toMap().value("value").toString(), QString("UNLIMITED"));
        QCOMPARE(voice.at(1).toMap().value("value").toString(), QString("100"));
        QCOMPARE(voice.at(1).toMap().value("label").toString(), QString("Any Net"));
        // With unlimitedSocial set, the title says so and no separate logos are listed.
        QCOMPARE(card.value("socialTitle").toString(), QString("UNLIMITED SOCIAL MEDIA"));
        QVERIFY(card.value("social").toList().isEmpty());
        QCOMPARE(card.value("validity").toString(), QString("30 DAYS"));

        // Turning off unlimitedSocial and giving one logo switches the title and yields exactly
        // one social entry.
        full.unlimitedSocial = false;
        full.socialLogos = {"fb"};
        card = PackageDetailsScreenState::cardData(full);
        QCOMPARE(card.value("socialTitle").toString(), QString("SUPPORTED SOCIAL MEDIA"));
        QCOMPARE(card.value("social").toList().size(), 1);
    }

    // Key matching ignores case ("FB" and "Facebook" both give Facebook), but blanks are not
    // trimmed, so " fb" falls back and keeps its raw text as the tooltip. An unknown key is
    // capitalised for its tooltip ("tumblr" gives "Tumblr"), and an empty key gets "Benefit". The
    // brandFont column says which font a glyph must come from.
    void socialMarks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("brandFont");
        // The kind column is an int, so the enum values are stored as ints and compared the same
        // way.
        const int glyph = int(SocialMark::Kind::Glyph), fallback = int(SocialMark::Kind::Fallback);
        QTest::newRow("FB") << "FB" << "Facebook" << glyph << false;
        QTest::newRow("Facebook") << "Facebook" << "Facebook" << glyph << false;
        QTest::newRow("leading blank") << " fb" << " fb" << fallback << false;
        QTest::newRow("unknown") << "tumblr" << "Tumblr" << fallback << false;
        QTest::newRow("empty") << "" << "Benefit" << fallback << false;
        QTest::newRow("badge") << "imo" << "Imo" << int(SocialMark::Kind::Badge) << false;
        QTest::newRow("symbol") << "openai" << "ChatGPT" << int(SocialMark::Kind::Symbol) << false;
        QTest::newRow("google") << "Google" << "Google Search" << glyph << false;
        QTest::newRow("google news") << "googlenews" << "Google News" << glyph << false;
        // The marks Fork Awesome lacks come from the brands font.
        QTest::newRow("tiktok") << "TikTok" << "TikTok" << glyph << true;
        QTest::newRow("x") << "x" << "X (Twitter)" << glyph << true;
        QTest::newRow("viber") << "viber" << "Viber" << glyph << true;
        QTest::newRow("line") << "LINE" << "LINE" << glyph << true;
        QTest::newRow("drive") << "drive" << "Google Drive" << glyph << true;
        QTest::newRow("googledrive") << "googledrive" << "Google Drive" << glyph << true;
    }

    void socialMarks()
    {
        QFETCH(QString, key);
        QFETCH(QString, tooltip);
        QFETCH(int, kind);
        QFETCH(bool, brandFont);
        // A missing font would turn the Glyph rows into fallbacks, so the row is skipped rather
        // than failed.
        if (IconFont::family().isEmpty())
            QSKIP("the icon font package is not installed");
        if (brandFont && IconFont::family(IconFont::Set::Brands).isEmpty())
            QSKIP("the brand icon font is not installed (scripts/setup fetches it)");
        const SocialMark mark = PackageDetailsScreenState::socialMark(key);
        QCOMPARE(mark.tooltip, tooltip);
        QCOMPARE(int(mark.kind), kind);
        QCOMPARE(mark.brandFont, brandFont);
        // A glyph mark is checked against the very font it names, so it cannot point at a code
        // point that font lacks.
        if (mark.kind == SocialMark::Kind::Glyph)
            QVERIFY(IconFont::hasGlyph(mark.glyph, brandFont ? IconFont::Set::Brands : IconFont::Set::Fork));
    }

    // Without a font, its brand marks fall back and keep their names; the other font's marks
    // and the drawn badges stay.
    void withoutTheFonts()
    {
        // A path to a file that does not exist takes the brand font away. TikTok, which comes from
        // that font, falls back but keeps its name. WhatsApp still gets a glyph from the other
        // font, when that font is installed.
        IconFont::setPath(QStringLiteral("/nonexistent/brands.ttf"), IconFont::Set::Brands);
        const SocialMark tiktok = PackageDetailsScreenState::socialMark("tiktok");
        QCOMPARE(tiktok.tooltip, QString("TikTok"));
        QCOMPARE(tiktok.kind, SocialMark::Kind::Fallback);
        if (!IconFont::family().isEmpty())
            QCOMPARE(PackageDetailsScreenState::socialMark("whatsapp").kind, SocialMark::Kind::Glyph);

        // Now the second font is gone too. WhatsApp falls back with its name kept, while the drawn
        // "imo" badge needs no font and stays a badge. cleanup restores both paths afterwards.
        IconFont::setPath(QStringLiteral("/nonexistent/icons.ttf"));
        const SocialMark mark = PackageDetailsScreenState::socialMark("whatsapp");
        QCOMPARE(mark.tooltip, QString("WhatsApp"));
        QCOMPARE(mark.kind, SocialMark::Kind::Fallback);
        QCOMPARE(PackageDetailsScreenState::socialMark("imo").kind, SocialMark::Kind::Badge);
    }

    // Against the back office: the first fetch, the chips, and ACTIVATE PLAN's amount.
    void pageFlow()
    {
        // The back office answers the plan fetch only for a signed-in agent.
        QVERIFY(QCoro::waitFor(TovixApp::authProvider()->login("demo", ScreenFixture::agentPassword, true)));
        AppDataOptions options;
        options.storage = f.sandbox->storage();
        options.api = TovixApp::rootContext()->api();
        options.images = TovixApp::rootContext()->images();
        options.toasts = &Root::toasts();
        // An hour-long heartbeat interval keeps heartbeats out of the test's short run.
        options.heartbeatInterval = std::chrono::hours(1);
        AppDataProvider appData(options);
        appData.release();
        ServiceProvider mob;
        mob.code = "MOB";
        mob.name = "Mobitel";
        // The currency code is lower case, yet the sign comes out as "₹".
        mob.currency = "inr";
        PageStack stack;
        // A splash page sits under the package page, so the package page can be popped with a
        // result. push returns the index that result() later needs.
        stack.push("SplashScreen", {}, false);
        const int page = stack.push("PackageDetailsScreen", {}, false);
        FixedScreenContext withData({&appData, TovixApp::authProvider(), nullptr, nullptr, nullptr,
                                     TovixApp::navigatorKey(), &Root::dialogs(), nullptr,
                                     &f.sandbox->storage(), Root::services()});
        auto stateOwned = ScreenState::make<PackageDetailsScreenState>(&withData);
        PackageDetailsScreenState &state = *stateOwned;
        state.setNavigator(&stack);
        // Setting the provider gives the title "<name> Plans" and leaves the page loading until
        // loadData finishes.
        state.setProvider(mob);
        QCOMPARE(state.title(), QString("Mobitel Plans"));
        QCOMPARE(state.currencySign(), QString("₹"));
        QVERIFY(state.isLoading());
        QCoro::waitFor(state.loadData());
        QVERIFY(!state.isLoading());
        // The chips come from the plans the back office lists for MOB. Under ALL, the first card
        // is the COMBO plan, as the sort rules require.
        QCOMPARE(state.chips(), (QStringList{"ALL", "COMBO", "DATA", "VOICE"}));
        QCOMPARE(state.cards().first().toMap().value("planType").toString(), QString("COMBO"));
        state.setSelectedType("VOICE");
        QCOMPARE(state.cards().size(), 1);
        // The result is taken before activate, because activating pops the page and resolves the
        // result with the plan's amount, 99.0 here.
        auto result = stack.result(page);
        state.activate(0);
        QCOMPARE(QCoro::waitFor(result), QVariant(99.0));

        // A failed fetch with nothing cached: no chips, "No plans found".
        ServiceProvider unknown;
        unknown.code = "NOPE";
        // A code the back office does not know makes the fetch fail. With nothing cached, there
        // are no chips at all, not even "ALL".
        state.setProvider(unknown);
        state.setSelectedType("ALL");
        QCoro::waitFor(state.loadData());
        QVERIFY(state.chips().isEmpty());
        QCOMPARE(state.emptyText(), QString("No plans found"));
        // The empty text names the chosen type unless that type is ALL.
        state.setSelectedType("DATA");
        QCOMPARE(state.emptyText(), QString("No DATA plans found"));
    }
};

// QTEST_MAIN builds a GUI application object, as the icon fonts are loaded here.
QTEST_MAIN(TestPackageDetails)
#include "tst_package_details.moc"
#include "support/root_parts.h"
