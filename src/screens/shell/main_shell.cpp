/*
 * Backs the logged-in shell. MainShellState gives QML the current page, the user's details and the
 * theme, and it re-emits the providers' change signals as its own. The current page is the tab
 * index that AppDataProvider keeps. Page 0 is a nested HomeNavigator stack that always shows the
 * home screen, and every other page is looked up by number in a fixed table of screen names.
 * Startup comes in two steps: started() only arms the periodic PageRefresh, and afterFirstFrame()
 * flags the hidden pages for building, runs the first refresh and hooks reconnects to a resync.
 * The back key walks a fixed chain that ends in an exit question.
 */
#include "screens/shell/main_shell.h"

#include "app/page_refresh.h"
#include "app/root_navigator.h"
#include "app/route_table.h"
#include "config/app_config.h"
#include "platform/app_lifecycle.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/connectivity_service.h"
#include "utils/dialog_host.h"
#include "app/biometric_lock_wrapper.h"
#include "widgets/exit_confirm_dialog.h"

#include <QDebug>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// ---- page 0's navigator ----------------------------------------------------------------------

HomeNavigator::HomeNavigator(QObject *parent) : PageStack(parent)
{
    // Puts the home page on the stack at construction, so page 0 is never empty.
    pushNamed(QStringLiteral("/"));
}

void HomeNavigator::pushNamed(const QString &route)
{
    // The route only labels the entry: "/" or any other name resolves to the same home screen
    // source.
    pushPage(route, RouteTable::screenSource(homeScreen()), {}, false);
}

// ---- the shell ---------------------------------------------------------------------------------

MainShellState::MainShellState(QObject *parent)
    : ScreenState(parent)
    , m_homeNavigator(new HomeNavigator(this))
    , m_refresh(new PageRefresh(this, std::nullopt, [this] { refreshData(false); }))
{
}

// Runs once the providers can be reached. Each forwarded signal makes the QML bindings on tabIndex
// and highlightedItem, the user properties and darkMode read again.
void MainShellState::contextReady()
{
    connect(appData(), &AppDataProvider::tabIndexChanged, this, &MainShellState::changed);
    connect(auth(), &AuthProvider::changed, this, &MainShellState::userChanged);
    connect(theme(), &ThemeProvider::changed, this, &MainShellState::themeChanged);
}

// The refresh is a child: closing the shell stops it. The connectivity callback stays set and
// does nothing from then on.
MainShellState::~MainShellState() = default;

// Built once on the first call and shared afterwards. The list is sized to ShellPage::count and
// each slot is filled through its enum value, so a page with no entry here keeps an empty name.
const QStringList &MainShellState::pageScreens()
{
    static const QStringList screens = [] {
        QStringList list(ShellPage::count);
        list[ShellPage::Home] = HomeNavigator::homeScreen(); // inside the nested navigator
        list[ShellPage::AutoFund] = QStringLiteral("AutoFundScreen");
        list[ShellPage::BankDetails] = QStringLiteral("BankDetailsScreen");
        list[ShellPage::History] = QStringLiteral("HistoryScreen");
        list[ShellPage::Profile] = QStringLiteral("ProfileScreen");
        list[ShellPage::Commission] = QStringLiteral("CommissionScreen");
        list[ShellPage::Earnings] = QStringLiteral("EarningsScreen");
        list[ShellPage::Statement] = QStringLiteral("StatementScreen");
        list[ShellPage::Assistant] = QStringLiteral("ChatScreen");
        list[ShellPage::AddFunds] = QStringLiteral("DepositScreen");
        list[ShellPage::ApiSettings] = QStringLiteral("ApiSettingsScreen");
        list[ShellPage::ComplaintList] = QStringLiteral("ComplaintListScreen");
        list[ShellPage::ComplaintChat] = QStringLiteral("ComplaintChatScreen");
        return list;
    }();
    return screens;
}

// Page 0 and out-of-range numbers give an empty URL, because page 0 is drawn by homeNavigator. Any
// other page gives the source of its table entry, e.g. ShellPage::History gives the source of
// "HistoryScreen".
QUrl MainShellState::pageSource(int page) const
{
    if (page <= ShellPage::Home || page >= pageCount)
        return {};
    return RouteTable::screenSource(pageScreens().at(page));
}

// Pages from Home through Profile light their own item, and every later page lights Home:
// Commission, Statement or ComplaintChat all give Home.
int MainShellState::highlightFor(int tabIndex)
{
    return tabIndex >= ShellPage::Home && tabIndex <= ShellPage::Profile ? tabIndex : int(ShellPage::Home);
}

int MainShellState::tabIndex() const
{
    return appData()->tabIndex();
}

void MainShellState::setTabIndex(int index)
{
    appData()->setTabIndex(index);
}

// Falls back to "User" when no one is signed in, so avatarLetter then gives "U".
QString MainShellState::userName() const
{
    const auto &user = auth()->user();
    return user ? user->name : QStringLiteral("User");
}

QString MainShellState::avatarLetter() const
{
    const QString name = userName();
    if (name.isEmpty())
        return QStringLiteral("U");
    // The whole first character, also when it lies outside the basic plane.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // Upper-cases one or two code units, e.g. "alice" gives "A".
    return name.left(length).toUpper();
}

QString MainShellState::photoLink() const
{
    const auto &user = auth()->user();
    return user && user->photoLink ? *user->photoLink : QString();
}

bool MainShellState::apiAccess() const
{
    const auto &user = auth()->user();
    return user && user->apiAccess;
}

bool MainShellState::darkMode() const
{
    return theme()->themeMode() == ThemeProvider::ThemeMode::Dark;
}

void MainShellState::toggleTheme()
{
    theme()->toggleTheme();
}

// Appends the script path to the configured base and then replaces it, so a base B ends as B +
// "/api-docs". replace() swaps every occurrence, including any that already appears in the base.
QString MainShellState::apiDocsUrl()
{
    // The back office's script address with "/api/index.php" swapped for "/api-docs".
    QString address = AppConfig::apiBaseUrl() + QStringLiteral("/api/index.php");
    address.replace(QStringLiteral("/api/index.php"), QStringLiteral("/api-docs"));
    return address;
}

// Starts the task and returns at once; the drawer does not wait on the launch.
void MainShellState::openApiDocs()
{
    runApiDocs();
}

QCoro::Task<void> MainShellState::runApiDocs()
{
    // Opens only when the launcher says it can; nothing otherwise.
    co_await UrlLauncher::openExternal(apiDocsUrl(), UrlOrigin::App);
}

void MainShellState::logout()
{
    runLogout();
}

// The await can outlive the shell, so navigation to "/login" happens only if this state still
// exists.
QCoro::Task<void> MainShellState::runLogout()
{
    QPointer<MainShellState> self(this);
    co_await auth()->logout();
    // Whatever the sign-out's outcome.
    if (self)
        self->rootNavigator()->pushReplacementNamed(QStringLiteral("/login"));
}

// Only arms the periodic refresh, with the shell interval from the context; the first run happens
// in afterFirstFrame.
void MainShellState::started()
{
    m_refresh->start(context()->refreshIntervals().shell);
}

void MainShellState::afterFirstFrame()
{
    buildPages();
    // The pages show before the first refresh starts.
    refreshData(true);
    setupConnectivity();
}

void MainShellState::buildPages()
{
    // The pages are incubated between frames by the window's controller. An engine given
    // none (a bare QQmlEngine) would never finish them, so it gets the window's.
    QQuickItem *item = pageItem();
    // qmlEngine() is null when this state was not created by QML. In that case no controller is
    // set and only the flag is raised.
    QQmlEngine *engine = qmlEngine(this);
    // An engine that already has a controller keeps it; only an engine without one borrows the
    // window's.
    if (item && item->window() && engine && !engine->incubationController())
        engine->setIncubationController(item->window()->incubationController());
    // QML watches this flag to start building the pages that are not on show. It is only ever set
    // to true here.
    m_pagesDue = true;
    emit pagesDueChanged();
}

// Asks for the profile without waiting. On the first run it then loads cached data and precaches
// icons before the network sync, and every run ends with syncAll and a second icon pass. The shell
// and the data provider are checked after each await.
QCoro::Task<void> MainShellState::refreshData(bool firstRun)
{
    // Every step is silent: the shared loading flag is never raised here.
    QPointer<MainShellState> self(this);
    // Guarded on its own, so the sync is skipped once the provider is gone even while the shell
    // lives.
    QPointer<AppDataProvider> data(appData());
    auth()->refreshProfile();
    if (firstRun) {
        co_await data->loadFromCache();
        if (self && data)
            data->precacheAllIcons(self.data());
    }
    // On later runs nothing has been awaited yet, so this check only stops the run if the provider
    // is already gone.
    if (!data)
        co_return;
    co_await data->syncAll(true);
    if (self && data)
        data->precacheAllIcons(self.data());
}

void MainShellState::setupConnectivity()
{
    // The callback is assigned, not added, so each setup replaces the reconnect handler set by an
    // earlier one.
    ConnectivityService *monitor = connectivity();
    monitor->init();
    QPointer<MainShellState> self(this);
    QPointer<AppDataProvider> data(appData());
    // Kept after the shell closes; the guards make it do nothing then.
    monitor->onReconnected = [self, data] {
        // With both guards, a reconnect after the shell or the provider is destroyed does nothing.
        // The sync it starts is not awaited.
        if (self && data)
            data->syncAll(true);
    };
}

// The first match wins: the lock screen is showing, then an open utility balance, then pages
// pushed on the home stack, then complaint chat back to its list, then any other page back to
// Home. On Home with nothing to pop, the exit question opens. Every case returns true.
bool MainShellState::handleBack()
{
    // The lock screen has the key while it shows.
    if (BiometricLockWrapper::isLocked())
        return true;
    // An active utility balance is hidden first, without any page change.
    if (utility()->activeUtility() != UtilityType::none) {
        utility()->hideBalance();
        return true;
    }
    const int page = tabIndex();
    // Only page 0 has a nested stack, so canPop is not consulted on the other pages.
    if (page == ShellPage::Home && m_homeNavigator->canPop()) {
        m_homeNavigator->pop();
        return true;
    }
    // Complaint chat steps back to the complaint list rather than straight to Home.
    if (page == ShellPage::ComplaintChat) {
        setTabIndex(ShellPage::ComplaintList);
        return true;
    }
    if (page != ShellPage::Home) {
        setTabIndex(ShellPage::Home);
        return true;
    }
    // The flag keeps a second back press from opening another dialog while the first is still
    // showing.
    if (!m_isExitDialogOpen)
        askToExit();
    return true;
}

// Raises the flag before the await so that handleBack sees it, and lowers it only if the shell
// survives. The app closes only on an explicit true; a dismissed dialog gives nullopt, which
// counts as no.
QCoro::Task<void> MainShellState::askToExit()
{
    QPointer<MainShellState> self(this);
    m_isExitDialogOpen = true;
    emit changed();
    DialogHost &host = *dialogs();
    const std::optional<bool> answer = co_await ExitConfirmDialog::show(host);
    if (self) {
        m_isExitDialogOpen = false;
        emit changed();
    }
    if (answer.value_or(false))
        Platform::lifecycle().closeApplication();
}
