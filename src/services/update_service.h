#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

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

// Asks the back office whether a newer build exists and offers it in the update dialog,
// whose UPDATE NOW opens the address the server names. Nothing is downloaded; every failure
// ends in a console line.
class UpdateService : public QObject {
    Q_OBJECT
public:
    // The shared instance callers use, over ApiService::instance().
    static UpdateService &instance();

    // Tests give their own client; null means the shared one.
    explicit UpdateService(ApiService *api = nullptr, QObject *parent = nullptr);

    // The build this is.
    static QString currentVersion();
    static qint64 currentBuildNumber();

    // context: the calling page; when it closes before the reply, nothing is shown.
    // manualCheck: also say so when no newer build exists. Completes once the dialog, if
    // any, has closed.
    QCoro::Task<void> checkForUpdate(QPointer<QObject> context, bool manualCheck = false);

private:
    // "launch_store" when UPDATE NOW closed the dialog, else nothing.
    QCoro::Task<std::optional<QString>> showUpdateDialog(QString versionName, QString releaseNotes,
                                                         QString updateType, QString updateUrl,
                                                         bool isForce);
    QCoro::Task<void> launchStore(QString url);

    ApiService &api() const;
    ApiService *m_api = nullptr;
};
