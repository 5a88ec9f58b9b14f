#include "platform/notification_listener.h"

QCoro::Task<bool> DesktopNotificationListener::isPermissionGranted()
{
    co_return false;
}

NotificationSubscription DesktopNotificationListener::subscribe()
{
    return {nullptr, QStringLiteral("notification access is not available on this platform")};
}
