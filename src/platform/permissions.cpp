/*
 * On the desktop every permission counts as granted and a request grants at once; no settings page
 * opens.
 */
#include "platform/permissions.h"

QCoro::Task<std::optional<bool>> DesktopPermissions::isGranted(AppPermission)
{
    co_return true;
}

QCoro::Task<PermissionStatus> DesktopPermissions::request(AppPermission)
{
    co_return PermissionStatus::Granted;
}

QCoro::Task<bool> DesktopPermissions::openAppSettings()
{
    co_return false;
}
