/*
 * Builds the app settings permissions page with its own log prefix.
 */
#include "screens/permissions/app_permissions_screen.h"

AppPermissionsScreenState::AppPermissionsScreenState(QObject *parent)
    : PermissionScreenState(QStringLiteral("Error checking app permissions: "), parent)
{
}
