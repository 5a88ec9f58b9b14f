#pragma once
#include "screens/permissions/permission_screen_state.h"

// The page of "/permissions": the agent grants what is missing and continues to "/home" or
// "/login"; never without all three.
class OnboardingPermissionsScreenState : public PermissionScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OnboardingPermissionsScreenState(QObject *parent = nullptr);

    // "GET STARTED" / "ENABLE REQUIRED PERMISSIONS"
    Q_INVOKABLE void continueOn();
    QCoro::Task<void> handleContinue();
};
