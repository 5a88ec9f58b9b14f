#pragma once
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

class AuthProvider;
class StorageService;
class ToastHub;
struct LocalAuthResult;

// What the login and OTP pages share.
namespace SignIn {
inline const QString biometricReason = QStringLiteral("Authenticate to login to Tovix");
inline const QString missingCredentials =
    QStringLiteral("Saved credentials not found. Please log in with password first.");

// A prompt the agent closed: no toast for it.
bool isCanceled(const LocalAuthResult &result);
// "Biometric authentication error: " and the error's text on `toasts`, unless the prompt was
// cancelled.
void reportPromptError(ToastHub *toasts, const LocalAuthResult &result);
// What both pages show before offering a biometric sign-in.
struct BiometricStatus {
    bool canUse = false;  // biometrics, or at least a device credential
    bool enabled = false; // switched on by the agent
};
QCoro::Task<BiometricStatus> readBiometricStatus(StorageService storage);
// How a sign-in with the biometric prompt and the saved credentials ended. Every failure but
// a closed page has had its toast.
enum class BiometricSignIn { NotConfirmed, NoSavedCredentials, PageClosed, Refused, SignedIn };
// Prompts, reads the saved credentials and signs in with them; nothing is sent once the page
// is gone. Failures are told on `toasts` (the page's hub).
QCoro::Task<BiometricSignIn> signInWithBiometrics(StorageService storage, QPointer<QObject> page,
                                                  QPointer<AuthProvider> auth, QPointer<ToastHub> toasts,
                                                  bool rememberMe);
inline QString withoutPlus(QString text) { return text.remove(QLatin1Char('+')); }
} // namespace SignIn
