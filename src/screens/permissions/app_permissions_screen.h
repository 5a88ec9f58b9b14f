#pragma once
#include "screens/permissions/permission_screen_state.h"

// The "Permissions Manager" page the app settings open.
class AppPermissionsScreenState : public PermissionScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AppPermissionsScreenState(QObject *parent = nullptr);
};
