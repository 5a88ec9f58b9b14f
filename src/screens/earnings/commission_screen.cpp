/*
 * Builds the Scheme Details cards from the holder's shared commission list and provider catalogue.
 * On each rebuild, every commission is paired with the catalogue operator whose code matches.
 * Pairs that the selected chip excludes are dropped, and the rest become keyed cards, with logos
 * picked by the current theme. A rebuild follows any change to the commissions, catalogue, loading
 * flag, answers or theme, while choosing a chip only narrows data already held. Fetches run after
 * the first frame and on a pull, which MoneyPages::pull drives through a callback that sets
 * `refreshing`.
 */
#include "screens/earnings/commission_screen.h"

#include "providers/app_data_provider.h"
#include "providers/theme_provider.h"
#include "screens/earnings/money_pages.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"


CommissionScreenState::CommissionScreenState(QObject *parent)
    : ScreenState(parent), m_rows(new KeyedListModel(QStringLiteral("key"), this))
{
}

CommissionScreenState::~CommissionScreenState() = default;

const QStringList &CommissionScreenState::categories()
{
    // The fixed chips also serve as the whitelist that setSelectedCategory checks.
    static const QStringList chips{QStringLiteral("ALL"), QStringLiteral("PREPAID"), QStringLiteral("POSTPAID"),
                                   QStringLiteral("DTH"), QStringLiteral("UTILITY")};
    return chips;
}

void CommissionScreenState::contextReady()
{
    // The scheme and the catalogue are the app's shared copies; logos follow the theme.
    for (auto topic : {&AppDataProvider::commissionsChanged, &AppDataProvider::catalogueChanged, &AppDataProvider::loadingChanged,
                       &AppDataProvider::answersChanged})
        connect(appData(), topic, this, &CommissionScreenState::rebuild);
    // A theme change rebuilds the cards so each logo switches to the icon for the new theme.
    connect(theme(), &ThemeProvider::changed, this, &CommissionScreenState::rebuild);
    rebuild();
}

void CommissionScreenState::afterFirstFrame()
{
    Tasks::detach(appData()->fetchCommissions(), "fetchCommissions");
}

// ---- pairing, filter and cards ---------------------------------------------------------------

std::optional<ServiceProvider> CommissionScreenState::operatorOf(const CommissionModel &commission,
                                                                 const QList<ServiceProvider> &providers)
{
    // Both codes are upper-cased, so "dialog" matches "DIALOG"; when two operators share a code,
    // the first one wins.
    const QString code = commission.operatorCode.toUpper();
    for (const ServiceProvider &p : providers) {
        if (p.code.toUpper() == code)
            return p;
    }
    return std::nullopt;
}

bool CommissionScreenState::passes(const std::optional<ServiceProvider> &provider, const QString &chip)
{
    if (chip == QLatin1String("ALL"))
        return true;
    // "OTHER" contains none of the non-ALL chip texts, so a commission without a known operator
    // shows only under ALL.
    const QString category = provider ? provider->category.toUpper() : QStringLiteral("OTHER");
    // The DTH chip also takes any category containing "TV"; other chips match as substrings, so
    // "PREPAID" matches a category such as "PREPAID MOBILE".
    if (chip == QLatin1String("DTH"))
        return category.contains(QLatin1String("DTH")) || category.contains(QLatin1String("TV"));
    return category.contains(chip);
}

QList<CommissionEntry> CommissionScreenState::getFilteredCommissions(const QList<CommissionModel> &commissions,
                                                       const QList<ServiceProvider> &providers, const QString &chip)
{
    QList<CommissionEntry> entries;
    for (const CommissionModel &c : commissions) {
        // The entry is paired before filtering because the filter judges by the operator's
        // category.
        CommissionEntry entry{c, operatorOf(c, providers)};
        if (passes(entry.provider, chip))
            entries.append(std::move(entry));
    }
    return entries;
}

QString CommissionScreenState::valueText(const CommissionModel &commission)
{
    const QString value = NumberText::shortest(commission.value);
    // Any rate kind containing "percent", in any case, gets a suffix: value 2.5 with kind
    // "Percentage" gives "2.5%"; every other kind gives "Rs. 2.5".
    if (commission.rateKind.contains(QLatin1String("percent"), Qt::CaseInsensitive))
        return value + u'%';
    return QStringLiteral("Rs. ") + value;
}

QVariantMap CommissionScreenState::buildCommissionCard(const CommissionEntry &entry, bool darkTheme)
{
    const CommissionModel &c = entry.commission;
    const CommissionLook look = StatusTable::commission(c.rateKind);
    // Without a known operator, or without an icon for the theme, the logo is empty.
    const QString logo = entry.provider ? entry.provider->getIcon(darkTheme).value_or(QString()) : QString();
    return {{QStringLiteral("key"), c.operatorCode},
            {QStringLiteral("name"), c.operatorName},
            {QStringLiteral("category"),
             entry.provider ? entry.provider->category.toUpper() : QStringLiteral("PROVIDER")},
            {QStringLiteral("label"), look.label},
            {QStringLiteral("color"), look.color.name(QColor::HexArgb)},
            {QStringLiteral("value"), valueText(c)},
            {QStringLiteral("logo"), logo}};
}

// ---- the page ----------------------------------------------------------------------------------

void CommissionScreenState::rebuild()
{
    // The theme is read once per rebuild, so every card in one pass uses the same logo variant.
    const bool dark = darkTheme();
    QVariantList cards;
    for (const CommissionEntry &entry : getFilteredCommissions(appData()->commissions(), appData()->providers(), m_selectedCategory))
        cards.append(buildCommissionCard(entry, dark));
    m_rows->setRows(cards);
    emit changed();
}

bool CommissionScreenState::darkTheme() const
{
    return theme()->themeMode() == ThemeProvider::ThemeMode::Dark;
}

void CommissionScreenState::setSelectedCategory(const QString &category)
{
    // An unknown chip, or the one already selected, changes nothing and sends no signal.
    if (category == m_selectedCategory || !categories().contains(category))
        return;
    m_selectedCategory = category;
    // A chip narrows what is already here; it fetches nothing.
    if (context())
        rebuild();
    else
        emit changed();
}

QString CommissionScreenState::mode() const
{
    // "loading" appears only while the scheme request is open and nothing is held; a refetch over
    // existing commissions keeps showing the list.
    if (context() && appData()->awaitsAnswer(AppDataProvider::Commissions) && appData()->commissions().isEmpty())
        return QStringLiteral("loading");
    // Held commissions that the chip filters out entirely give "empty", with emptyText naming the
    // chip.
    return m_rows->count() > 0 ? QStringLiteral("list") : QStringLiteral("empty");
}

QString CommissionScreenState::emptyText() const
{
    // For example: "No scheme data found for DTH".
    return QStringLiteral("No scheme data found for ") + m_selectedCategory;
}

QVariantList CommissionScreenState::banners() const
{
    return context() ? MoneyPages::banners(*appData()) : QVariantList();
}

void CommissionScreenState::refresh()
{
    // A second pull while one is running is ignored.
    if (m_refreshing)
        return;
    // This callback is the only place a pull changes `m_refreshing`, and each change notifies the
    // view.
    std::function<void(bool)> setRefreshing = [this](bool on) {
        m_refreshing = on;
        emit changed();
    };
    Tasks::detach(MoneyPages::pull(this, std::move(setRefreshing), appData()->fetchCommissions(), "the scheme"), "the scheme refresh");
}
