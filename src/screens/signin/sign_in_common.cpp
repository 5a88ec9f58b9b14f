/*
 * Helpers shared by the sign-in pages: telling a cancelled local-auth prompt from a real error,
 * reporting prompt errors as toasts, reading whether biometrics can be used and are switched on,
 * and running a whole biometric sign-in. That sign-in prompts, reads the stored credentials and
 * then logs in. It checks the page and auth pointers before the login and checks the page again
 * after it, so a page closed meanwhile ends as PageClosed with no toast.
 */
#include "screens/signin/sign_in_common.h"

#include "platform/local_auth.h"
#include "platform/platform.h"
#include "providers/auth_provider.h"
#include "services/storage_service.h"
#include "utils/toast_hub.h"

namespace SignIn {
bool isCanceled(const LocalAuthResult &result)
{
    // The lowercased text is matched by substring, but the error code must match exactly. For
    // example, code "userCanceled" with empty text counts as cancelled.
    const QString text = result.errorText().toLower();
    return text.contains(QLatin1String("usercanceled")) || text.contains(QLatin1String("canceled"))
        || result.errorCode == QLatin1String("userCanceled") || result.errorCode == QLatin1String("canceled");
}

void reportPromptError(ToastHub *toasts, const LocalAuthResult &result)
{
    if (toasts && !isCanceled(result))
        toasts->showError(QStringLiteral("Biometric authentication error: ") + result.errorText());
}

QCoro::Task<BiometricStatus> readBiometricStatus(StorageService storage)
{
    LocalAuth &auth = Platform::localAuth();
    const bool biometrics = co_await auth.canCheckBiometrics();
    const bool supported = co_await auth.isDeviceSupported();
    const bool enabled = co_await storage.isBiometricEnabled();
    BiometricStatus status;
    // A device with no biometrics that still supports the prompt gives canUse true. For example,
    // canCheckBiometrics false and isDeviceSupported true yields true.
    status.canUse = biometrics || supported;
    status.enabled = enabled;
    co_return status;
}

QCoro::Task<BiometricSignIn> signInWithBiometrics(StorageService storage, QPointer<QObject> page,
                                                  QPointer<AuthProvider> auth, QPointer<ToastHub> toasts,
                                                  bool rememberMe)
{
    const LocalAuthResult prompt = co_await Platform::localAuth().authenticate(biometricReason);
    if (prompt.failed()) {
        reportPromptError(toasts, prompt);
        co_return BiometricSignIn::NotConfirmed;
    }
    // A prompt that neither failed nor authenticated returns without any toast.
    if (!prompt.authenticated)
        co_return BiometricSignIn::NotConfirmed;
    const SavedCredentials saved = co_await storage.getSavedCredentials();
    // An empty username or password counts as missing, the same as an absent one.
    if (!saved.username || saved.username->isEmpty() || !saved.password || saved.password->isEmpty()) {
        if (toasts)
            toasts->showError(missingCredentials);
        co_return BiometricSignIn::NoSavedCredentials;
    }
    // Checked only after the prompt and the storage read, because those awaits can outlast the
    // page.
    if (!page || !auth)
        co_return BiometricSignIn::PageClosed;
    const QString username = *saved.username;
    const QString password = *saved.password;
    const bool ok = co_await auth->login(username, password, rememberMe);
    // A page closed during the login yields PageClosed even if the login succeeded.
    if (!page)
        co_return BiometricSignIn::PageClosed;
    if (ok)
        co_return BiometricSignIn::SignedIn;
    // auth is checked again because its guarded pointer may have cleared while the login ran.
    if (auth && auth->errorMessage() && toasts)
        toasts->showError(*auth->errorMessage());
    co_return BiometricSignIn::Refused;
}
} // namespace SignIn
