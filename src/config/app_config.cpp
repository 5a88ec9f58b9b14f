/*
 * Keeps the start-up settings in one function-local static that every getter reads. load builds a
 * fresh set from an INI file with environment overrides, trims trailing slashes and checks the
 * back-office address and credentials. It replaces the store only when every check passes, so a
 * failed load leaves the earlier values (the defaults, or what set installed) in place. set
 * replaces everything at once with no checks.
 */
#include "config/app_config.h"

#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Built on first use, so the getters return the Values defaults even before load or set has run.
AppConfig::Values &store()
{
    static AppConfig::Values v;
    return v;
}

// A set variable wins even when it is set to empty text: TOVIX_APP_ID set empty gives an empty
// appId although the file has app_id. Otherwise the file's key is used, else the fallback.
QString pick(const QSettings &file, const char *key, const char *env, const QString &fallback = {})
{
    if (qEnvironmentVariableIsSet(env))
        return qEnvironmentVariable(env);
    return file.value(QLatin1String(key), fallback).toString();
}
} // namespace

QString AppConfig::apiBaseUrl() { return store().apiBaseUrl; }
QString AppConfig::appId() { return store().appId; }
QString AppConfig::serverKey() { return store().serverKey; }
QString AppConfig::restApiKey() { return store().restApiKey; }
QString AppConfig::supportNumber() { return store().supportNumber; }
QString AppConfig::whatsAppChatUrl() { return store().whatsAppChatUrl; }
QString AppConfig::electricityPortalHost() { return store().electricityPortalHost; }
QString AppConfig::waterPortalHost() { return store().waterPortalHost; }
QString AppConfig::webDomain() { return store().webDomain; }
void AppConfig::set(const Values &values) { store() = values; }
const AppConfig::Values &AppConfig::values() { return store(); }

bool AppConfig::isAllowedBaseUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    // A host name that is not an address gives a null QHostAddress, so any named host other than
    // localhost is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString AppConfig::load()
{
    // An empty TOVIX_CONFIG counts as unset. A missing file simply yields no keys, leaving only
    // the environment and the defaults.
    QString path = qEnvironmentVariable("TOVIX_CONFIG");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/tovix.conf";
    const QSettings file(path, QSettings::IniFormat);

    Values v;
    v.apiBaseUrl = pick(file, "api_base_url", "TOVIX_API_BASE_URL");
    v.appId = pick(file, "app_id", "TOVIX_APP_ID");
    v.serverKey = pick(file, "server_key", "TOVIX_SERVER_KEY");
    v.restApiKey = pick(file, "rest_api_key", "TOVIX_REST_API_KEY");
    // Passing v's own initialized member as the fallback keeps the Values default when neither
    // source names the setting.
    v.supportNumber = pick(file, "support_number", "TOVIX_SUPPORT_NUMBER", v.supportNumber);
    v.whatsAppChatUrl = pick(file, "whatsapp_chat_url", "TOVIX_WHATSAPP_CHAT_URL", v.whatsAppChatUrl);
    v.electricityPortalHost = pick(file, "electricity_portal_host", "TOVIX_ELECTRICITY_PORTAL_HOST");
    v.waterPortalHost = pick(file, "water_portal_host", "TOVIX_WATER_PORTAL_HOST");
    v.webDomain = pick(file, "web_domain", "TOVIX_WEB_DOMAIN", v.webDomain);
    // Chops repeatedly, so a value ending in "//" loses both slashes.
    while (v.whatsAppChatUrl.endsWith('/'))
        v.whatsAppChatUrl.chop(1);
    while (v.apiBaseUrl.endsWith('/'))
        v.apiBaseUrl.chop(1);

    // The first failing check returns its message, and the store is not touched.
    if (v.apiBaseUrl.isEmpty())
        return QStringLiteral("No back-office address is configured (api_base_url in %1 or TOVIX_API_BASE_URL).").arg(path);
    if (!isAllowedBaseUrl(v.apiBaseUrl))
        return QStringLiteral("The back-office address must use https (plain http is allowed only on this machine's loopback).");
    if (v.appId.isEmpty() || v.serverKey.isEmpty() || v.restApiKey.isEmpty())
        return QStringLiteral("The client credentials are not configured (app_id, server_key, rest_api_key).");
    store() = v;
    return {};
}
