#pragma once
#include <QCoro/QCoroTask>
#include <QString>

// The app's own channel to the phone's system settings pages. A call names a method and takes
// no arguments; its result is not used, only whether it failed.
class SettingsChannel {
public:
    static inline const QString name = QStringLiteral("com.quorvantis.tovix/settings");
    // Opens the system page where the agent lets this app read notifications.
    static inline const QString openNotificationSettings = QStringLiteral("openNotificationSettings");

    virtual ~SettingsChannel() = default;
    // Empty when the call went through, else why it failed.
    virtual QCoro::Task<QString> invoke(QString method) = 0;

    // The one in use: the desktop one unless a test or the automation hook set another
    // (not owned; nullptr restores the desktop one).
    static SettingsChannel &instance();
    static void setInstance(SettingsChannel *channel);
};

// The desktop has no system page for notification access.
class DesktopSettingsChannel final : public SettingsChannel {
public:
    QCoro::Task<QString> invoke(QString method) override;
};
