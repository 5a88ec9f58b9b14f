/*
 * Exposes the signed-in agent's API access to the page, reading AuthProvider's user afresh on
 * every call. The status label, colour and icon come from AccessStatus for the access flag alone.
 * An absent key or IP list reads as empty text. AuthProvider's changed is forwarded as this page's
 * changed once the context is ready. Refreshing and opening the documentation run as detached
 * tasks.
 */
#include "screens/settings/api_settings_screen.h"

#include "platform/url_launcher.h"
#include "providers/auth_provider.h"
#include "screens/shell/main_shell.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"
#include "utils/toast_hub.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

ApiSettingsScreenState::ApiSettingsScreenState(QObject *parent) : ScreenState(parent) {}

void ApiSettingsScreenState::contextReady()
{
    connect(auth(), &AuthProvider::changed, this, &ApiSettingsScreenState::changed);
}

// Every read below goes through this: with no provider or no user, access is false and the key and
// IPs are empty.
bool ApiSettingsScreenState::hasUser() const
{
    return auth() && auth()->user().has_value();
}

bool ApiSettingsScreenState::apiAccess() const
{
    return hasUser() && auth()->user()->apiAccess;
}

QString ApiSettingsScreenState::statusText() const
{
    return AccessStatus::of(apiAccess()).label;
}

QColor ApiSettingsScreenState::statusColor() const
{
    return AccessStatus::of(apiAccess()).colour;
}

QString ApiSettingsScreenState::statusIcon() const
{
    return AccessStatus::of(apiAccess()).icon;
}

QString ApiSettingsScreenState::apiKey() const
{
    return hasUser() ? auth()->user()->agentApiKey.value_or(QString()) : QString();
}

QString ApiSettingsScreenState::allowedIps() const
{
    return hasUser() ? auth()->user()->allowedIps.value_or(QString()) : QString();
}

QString ApiSettingsScreenState::keyText() const
{
    if (!hasKey())
        return QStringLiteral("No API Key Generated");
    // The mask is always 32 dots, whatever the key's length, so it gives no hint of the real
    // length.
    return m_isApiKeyObscured ? mask() : apiKey();
}

QString ApiSettingsScreenState::allowedIpsText() const
{
    return hasAllowedIps() ? allowedIps() : QStringLiteral("ALL IP ADDRESSES ALLOWED (Any IP)");
}

QString ApiSettingsScreenState::docsUrl()
{
    return MainShellState::apiDocsUrl();
}

void ApiSettingsScreenState::toggleKeyVisibility()
{
    m_isApiKeyObscured = !m_isApiKeyObscured;
    emit changed();
}

void ApiSettingsScreenState::copyKey()
{
    // Without a key, nothing is copied and no toast shows.
    if (!hasKey())
        return;
    QGuiApplication::clipboard()->setText(apiKey());
    toasts()->showSuccess(QStringLiteral("API Key copied to clipboard"));
}

void ApiSettingsScreenState::openDocumentation()
{
    Tasks::detach(runOpenDocumentation(), "opening the API documentation");
}

QCoro::Task<void> ApiSettingsScreenState::runOpenDocumentation()
{
    // Told even once the page has closed.
    const QPointer<ToastHub> hub = toasts();
    // Only a failed launch is reported; the hub pointer becomes null if the hub is destroyed, and
    // then nothing shows.
    const bool opened = co_await UrlLauncher::openExternal(docsUrl(), UrlOrigin::App);
    if (!opened && hub)
        hub->showError(QStringLiteral("Could not launch documentation URL"));
}

void ApiSettingsScreenState::refresh()
{
    // A refresh that is already running is not started twice; runRefresh sets the flag before its
    // first await.
    if (!m_refreshing)
        Tasks::detach(runRefresh(), "refreshing the profile");
}

QCoro::Task<void> ApiSettingsScreenState::runRefresh()
{
    QPointer<ApiSettingsScreenState> self(this);
    QPointer<AuthProvider> holder = auth();
    m_refreshing = true;
    emit changed();
    co_await holder->refreshProfile();
    // If the page was destroyed while the profile loaded, none of its members are touched.
    if (!self)
        co_return;
    m_refreshing = false;
    emit changed();
}
