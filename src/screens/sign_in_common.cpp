#include "screens/sign_in_common.h"

#include "platform/local_auth.h"
#include "utils/toast_helper.h"

namespace SignIn {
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
} // namespace SignIn
