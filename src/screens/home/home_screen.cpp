/*
 * Backs the home page: the balance header, the service category grid and its look, the notices,
 * and the latest recharges, which are the first recentCount records of the provider's shared
 * recharge history. contextReady routes the provider's topics and the theme into changed, the auth
 * user into userChanged, and fills the recent list. afterFirstFrame starts every home fetch side
 * by side, plus the update check. started gives the page refresh its interval, and its callback
 * silently fetches only the recharge history again. Pull-to-refresh runs syncAll through
 * runRefresh, and m_refreshing blocks a second run.
 */
#include "screens/home/home_screen.h"

#include "app/page_refresh.h"
#include "app/page_stack.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/shell_page.h"
#include "providers/theme_provider.h"
#include "screens/home/grid_look.h"
#include "services/update_service.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/number_text.h"
#include "widgets/recharge_detail_dialog.h"
#include "widgets/update_dialog_prompt.h"

#include <QDebug>
#include "utils/log.h"

namespace {
// Aspect, icon size and font weight for the category grid when the server gives no category
// settings.
const GridLookDefaults categoryDefaults{0.82, 58, 700};
} // namespace

HomeScreenState::HomeScreenState(QObject *parent)
    : ScreenState(parent)
    , m_recentModel(new RecordsModel<RechargeModel>([](const RechargeModel &r) { return QString::number(r.id); },
                                                    &HomeScreenState::rowOf, this))
    , m_refresh(new PageRefresh(this, ShellPage::Home, [this] {
        // A default query with only silent set, so this refresh sends none of the history page's
        // dates or search text.
        HistoryQuery query;
        query.silent = true;
        Tasks::detach(appData()->fetchRechargeHistory(query));
    }))
{
}

// The refresh is a child: it stops with the page.
HomeScreenState::~HomeScreenState() = default;

void HomeScreenState::contextReady()
{
    AppDataProvider *data = appData();
    // Recharge changes go to showRecent, which emits changed only when the list turns empty or
    // non-empty.
    connect(data, &AppDataProvider::rechargesChanged, this, &HomeScreenState::showRecent);
    // What the header, the grid, the notices and the refresh setting draw.
    for (auto topic : {&AppDataProvider::catalogueChanged, &AppDataProvider::uiSettingsChanged,
                       &AppDataProvider::bannersChanged, &AppDataProvider::targetChanged,
                       &AppDataProvider::pullToRefreshChanged, &AppDataProvider::loadingChanged,
                       &AppDataProvider::answersChanged})
        connect(data, topic, this, &HomeScreenState::changed);
    connect(auth(), &AuthProvider::changed, this, &HomeScreenState::userChanged);
    connect(theme(), &ThemeProvider::changed, this, &HomeScreenState::changed);
    // The first fill from what the provider already holds.
    showRecent();
}

void HomeScreenState::started()
{
    m_refresh->start(context()->refreshIntervals().home);
}

void HomeScreenState::afterFirstFrame()
{
    AppDataProvider *data = appData();
    // Side by side, none awaited; only the history raises the loading flag.
    Tasks::detach(data->fetchRechargeHistory());
    Tasks::detach(data->fetchCategories());
    Tasks::detach(data->fetchProviders());
    Tasks::detach(data->fetchBanners());
    Tasks::detach(data->fetchImageBanners());
    Tasks::detach(data->fetchTargetInfo());
    // The update check gets a guarded pointer to this page and the prompt for its dialog.
    Tasks::detach(context()->updates()->checkForUpdate(QPointer<QObject>(this), UpdateDialogPrompt::of(*context())));
}

// ---- texts ---------------------------------------------------------------------------------

QString HomeScreenState::amountText(double amount)
{
    // "Rs. " followed by two decimals from NumberText::fixed.
    return QStringLiteral("Rs. ") + NumberText::fixed(amount, 2);
}

QString HomeScreenState::balanceLine(std::optional<double> opening, std::optional<double> closing)
{
    // A missing balance on either side shows as 0, so the line always has both ends.
    return QStringLiteral("Balance: Rs. ") + NumberText::money(opening.value_or(0)) +
           QStringLiteral(" \u2192 Rs. ") + NumberText::money(closing.value_or(0));
}

QVariantMap HomeScreenState::rowOf(const RechargeModel &r)
{
    // The key stays the numeric id here; the history page replaces it with text.
    return {{QStringLiteral("key"), r.id},
            {QStringLiteral("phone"), r.phoneNo},
            {QStringLiteral("amount"), amountText(r.amount)},
            {QStringLiteral("date"), r.formattedDate()},
            {QStringLiteral("status"), r.status},
            {QStringLiteral("balance"), balanceLine(r.openingBalance, r.closingBalance)},
            {QStringLiteral("id"), QStringLiteral("ID: #") + QString::number(r.id)}};
}

double HomeScreenState::foldFactor(double offset)
{
    // Maps a scroll offset to 1 at the top, falling to 0 at 150 and beyond: offset 75 gives 0.5,
    // and a negative offset still gives 1.
    return std::clamp(1.0 - offset / 150.0, 0.0, 1.0);
}

// ---- what the page shows -------------------------------------------------------------------

QString HomeScreenState::balanceText() const
{
    const auto &user = auth()->user();
    // No user, or no balance, reads as 0.
    const double balance = user && user->currentBalance ? *user->currentBalance : 0.0;
    return NumberText::rupees(balance);
}

QString HomeScreenState::servicesState() const
{
    const AppDataProvider *data = appData();
    // Categories on hand take precedence over a pending answer, so the grid stays up while a fetch
    // runs again.
    if (!data->categories().isEmpty())
        return QStringLiteral("grid");
    return data->awaitsAnswer(AppDataProvider::Catalogue) ? QStringLiteral("loading") : QStringLiteral("empty");
}

QString HomeScreenState::recentState() const
{
    // The same precedence for the recent list: rows on hand keep "list" showing during a fetch.
    if (m_recentModel->count() > 0)
        return QStringLiteral("list");
    return appData()->awaitsAnswer(AppDataProvider::Recharges) ? QStringLiteral("loading") : QStringLiteral("empty");
}

bool HomeScreenState::darkMode() const
{
    return theme()->themeMode() == ThemeProvider::ThemeMode::Dark;
}

QVariantList HomeScreenState::categories() const
{
    QVariantList list;
    const bool dark = darkMode();
    // Logos are picked for the current theme on each read, so a theme change redraws them through
    // changed.
    for (const ServiceCategory &c : appData()->categories()) {
        list.append(QVariantMap{{QStringLiteral("name"), c.name},
                                {QStringLiteral("upperName"), c.name.toUpper()},
                                {QStringLiteral("logo"), c.getLogo(dark)},
                                {QStringLiteral("fallbackIcon"), c.fallbackIcon}});
    }
    return list;
}

QVariantMap HomeScreenState::categoryLook() const
{
    const auto &ui = appData()->uiSettings();
    std::optional<GridThemeSettings> settings;
    // Without UI settings, GridLook applies the category defaults.
    if (ui)
        settings = ui->getCategorySettings(darkMode());
    return GridLook::of(settings, categoryDefaults);
}

void HomeScreenState::showRecent()
{
    const bool had = m_recentModel->count() > 0;
    // mid copes with fewer records than recentCount, so 4 records give 4 rows.
    m_recentModel->setRecords(appData()->rechargeHistory().mid(0, recentCount));
    if (had != (m_recentModel->count() > 0))
        emit changed();
}

QVariantList HomeScreenState::banners() const
{
    QVariantList list;
    for (const BannerModel &b : appData()->banners())
        list.append(QVariant::fromValue(b));
    return list;
}

bool HomeScreenState::pullToRefresh() const
{
    // With an active target the target page has its own refresh button instead.
    const AppDataProvider *data = appData();
    const auto &target = data->targetInfo();
    // On when forced, when no target info is known yet, or when the target is inactive.
    return data->forcePullToRefresh() || !target || !target->targetActive;
}

// ---- actions -------------------------------------------------------------------------------

void HomeScreenState::addFunds()
{
    // Changes the shell page through the provider's tab index; nothing is pushed on the stack.
    appData()->setTabIndex(ShellPage::AddFunds);
}

void HomeScreenState::viewAll()
{
    appData()->setTabIndex(ShellPage::History);
}

void HomeScreenState::openProviders(const QString &categoryName)
{
    PageStack *stack = navigator();
    // Without a navigator the tap does nothing.
    if (!stack)
        return;
    stack->push(QStringLiteral("ProvidersListScreen"), {{QStringLiteral("categoryName"), categoryName}}, false);
}

void HomeScreenState::openRechargeDetail(int row)
{
    // The recharge of the row tapped, as it is drawn.
    const QList<RechargeModel> &history = m_recentModel->records();
    // The row is also capped at recentCount, the same bound showRecent keeps.
    if (row < 0 || row >= history.size() || row >= recentCount)
        return;
    // The dialog keeps its own copy: the list behind it refreshes every 4 s.
    RechargeDetailDialogState::open(*dialogs(), history[row]);
}

void HomeScreenState::refresh()
{
    // Ignored while pull-to-refresh is off or a run is already going.
    if (!pullToRefresh() || m_refreshing)
        return;
    Tasks::detach(runRefresh());
}

QCoro::Task<void> HomeScreenState::runRefresh()
{
    QPointer<HomeScreenState> self(this);
    // Set and announced before the await, so the indicator shows and refresh() turns away repeats.
    m_refreshing = true;
    emit changed();
    const DataOutcome outcome = co_await appData()->syncAll(false);
    // A failure is only logged; the flag is cleared either way.
    if (!outcome.ok())
        qCDebug(lcScreens).noquote() << "DEBUG: Pull-to-refresh failed:" << outcome.error;
    // If the page is gone after the await, nothing on it is touched.
    if (!self)
        co_return;
    m_refreshing = false;
    emit changed();
}
