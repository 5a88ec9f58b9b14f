/*
 * Lists the providers of one category. setCategoryName picks the category, and matchingProviders
 * filters AppDataProvider's providers by a key with spaces removed and letters upper-cased.
 * providers() turns the matches into rows of a model keyed by code. Each changed emission rebuilds
 * those rows through refresh, whether it comes from the data topics, the theme or a new category.
 * A utility category warms the utility provider after the first frame and cools it down on
 * destruction. Tapping a provider either shows a down notice or opens the recharge form.
 */
#include "screens/operators/providers_list_screen.h"

#include "app/root_navigator.h"
#include "providers/app_data_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/home/grid_look.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "app/biometric_lock_wrapper.h"

#include <QDebug>
#include <exception>
#include "utils/log.h"

namespace {
// Defaults given to GridLook::of when no provider grid settings are loaded.
const GridLookDefaults providerDefaults{0.8, 72, 800};
}

ProvidersListScreenState::ProvidersListScreenState(QObject *parent)
    : ScreenState(parent), m_providerModel(QStringLiteral("code"))
{
    // Tying refresh to changed keeps the row model in step with every property the page exposes;
    // the rows are rebuilt on each emission.
    connect(this, &ProvidersListScreenState::changed, this, &ProvidersListScreenState::refresh);
}

void ProvidersListScreenState::contextReady()
{
    // The grid, its look, the notices and the spinner.
    for (auto topic : {&AppDataProvider::catalogueChanged, &AppDataProvider::uiSettingsChanged,
                       &AppDataProvider::bannersChanged, &AppDataProvider::loadingChanged,
                       &AppDataProvider::answersChanged})
        connect(appData(), topic, this, &ProvidersListScreenState::changed);
    connect(theme(), &ThemeProvider::changed, this, &ProvidersListScreenState::changed);
    refresh();
}

void ProvidersListScreenState::refresh()
{
    // changed can fire before a context exists, for example when the category is set first. In
    // that case the rows are built when contextReady runs.
    if (context())
        m_providerModel.setRows(providers());
}

ProvidersListScreenState::~ProvidersListScreenState()
{
    // Only a utility page that received a context cools the provider down. An exception is logged
    // here rather than thrown out of the destructor.
    if (!isUtilityCategory(m_categoryName) || !context())
        return;
    try {
        utility()->coolDown();
    } catch (const std::exception &e) {
        qCDebug(lcScreens).noquote() << "Error cooling down utility provider:" << e.what();
    }
}

QString ProvidersListScreenState::matchKey(const QString &text)
{
    // For example, "Mobile Top Up" and "mobile topup" both become "MOBILETOPUP", so categories
    // match regardless of spacing and case.
    QString key = text.toUpper();
    key.remove(QLatin1Char(' '));
    return key;
}

bool ProvidersListScreenState::isUtilityCategory(const QString &categoryName)
{
    // A substring test on the key: "Utility Bills" becomes "UTILITYBILLS" and counts as utility.
    return matchKey(categoryName).contains(QLatin1String("UTILITY"));
}

QString ProvidersListScreenState::downMessage(const QString &providerName)
{
    return QStringLiteral("The server connection for ") + providerName +
           QStringLiteral(" is currently down due to network maintenance. Please try again later or select "
                          "another provider.");
}

void ProvidersListScreenState::setCategoryName(const QString &name)
{
    if (m_categoryName == name)
        return;
    m_categoryName = name;
    emit changed();
}

QList<ServiceProvider> ProvidersListScreenState::matchingProviders() const
{
    QList<ServiceProvider> list;
    const QString key = matchKey(m_categoryName);
    for (const ServiceProvider &p : appData()->providers()) {
        if (matchKey(p.category) == key)
            list.append(p);
    }
    return list;
}

QString ProvidersListScreenState::gridState() const
{
    if (!matchingProviders().isEmpty())
        return QStringLiteral("grid");
    // No matches reads as loading only while the provider list is awaiting its answer; a loaded
    // list without this category shows empty.
    return appData()->awaitsAnswer(AppDataProvider::ProviderList) ? QStringLiteral("loading") : QStringLiteral("empty");
}

bool ProvidersListScreenState::darkMode() const
{
    return theme()->themeMode() == ThemeProvider::ThemeMode::Dark;
}

QVariantList ProvidersListScreenState::providers() const
{
    QVariantList list;
    const bool dark = darkMode();
    for (const ServiceProvider &p : matchingProviders()) {
        list.append(QVariantMap{{QStringLiteral("code"), p.code},
                                {QStringLiteral("name"), p.name},
                                {QStringLiteral("upperName"), p.name.toUpper()},
                                {QStringLiteral("logo"), p.getIcon(dark).value_or(QString())},
                                {QStringLiteral("color"), p.color},
                                {QStringLiteral("isDown"), p.isDown}});
    }
    return list;
}

QVariantMap ProvidersListScreenState::look() const
{
    const auto &ui = appData()->uiSettings();
    std::optional<GridThemeSettings> settings;
    if (ui)
        settings = ui->getProviderSettings(darkMode());
    return GridLook::of(settings, providerDefaults);
}

QVariantList ProvidersListScreenState::banners() const
{
    QVariantList list;
    for (const BannerModel &b : appData()->banners())
        list.append(QVariant::fromValue(b));
    return list;
}

void ProvidersListScreenState::afterFirstFrame()
{
    // The warm-up runs at most once per page and only for a utility category, pairing with the
    // cool-down in the destructor.
    if (m_warmed || !isUtilityCategory(m_categoryName))
        return;
    m_warmed = true;
    utility()->warmUp();
}

void ProvidersListScreenState::openProvider(int index)
{
    Tasks::detach(runOpenProvider(index));
}

QCoro::Task<void> ProvidersListScreenState::runOpenProvider(int index)
{
    // The index is applied to a freshly filtered list, in the same order the rows were built from,
    // so an index past its end is ignored.
    const QList<ServiceProvider> list = matchingProviders();
    if (index < 0 || index >= list.size())
        co_return;
    const ServiceProvider provider = list.at(index);
    // A provider marked down shows the notice dialog and goes no further once the dialog's task
    // ends.
    if (provider.isDown) {
        // Built before the wait: GCC 12 miscompiles literals inside a co_await expression.
        const QString dialog = QStringLiteral("ConnectionDownDialog");
        QVariantMap properties;
        properties.insert(QStringLiteral("message"), downMessage(provider.name));
        DialogHost *host = dialogs();
        co_await host->show(dialog, properties);
        co_return;
    }
    // Above the shell and its bottom bar, without a transition; this page stays beneath.
    QVariantMap arguments;
    arguments.insert(QStringLiteral("provider"), QVariant::fromValue(provider));
    rootNavigator()->push(QStringLiteral("RechargeFormScreen"), arguments, false);
}

bool ProvidersListScreenState::handleBack()
{
    // Returning true consumes the back press. This happens while the lock is up, or while a
    // utility balance is shown, in which case the balance is hidden instead of the page being
    // left.
    if (BiometricLockWrapper::isLocked())
        return true;
    if (utility()->activeUtility() != UtilityType::none) {
        utility()->hideBalance();
        return true;
    }
    return false;
}
