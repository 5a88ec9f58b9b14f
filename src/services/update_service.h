#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "platform/package_info.h"
#include "utils/json.h"

class ApiService;

// What the back office says about the newest build, read from the check_update reply's data.
struct UpdateInfo {
    qint64 buildNumber = 0; // 0 when absent or not a whole number in its text form (5420.0 too)
    QString versionName = QStringLiteral("null");
    QString updateType = QStringLiteral("store");
    bool isForce = false; // only the JSON boolean true
    QString releaseNotes = QStringLiteral("New features and improvements.");
    QString updateUrl;

    // Nothing when data is not an object or a text field holds another kind.
    static std::optional<UpdateInfo> fromJson(const Json &data);
};

// How a check speaks to the agent, given by its caller: the offer of a newer build and, for
// a manual check, the word that none exists. The caller decides how they look.
class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;
    // True when the agent chose to update now; a forced offer closes no other way.
    virtual QCoro::Task<bool> offer(UpdateInfo info) = 0;
    virtual void upToDate(QString message) = 0;
};

// Asks the back office whether a newer build exists and offers it through the caller's
// prompt; choosing to update opens the address the server names. Nothing is downloaded;
// every failure ends in a console line.
class UpdateService : public QObject {
    Q_OBJECT
public:
    // Asks through `api` (required) for a build newer than `build`.
    UpdateService(ApiService *api, PackageInfo build, QObject *parent = nullptr);

    // The build this is.
    QString currentVersion() const;
    qint64 currentBuildNumber() const;

    // context: the calling page; when it closes before the reply, nothing is shown.
    // prompt: how the offer and the answer are shown (never null), kept until the check ends.
    // manualCheck: also say so when no newer build exists. Completes once the offer, if
    // any, has closed.
    QCoro::Task<void> checkForUpdate(QPointer<QObject> context, std::unique_ptr<UpdatePrompt> prompt,
                                     bool manualCheck = false);

private:
    QCoro::Task<void> launchStore(QString url);

    ApiService *m_api;
    PackageInfo m_build;
};
