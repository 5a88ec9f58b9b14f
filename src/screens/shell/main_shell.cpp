#include "screens/shell/main_shell.h"

#include "app/root_navigator.h"
#include "app/route_table.h"
#include "app/tovix_app.h"
#include "config/app_config.h"
#include "platform/app_lifecycle.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/connectivity_service.h"
#include "widgets/biometric_lock_wrapper.h"
#include "widgets/exit_confirm_dialog.h"

#include <QDebug>
#include <QTimer>

namespace {
MainShellState::Holders &injected()
{
    static MainShellState::Holders holders;
    return holders;
}

std::chrono::milliseconds &refreshInterval()
{
    static std::chrono::milliseconds interval{30000};
    return interval;
}

MainShellState::Holders resolveHolders()
{
    MainShellState::Holders h = injected();
    if (!h.appData)
        h.appData = TovixApp::appDataProvider();
    if (!h.auth)
        h.auth = TovixApp::authProvider();
    if (!h.theme)
        h.theme = TovixApp::themeProvider();
    if (!h.utility)
        h.utility = TovixApp::utilityBalanceProvider();
    if (!h.connectivity)
        h.connectivity = TovixApp::connectivityService();
    return h;
}

QVariantMap placeholderProperties(const QString &screen)
{
    if (RouteTable::hasScreen(screen))
        return {};
    return {{QStringLiteral("screenName"), screen}};
}

// A page still to be built stands in with a header, so the drawer stays at hand.
QUrl pageUrl(const QString &screen)
{
    if (RouteTable::hasScreen(screen))
        return RouteTable::screenSource(screen);
    return QUrl(QStringLiteral("qrc:/qt/qml/Tovix/ShellPlaceholderPage.qml"));
}
} // namespace

// ---- page 0's navigator ----------------------------------------------------------------------

HomeNavigator::HomeNavigator(QObject *parent) : PageStack(parent)
{
    pushNamed(QStringLiteral("/"));
}

void HomeNavigator::pushNamed(const QString &route)
{
    const QString screen = homeScreen();
    pushPage(route, pageUrl(screen), placeholderProperties(screen), false);
}

// ---- the shell ---------------------------------------------------------------------------------

void MainShellState::setHolders(const Holders &holders)
{
    injected() = holders;
}

MainShellState::Holders MainShellState::holdersInUse()
{
    return resolveHolders();
}

void MainShellState::setRefreshInterval(std::chrono::milliseconds interval)
{
    refreshInterval() = interval;
}

MainShellState::MainShellState(QObject *parent)
    : QObject(parent), m_holders(resolveHolders()), m_homeNavigator(new HomeNavigator(this))
{
    connect(m_holders.appData, &AppDataProvider::changed, this, &MainShellState::changed);
    connect(m_holders.auth, &AuthProvider::changed, this, &MainShellState::userChanged);
    connect(m_holders.theme, &ThemeProvider::changed, this, &MainShellState::themeChanged);
}

// The timer is a child: closing the shell stops it. The connectivity callback stays set and
// does nothing from then on.
MainShellState::~MainShellState() = default;

const QStringList &MainShellState::pageScreens()
{
    static const QStringList screens{
        HomeNavigator::homeScreen(), // inside the nested navigator
        QStringLiteral("AutoFundScreen"),
        QStringLiteral("BankDetailsScreen"),
        QStringLiteral("HistoryScreen"),
        QStringLiteral("ProfileScreen"),
        QStringLiteral("CommissionScreen"),
        QStringLiteral("EarningsScreen"),
        QStringLiteral("StatementScreen"),
        QStringLiteral("ChatScreen"),
        QStringLiteral("DepositScreen"),
        QStringLiteral("ApiSettingsScreen"),
        QStringLiteral("ComplaintListScreen"),
        QStringLiteral("ComplaintChatScreen"),
    };
    return screens;
}

QUrl MainShellState::pageSource(int page) const
{
    if (page <= 0 || page >= pageCount)
        return {};
    return pageUrl(pageScreens().at(page));
}

QVariantMap MainShellState::pageProperties(int page) const
{
    if (page <= 0 || page >= pageCount)
        return {};
    return placeholderProperties(pageScreens().at(page));
}

int MainShellState::highlightFor(int tabIndex)
{
    return tabIndex >= 0 && tabIndex <= 4 ? tabIndex : 0;
}

int MainShellState::tabIndex() const
{
    return m_holders.appData->tabIndex();
}

void MainShellState::setTabIndex(int index)
{
    m_holders.appData->setTabIndex(index);
}

QString MainShellState::userName() const
{
    const auto &user = m_holders.auth->user();
    return user ? user->name : QStringLiteral("User");
}

QString MainShellState::avatarLetter() const
{
    const QString name = userName();
    if (name.isEmpty())
        return QStringLiteral("U");
    // The whole first character, also when it lies outside the basic plane.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

QString MainShellState::photoLink() const
{
    const auto &user = m_holders.auth->user();
    return user && user->photoLink ? *user->photoLink : QString();
}

bool MainShellState::apiAccess() const
{
    const auto &user = m_holders.auth->user();
    return user && user->apiAccess;
}

bool MainShellState::darkMode() const
{
    return m_holders.theme->themeMode() == ThemeProvider::ThemeMode::Dark;
}

void MainShellState::toggleTheme()
{
    m_holders.theme->toggleTheme();
}

QString MainShellState::apiDocsUrl()
{
    // The back office's script address with "/api/index.php" swapped for "/api-docs".
    QString address = AppConfig::apiBaseUrl() + QStringLiteral("/api/index.php");
    address.replace(QStringLiteral("/api/index.php"), QStringLiteral("/api-docs"));
    return address;
}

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

QCoro::Task<void> MainShellState::runLogout()
{
    QPointer<MainShellState> self(this);
    co_await m_holders.auth->logout();
    // Whatever the sign-out's outcome.
    if (self)
        TovixApp::navigatorKey()->pushReplacementNamed(QStringLiteral("/login"));
}

void MainShellState::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    emit windowChanged();
}

void MainShellState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(refreshInterval());
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refreshData(false); });
    m_refreshTimer->start();

    // The first refresh waits for the first frame, so the pages show before it starts; a
    // window that draws nothing still gets it.
    if (m_window && m_window->isExposed()) {
        connect(m_window, &QQuickWindow::frameSwapped, this, &MainShellState::afterFirstFrame,
                Qt::SingleShotConnection);
        m_window->update();
        QTimer::singleShot(500, this, &MainShellState::afterFirstFrame);
    } else {
        QTimer::singleShot(0, this, &MainShellState::afterFirstFrame);
    }
}

void MainShellState::afterFirstFrame()
{
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    refreshData(true);
    setupConnectivity();
}

QCoro::Task<void> MainShellState::refreshData(bool firstRun)
{
    // Every step is silent: the shared loading flag is never raised here.
    QPointer<MainShellState> self(this);
    QPointer<AppDataProvider> appData(m_holders.appData);
    m_holders.auth->refreshProfile();
    if (firstRun) {
        co_await appData->loadFromCache();
        if (self && appData)
            appData->precacheAllIcons(self.data());
    }
    if (!appData)
        co_return;
    co_await appData->syncAll(true);
    if (self && appData)
        appData->precacheAllIcons(self.data());
}

void MainShellState::setupConnectivity()
{
    ConnectivityService *connectivity = m_holders.connectivity;
    connectivity->init();
    QPointer<MainShellState> self(this);
    QPointer<AppDataProvider> appData(m_holders.appData);
    // Kept after the shell closes; the guards make it do nothing then.
    connectivity->onReconnected = [self, appData] {
        if (self && appData)
            appData->syncAll(true);
    };
}

bool MainShellState::handleBack()
{
    // The lock screen has the key while it shows.
    if (BiometricLockWrapper::isLocked())
        return true;
    if (m_holders.utility->activeUtility() != UtilityType::none) {
        m_holders.utility->hideBalance();
        return true;
    }
    const int page = tabIndex();
    if (page == 0 && m_homeNavigator->canPop()) {
        m_homeNavigator->pop();
        return true;
    }
    if (page == 12) {
        setTabIndex(11);
        return true;
    }
    if (page != 0) {
        setTabIndex(0);
        return true;
    }
    if (!m_isExitDialogOpen)
        askToExit();
    return true;
}

QCoro::Task<void> MainShellState::askToExit()
{
    QPointer<MainShellState> self(this);
    m_isExitDialogOpen = true;
    emit changed();
    const std::optional<bool> answer = co_await ExitConfirmDialog::show();
    if (self) {
        m_isExitDialogOpen = false;
        emit changed();
    }
    if (answer.value_or(false))
        Platform::lifecycle().closeApplication();
}
