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

// Reading other applications' notifications (the OTP autofill). Only phones have it.
class NotificationListener {
public:
    virtual ~NotificationListener() = default;
    // Whether the agent let this application read notifications.
    virtual QCoro::Task<bool> isPermissionGranted() = 0;
    virtual NotificationSubscription subscribe() = 0;
};

// The desktop cannot read other applications' notifications.
class DesktopNotificationListener final : public NotificationListener {
public:
    QCoro::Task<bool> isPermissionGranted() override;
    NotificationSubscription subscribe() override;
};
