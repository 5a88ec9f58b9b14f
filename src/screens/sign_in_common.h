#pragma once
#include <QString>
#include <QCoro/QCoroTask>

struct LocalAuthResult;

// What the login and OTP pages share.
namespace SignIn {
inline const QString biometricReason = QStringLiteral("Authenticate to login to Tovix");
inline const QString missingCredentials =
    QStringLiteral("Saved credentials not found. Please log in with password first.");

// A prompt the agent closed: no toast for it.
bool isCanceled(const LocalAuthResult &result);
// "Biometric authentication error: " and the error's text, unless the prompt was cancelled.
void reportPromptError(const LocalAuthResult &result);
// What both pages show before offering a biometric sign-in.
struct BiometricStatus {
    bool canUse = false;  // biometrics, or at least a device credential
    bool enabled = false; // switched on by the agent
};
QCoro::Task<BiometricStatus> readBiometricStatus();
inline QString withoutPlus(QString text) { return text.remove(QLatin1Char('+')); }
} // namespace SignIn
