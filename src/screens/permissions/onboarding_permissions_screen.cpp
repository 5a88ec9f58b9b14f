/*
 * Lets the onboarding permissions page move on only once contacts, camera and storage are all
 * granted. After that it asks the auth provider whether a session exists, and replaces the route
 * with home or login.
 */
#include "screens/permissions/onboarding_permissions_screen.h"

#include "app/root_navigator.h"
#include "providers/auth_provider.h"
#include "utils/toast_hub.h"

#include <QPointer>

OnboardingPermissionsScreenState::OnboardingPermissionsScreenState(QObject *parent)
    : PermissionScreenState(QStringLiteral("Error checking onboarding permissions: "), parent)
{
}

void OnboardingPermissionsScreenState::continueOn()
{
    handleContinue();
}

QCoro::Task<void> OnboardingPermissionsScreenState::handleContinue()
{
    // allGranted needs all three flags from the last full check, so one missing grant keeps the
    // agent here with an info toast.
    if (!allGranted()) {
        toasts()->showInfo(QStringLiteral("Please grant all required permissions to continue."));
        co_return;
    }
    // The login check is awaited, so the page may be gone when it returns; navigation then does
    // not happen.
    QPointer<OnboardingPermissionsScreenState> self(this);
    const bool signedIn = co_await auth()->checkLoginStatus();
    if (self)
        rootNavigator()->pushReplacementNamed(signedIn ? QStringLiteral("/home") : QStringLiteral("/login"));
}
