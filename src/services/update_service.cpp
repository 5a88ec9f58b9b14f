/*
 * Reads the back office's check_update data into an UpdateInfo and runs an update check. The
 * request goes out through the ApiService, and the result is dropped if the calling page closed
 * meanwhile. Otherwise the server's build number is compared with this build's: a newer build is
 * offered through the caller's prompt, and accepting it opens the named address. When there is no
 * newer build, only a manual check reports being up to date. A failed reply ends silently, while
 * unreadable data and std::exception failures end in a debug line.
 */
#include "services/update_service.h"

#include "models/parse_rules.h"
#include "platform/url_launcher.h"
#include "services/api_service.h"
#include "services/endpoints.h"

#include <QDebug>

#include <exception>
#include "utils/log.h"

std::optional<UpdateInfo> UpdateInfo::fromJson(const Json &data)
{
    Records::FieldReader reader(data);
    UpdateInfo info;
    info.buildNumber = reader.integer({"build_number"}, 0);
    info.versionName = reader.presentTextForm({"version_name"}).value_or(info.versionName);
    info.updateType = reader.text({"update_type"}, info.updateType);
    info.isForce = reader.flag({"is_force"}, Records::JsonTrue);
    info.releaseNotes = reader.text({"release_notes"}, info.releaseNotes);
    info.updateUrl = reader.text({"update_url"}, info.updateUrl);
    // Checked once after every field has been read, so any failed read makes the whole result
    // nothing rather than a partly filled info.
    if (!reader.ok())
        return std::nullopt;
    return info;
}

UpdateService::UpdateService(ApiService *api, PackageInfo build, QObject *parent)
    : QObject(parent), m_api(api), m_build(std::move(build))
{
    Q_ASSERT(m_api);
}

QString UpdateService::currentVersion() const
{
    return m_build.version;
}

qint64 UpdateService::currentBuildNumber() const
{
    // Text such as "5420" gives 5420. Anything readInteger cannot read gives 0, which makes any
    // server build above 0 count as newer.
    return Records::readInteger(m_build.buildNumber).value_or(0);
}

QCoro::Task<void> UpdateService::checkForUpdate(QPointer<QObject> context, std::unique_ptr<UpdatePrompt> prompt,
                                                bool manualCheck)
{
    try {
        // Taken before the await. A null context here means no page was given, while one that
        // turns null during the request means its page closed.
        const bool fromPage = !context.isNull();
        const qint64 current = currentBuildNumber();
        ApiRequest request = Endpoints::checkUpdate();
        const ApiReply reply = co_await m_api->send(std::move(request));
        if (fromPage && !context) {
            qCDebug(lcServices).noquote() << "DEBUG: Update check ended after its page closed";
            co_return;
        }

        const Json *data = reply.data();
        if (!reply.success() || !data)
            co_return;

        const std::optional<UpdateInfo> info = UpdateInfo::fromJson(*data);
        if (!info) {
            qCDebug(lcServices).noquote() << "DEBUG: Update check failed: unreadable update data";
            co_return;
        }

        // Example: this build 5410 against server 5420 opens the offer. 5420 against 5420 falls
        // through and speaks only on a manual check.
        if (current < info->buildNumber) {
            // Opened whatever the update type says; the offer does not wait for it.
            if (co_await prompt->offer(*info))
                launchStore(info->updateUrl);
            co_return;
        }
        if (manualCheck)
            prompt->upToDate(QStringLiteral("You are already using the latest version\nVersion: %1 (%2)")
                                 .arg(currentVersion())
                                 .arg(current));
    } catch (const std::exception &e) {
        qCDebug(lcServices).noquote() << "DEBUG: Update check failed:" << e.what();
    }
}

QCoro::Task<void> UpdateService::launchStore(QString url)
{
    // A server address: only http and https open.
    co_await UrlLauncher::openExternal(url, UrlOrigin::Server);
}
