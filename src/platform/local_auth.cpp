/*
 * Desktop fallback: no biometrics, no device support, and every prompt ends in a notAvailable
 * error without passing.
 */
#include "platform/local_auth.h"

QString LocalAuthResult::errorText() const
{
    // Without a message the code stands alone, as "lockedOut"; otherwise the code and ": " come
    // before the message.
    if (errorMessage.isEmpty())
        return errorCode;
    return errorCode + QStringLiteral(": ") + errorMessage;
}

QCoro::Task<bool> DesktopLocalAuth::canCheckBiometrics()
{
    co_return false;
}

QCoro::Task<bool> DesktopLocalAuth::isDeviceSupported()
{
    co_return false;
}

QCoro::Task<LocalAuthResult> DesktopLocalAuth::authenticate(QString)
{
    co_return LocalAuthResult::error(QStringLiteral("notAvailable"),
                                     QStringLiteral("Local authentication is not available on this computer."));
}
