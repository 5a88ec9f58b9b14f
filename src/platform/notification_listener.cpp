/*
 * The base access query wraps isPermissionGranted with no error, so a no and a failure look alike;
 * the desktop overrides it to report the unavailable text, and subscribing there gives a null
 * stream.
 */
#include "platform/notification_listener.h"

QCoro::Task<NotificationAccess> NotificationListener::queryAccess()
{
    const bool granted = co_await isPermissionGranted();
    co_return NotificationAccess{granted, {}};
}

QCoro::Task<bool> DesktopNotificationListener::isPermissionGranted()
{
    co_return false;
}

QCoro::Task<NotificationAccess> DesktopNotificationListener::queryAccess()
{
    co_return NotificationAccess{false, unavailable};
}

NotificationSubscription DesktopNotificationListener::subscribe()
{
    return {nullptr, unavailable};
}
