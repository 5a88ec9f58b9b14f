#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

// One notification another application posted.
struct IncomingNotification {
    QString packageName; // the posting application, "com.whatsapp"
    QString title;
    QString text;
};

// Incoming notifications for as long as the subscriber keeps this object.
class NotificationStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void received(const IncomingNotification &notification);
};

struct NotificationSubscription {
    std::unique_ptr<NotificationStream> stream; // null when subscribing failed
    QString error;
};

// The answer to the notification-access question, or why it could not be asked.
struct NotificationAccess {
    bool granted = false;
    QString error; // set: the platform cannot tell (it has no notification access at all)

    bool failed() const { return !error.isEmpty(); }
};

// Reading other applications' notifications (the OTP autofill). Only phones have it.
class NotificationListener {
public:
    virtual ~NotificationListener() = default;
    // Whether the agent let this application read notifications.
    virtual QCoro::Task<bool> isPermissionGranted() = 0;
    // The same question where a failure must be told apart from a no (the app settings).
    virtual QCoro::Task<NotificationAccess> queryAccess();
    virtual NotificationSubscription subscribe() = 0;
};

// The desktop cannot read other applications' notifications: the access query fails.
class DesktopNotificationListener final : public NotificationListener {
public:
    static inline const QString unavailable =
        QStringLiteral("notification access is not available on this platform");

    QCoro::Task<bool> isPermissionGranted() override;
    QCoro::Task<NotificationAccess> queryAccess() override;
    NotificationSubscription subscribe() override;
};
