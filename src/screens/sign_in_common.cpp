/*
 * Shared sign-in helpers. They classify a local-auth result as a user cancel, show a toast for any
 * other prompt error, and read the device's biometric capability together with the stored on/off
 * switch.
 */
#include "screens/sign_in_common.h"

#include "platform/local_auth.h"
#include "platform/platform.h"
#include "services/storage_service.h"
#include "utils/toast_helper.h"

namespace SignIn {
// Matches the lower-cased text by substring, e.g. "UserCanceled" or "Canceled by user", or matches
// the error code exactly.
bool isCanceled(const LocalAuthResult &result)
{
    const QString text = result.errorText().toLower();
    return text.contains(QLatin1String("usercanceled")) || text.contains(QLatin1String("canceled"))
        || result.errorCode == QLatin1String("userCanceled") || result.errorCode == QLatin1String("canceled");
}

void reportPromptError(const LocalAuthResult &result)
{
    if (!isCanceled(result))
        ToastHelper::showError(QStringLiteral("Biometric authentication error: ") + result.errorText());
}

QCoro::Task<BiometricStatus> readBiometricStatus()
{
    LocalAuth &auth = Platform::localAuth();
    const bool biometrics = co_await auth.canCheckBiometrics();
    const bool supported = co_await auth.isDeviceSupported();
    const bool enabled = co_await StorageService::isBiometricEnabled();
    BiometricStatus status;
    // Device support alone counts as usable, so canUse can be true even when canCheckBiometrics is
    // false.
    status.canUse = biometrics || supported;
    status.enabled = enabled;
    co_return status;
}
} // namespace SignIn
