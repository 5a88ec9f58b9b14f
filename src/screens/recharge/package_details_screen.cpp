/*
 * Turns the plans that the app data provider holds for one provider into card rows for the plans
 * page, with type chips to filter them. Changes to the provider, the chosen type, or the data
 * provider's package and loading signals all raise changed. The constructor's handler then
 * rebuilds the card model from cards(), which orders and filters the plans through sortAndFilter
 * and shapes each one with cardData. A plan's social keys are looked up in a static table to get a
 * SocialMark, and the icon font is checked for the mark at lookup time. started runs loadData,
 * which fetches the provider's packages and clears the loading flag; activate pops the page with
 * the chosen plan's amount.
 */
#include "screens/recharge/package_details_screen.h"

#include "app/page_stack.h"
#include "app/root_navigator.h"
#include "providers/app_data_provider.h"
#include "theme/icon_font.h"
#include "utils/amount_text.h"

#include <QHash>

#include <algorithm>

namespace {

// True only when the text is set and has something besides whitespace; an empty or blank string
// counts as absent, so its benefit line is left out.
bool present(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// One row of the lookup table; each key in keys maps to the same mark, and keys are lower case so
// socialMark can match its lower-cased input with QStringList::contains.
struct MarkEntry {
    QStringList keys;
    SocialMark mark;
};

// The circle tint starts equal to the mark's colour; a caller that wants a different circle sets
// tint afterwards, as one table entry does.
SocialMark glyph(const char *tooltip, char32_t codePoint, QRgb colour)
{
    SocialMark m;
    m.tooltip = QString::fromUtf8(tooltip);
    m.kind = SocialMark::Kind::Glyph;
    m.glyph = codePoint;
    m.color = QColor::fromRgba(colour);
    m.tint = m.color;
    return m;
}

// A mark of the brands font, for the brands Fork Awesome has no mark of.
SocialMark brand(const char *tooltip, char32_t codePoint, QRgb colour)
{
    // Only brandFont differs from glyph(), and socialMark uses it to check the code point against
    // the Brands set instead of the Fork set.
    SocialMark m = glyph(tooltip, codePoint, colour);
    m.brandFont = true;
    return m;
}

// glyph stays 0 here, so toVariant sends an empty glyph string for a Symbol mark.
SocialMark symbol(const char *tooltip, const char *name, QRgb colour)
{
    SocialMark m;
    m.tooltip = QString::fromUtf8(tooltip);
    m.kind = SocialMark::Kind::Symbol;
    m.symbol = QString::fromLatin1(name);
    m.color = QColor::fromRgba(colour);
    m.tint = m.color;
    return m;
}

// Only badge names what is drawn; glyph stays 0 and symbol stays empty.
SocialMark badge(const char *tooltip, const char *name, QRgb colour)
{
    SocialMark m;
    m.tooltip = QString::fromUtf8(tooltip);
    m.kind = SocialMark::Kind::Badge;
    m.badge = QString::fromLatin1(name);
    m.color = QColor::fromRgba(colour);
    m.tint = m.color;
    return m;
}

// Generic symbols come from the icon font too, as code points prefixed "fa:", or from the
// drawn icons by name.
SocialMark generic(const char *tooltip, const char *name, QRgb colour)
{
    const QString n = QString::fromLatin1(name);
    if (n.startsWith(QLatin1String("fa:"))) {
        // The text after the three-character prefix is read as hexadecimal, so "fa:f086" becomes
        // code point 0xF086; a part that is not hex makes toUInt return 0.
        SocialMark m = glyph(tooltip, n.mid(3).toUInt(nullptr, 16), colour);
        return m;
    }
    // A name without the prefix is passed through as a drawn symbol name, such as "robot".
    return symbol(tooltip, name, colour);
}

const QList<MarkEntry> &markTable()
{
    // Built once on first use by a lambda in a function-local static, which C++ initialises
    // thread-safely; every later call returns the same list.
    static const QList<MarkEntry> table = [] {
        QList<MarkEntry> t;
        // Rows are appended in order, and socialMark stops at the first row whose keys contain the
        // key.
        auto add = [&t](QStringList keys, SocialMark mark) { t.append({std::move(keys), std::move(mark)}); };
        add({"fb", "facebook"}, glyph("Facebook", 0xf09a, 0xFF1877F2));
        add({"wa", "whatsapp"}, glyph("WhatsApp", 0xf232, 0xFF25D366));
        add({"yt", "youtube"}, glyph("YouTube", 0xf167, 0xFFFF0000));
        add({"ig", "instagram"}, glyph("Instagram", 0xf16d, 0xFFE4405F));
        add({"tk", "tiktok"}, brand("TikTok", 0xe07b, 0xFF000000));
        // This entry needs a circle tint different from its mark colour, so it overrides the tint
        // that glyph() copied from the colour.
        SocialMark snapchat = glyph("Snapchat", 0xf2ac, 0xFF000000);
        snapchat.tint = QColor::fromRgba(0xFFFFFC00);
        add({"snap", "snapchat"}, snapchat);
        add({"li", "linkedin"}, glyph("LinkedIn", 0xf0e1, 0xFF0A66C2));
        add({"x"}, brand("X (Twitter)", 0xe61b, 0xFF000000));
        add({"tg", "telegram"}, glyph("Telegram", 0xf2c6, 0xFF26A5E4));
        add({"mf", "messenger"}, glyph("Messenger", 0xf2fe, 0xFF0084FF));
        add({"viber"}, brand("Viber", 0xf409, 0xFF7360F2));
        add({"imo"}, badge("Imo", "imo", 0xFF2196F3));
        add({"discord"}, glyph("Discord", 0xf2ee, 0xFF5865F2));
        add({"signal"}, badge("Signal", "signal", 0xFF3A76F0));
        add({"pinterest"}, glyph("Pinterest", 0xf0d2, 0xFFE60023));
        add({"reddit"}, glyph("Reddit", 0xf1a1, 0xFFFF4500));
        add({"wechat"}, generic("WeChat", "fa:f086", 0xFF07C160));
        add({"line"}, brand("LINE", 0xf3c0, 0xFF00C300));
        add({"zoom"}, generic("Zoom", "fa:f03d", 0xFF2D8CFF));
        add({"teams", "microsoftteams"}, generic("MS Teams", "fa:f0c0", 0xFF6264A7));
        add({"meet", "googlemeet"}, generic("Google Meet", "fa:f03d", 0xFF00897B));
        add({"skype"}, glyph("Skype", 0xf17e, 0xFF00AFF0));
        add({"webex"}, generic("Webex", "fa:f03d", 0xFF07C3F2));
        add({"facetime"}, generic("FaceTime", "fa:f03d", 0xFF34C759));
        add({"slack"}, glyph("Slack", 0xf198, 0xFF4A154B));
        add({"notion"}, badge("Notion", "notion", 0xFF000000));
        add({"duolingo"}, generic("Duolingo", "fa:f0ac", 0xFF58CC02));
        add({"trello"}, glyph("Trello", 0xf181, 0xFF0052CC));
        add({"canvas"}, generic("Canvas", "fa:f19d", 0xFFE72429));
        add({"moodle"}, badge("Moodle", "moodle", 0xFFF7634D));
        add({"office", "microsoftoffice"}, generic("Office 365", "fa:f15c", 0xFFD83B01));
        add({"drive", "googledrive"}, brand("Google Drive", 0xf3aa, 0xFF4285F4));
        add({"classroom", "googleclassroom"}, badge("Classroom", "classroom", 0xFF0F9D58));
        add({"gpt", "openai"}, generic("ChatGPT", "robot", 0xFF10A37F));
        add({"gemini", "googlegemini"}, generic("Gemini AI", "fa:f0d0", 0xFF8E75B2));
        add({"perplexity"}, generic("Perplexity", "fa:f002", 0xFF20808D));
        add({"anthropic"}, generic("Claude", "fa:f0eb", 0xFFD97757));
        add({"githubcopilot"}, generic("Copilot", "support_agent", 0xFF6E40C9));
        add({"meta"}, generic("Meta AI", "fa:f1fe", 0xFF0668E1));
        add({"gmail"}, generic("Gmail", "fa:f0e0", 0xFFEA4335));
        add({"googlemaps"}, generic("Google Maps", "fa:f279", 0xFF34A853));
        add({"googlephotos"}, generic("Google Photos", "fa:f03e", 0xFFFBBC04));
        add({"googleplay"}, glyph("Google Play", 0xf34e, 0xFF01875F));
        add({"googlechrome"}, glyph("Google Chrome", 0xf268, 0xFF4285F4));
        add({"google"}, glyph("Google Search", 0xf1a0, 0xFF4285F4));
        add({"googlenews"}, generic("Google News", "fa:f1ea", 0xFF4285F4));
        return t;
    }();
    return table;
}

// One benefit line as QML reads it; only the bonus data line passes a colour, and every other line
// leaves it empty.
QVariantMap benefit(const QString &icon, const QString &value, const QString &label, const QString &colour = {})
{
    return {{"icon", icon}, {"value", value}, {"label", label}, {"color", colour}};
}

} // namespace

QVariantMap SocialMark::toVariant() const
{
    // The array follows the enum order Glyph, Symbol, Badge, Fallback, so int(kind) indexes it
    // directly; the two must be reordered together.
    static const char *kinds[] = {"glyph", "symbol", "badge", "fallback"};
    // A zero glyph becomes an empty string rather than a U+0000 character, so Symbol, Badge and
    // Fallback marks send no glyph.
    return {{"tooltip", tooltip},
            {"kind", QString::fromLatin1(kinds[int(kind)])},
            {"glyph", glyph ? QString::fromUcs4(&glyph, 1) : QString()},
            {"brandFont", brandFont},
            {"symbol", symbol},
            {"badge", badge},
            {"color", color},
            {"tint", tint}};
}

SocialMark PackageDetailsScreenState::socialMark(const QString &key)
{
    // Lower-casing lets "FB" and "Fb" both match the row keyed "fb".
    const QString lower = key.toLower(); // compared exactly: no trimming
    for (const MarkEntry &entry : markTable()) {
        if (!entry.keys.contains(lower))
            continue;
        // The table row is copied, so the fallback check below never changes the shared table.
        SocialMark mark = entry.mark;
        // A mark the font cannot draw (or no font at all) gets the fallback, the tooltip stays.
        if (mark.kind == SocialMark::Kind::Glyph && !IconFont::hasGlyph(mark.glyph, mark.brandFont ? IconFont::Set::Brands : IconFont::Set::Fork)) {
            // A default SocialMark is already a grey Fallback, so only the tooltip is carried
            // over.
            SocialMark fallback;
            fallback.tooltip = mark.tooltip;
            return fallback;
        }
        return mark;
    }
    SocialMark other;
    // An unknown key becomes its own tooltip with the first character upper-cased, e.g. "myapp"
    // shows "Myapp"; an empty key shows "Benefit".
    other.tooltip = key.isEmpty() ? QStringLiteral("Benefit") : key.left(1).toUpper() + key.mid(1);
    return other;
}

PackageDetailsScreenState::PackageDetailsScreenState(QObject *parent) : ScreenState(parent)
{
    // Rows are set only once a context exists; changed can fire before contextReady, for example
    // from setProvider, and the model then stays as it is.
    connect(this, &PackageDetailsScreenState::changed, this, [this] {
        if (context())
            m_cardModel.setRows(cards());
    });
}

void PackageDetailsScreenState::contextReady()
{
    // Both data-provider signals are forwarded as changed, so a package reload or a change in the
    // loading flag rebuilds the chips and cards; the final emit draws what is present now.
    if (appData())
        for (auto topic : {&AppDataProvider::packagesChanged, &AppDataProvider::loadingChanged})
            connect(appData(), topic, this, &PackageDetailsScreenState::changed);
    emit changed();
}

void PackageDetailsScreenState::setProvider(const ServiceProvider &provider)
{
    // No refetch happens here; packages for the provider's code are requested only by loadData,
    // which started runs.
    m_provider = provider;
    emit changed();
}

void PackageDetailsScreenState::setProviderVariant(const QVariant &value)
{
    // A value that cannot convert to ServiceProvider is ignored, and the current provider is kept.
    if (value.canConvert<ServiceProvider>())
        setProvider(value.value<ServiceProvider>());
}

PageStack *PackageDetailsScreenState::pageStack() const
{
    if (PageStack *stack = navigator())
        return stack;
    return rootNavigator();
}

void PackageDetailsScreenState::setSelectedType(const QString &type)
{
    // Tapping the already chosen chip returns here, so the cards are not rebuilt.
    if (type == m_selectedType)
        return;
    m_selectedType = type;
    emit changed();
}

QStringList PackageDetailsScreenState::filterChips(const QList<PackageModel> &packages)
{
    // No packages gives no chips at all, not even "ALL".
    if (packages.isEmpty())
        return {};
    QStringList chips{QStringLiteral("ALL")};
    for (const PackageModel &p : packages) {
        // Types are upper-cased before the duplicate check, so "combo" and "COMBO" give one chip.
        const QString type = p.planType.toUpper();
        if (!chips.contains(type))
            chips << type;
    }
    // Character codes, not the locale: "ADDON" comes before "ALL".
    std::sort(chips.begin(), chips.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseSensitive) < 0;
    });
    return chips;
}

QList<PackageModel> PackageDetailsScreenState::sortAndFilter(const QList<PackageModel> &packages, const QString &type)
{
    QList<PackageModel> sorted = packages;
    // stable_sort keeps plans with equal rank and amount in their incoming order, which matters
    // because cards are keyed by their place.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PackageModel &a, const PackageModel &b) {
        const bool aCombo = a.planType == QLatin1String("COMBO");
        const bool bCombo = b.planType == QLatin1String("COMBO");
        // Example: COMBO 300, DATA 100, COMBO 200 becomes COMBO 200, COMBO 300, DATA 100.
        if (aCombo != bCombo)
            return aCombo;
        return a.amount < b.amount;
    });
    if (type == QLatin1String("ALL"))
        return sorted;
    QList<PackageModel> kept;
    for (const PackageModel &p : sorted) {
        // Plan types are upper-cased before comparing, so type should be given as a chip, i.e.
        // upper case.
        if (p.planType.toUpper() == type)
            kept << p;
    }
    return kept;
}

QVariantMap PackageDetailsScreenState::cardData(const PackageModel &p)
{
    // The data and voice lists get only benefits that are present or above zero, so an empty list
    // means the card has none of that kind.
    QVariantList data;
    if (present(p.allDayData))
        data << benefit("globe", *p.allDayData, "Anytime");
    if (present(p.dayData))
        data << benefit("sun", *p.dayData, "Day Data");
    if (present(p.nightData))
        data << benefit("moon", *p.nightData, "Night Data");
    if (present(p.bonusData))
        data << benefit("star", *p.bonusData, "Special", "#FFFF9800");
    QVariantList voice;
    // Unlimited flags and counted minutes or SMS do not exclude each other; each true flag and
    // each positive count adds its own line.
    if (p.callsUnlimitedAny)
        voice << benefit("phone", "UNLIMITED", "Any Net");
    if (p.callsUnlimitedLocal)
        voice << benefit("phone", "UNLIMITED", "Own Net");
    if (p.anyNetMinutes > 0)
        voice << benefit("timer", QString::number(p.anyNetMinutes), "Any Net");
    if (p.ownNetMinutes > 0)
        voice << benefit("timer", QString::number(p.ownNetMinutes), "Own Net");
    if (p.anyNetSms > 0)
        voice << benefit("message", QString::number(p.anyNetSms), "Any Net");
    if (p.ownNetSms > 0)
        voice << benefit("message", QString::number(p.ownNetSms), "Own Net");
    // Missing or blank extra text becomes a fixed two-line placeholder, and hasOthers tells QML
    // which of the two it got.
    const bool hasOthers = present(p.others);
    QVariantList social;
    for (const QString &key : p.socialLogos)
        social << socialMark(key).toVariant();
    // The social block shows for an unlimited plan even without logos, and for any plan listing
    // logos; the title depends on the unlimited flag alone.
    const bool socialBlock = p.unlimitedSocial || !p.socialLogos.isEmpty();
    return {{"planName", p.planName},
            {"planType", p.planType},
            {"price", AmountText::whole(p.amount)},
            {"amount", p.amount},
            {"data", data},
            {"voice", voice},
            {"others", hasOthers ? *p.others : QStringLiteral("No extra\nbenefits")},
            {"hasOthers", hasOthers},
            {"showSocial", socialBlock},
            {"socialTitle", p.unlimitedSocial ? QStringLiteral("UNLIMITED SOCIAL MEDIA")
                                              : QStringLiteral("SUPPORTED SOCIAL MEDIA")},
            {"social", social},
            {"validity", p.validity.toUpper()}};
}

QStringList PackageDetailsScreenState::chips() const
{
    // Without a data provider there are no chips, the same as with an empty package list.
    return appData() ? filterChips(appData()->packages()) : QStringList();
}

QList<PackageModel> PackageDetailsScreenState::shownPackages() const
{
    return appData() ? sortAndFilter(appData()->packages(), m_selectedType) : QList<PackageModel>();
}

QVariantList PackageDetailsScreenState::cards() const
{
    QVariantList list;
    for (const PackageModel &p : shownPackages())
        list << cardData(p);
    return list;
}

bool PackageDetailsScreenState::showSpinner() const
{
    // The spinner shows only while loading with nothing to draw; packages already held stay on
    // screen during a refetch.
    return m_isLoading && (!appData() || appData()->packages().isEmpty());
}

QString PackageDetailsScreenState::emptyText() const
{
    // The chip text is used as chosen, e.g. "DATA" gives "No DATA plans found".
    if (m_selectedType == QLatin1String("ALL"))
        return QStringLiteral("No plans found");
    return QStringLiteral("No ") + m_selectedType + QStringLiteral(" plans found");
}

QString PackageDetailsScreenState::currencySign() const
{
    // Only the code INR, in any case, gets the rupee sign; every other currency shows "Rs.".
    return m_provider.currency.toUpper() == QLatin1String("INR") ? QStringLiteral("₹") : QStringLiteral("Rs.");
}

void PackageDetailsScreenState::started()
{
    // The returned task is not awaited; loadData guards itself with QPointer across its await.
    loadData();
}

QCoro::Task<void> PackageDetailsScreenState::loadData()
{
    // Both pointers turn null if their objects are destroyed during the fetch, and the check after
    // the await uses self so no member is touched then.
    QPointer<PackageDetailsScreenState> self(this);
    QPointer<AppDataProvider> data(appData());
    if (!data)
        co_return;
    // Packages held from before end the spinner at once, so the old list shows while the fetch
    // runs.
    if (!data->packages().isEmpty()) {
        m_isLoading = false;
        emit changed();
    }
    // Loading ends once the awaited fetch returns, whatever it loaded.
    co_await data->fetchPackages(m_provider.code);
    if (!self)
        co_return;
    m_isLoading = false;
    emit changed();
}

void PackageDetailsScreenState::activate(int index)
{
    // The same sort and filter as cards() are used, so index matches the card's place; an index
    // out of range does nothing.
    const QList<PackageModel> shown = shownPackages();
    if (index < 0 || index >= shown.size())
        return;
    if (PageStack *stack = pageStack())
        stack->pop(QVariant(shown.at(index).amount));
}
