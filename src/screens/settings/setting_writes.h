#pragma once
#include "services/storage_service.h"
#include "utils/toast_hub.h"

#include <QString>

// How a settings write ended, told to the agent: the change's own success toast, or why the
// value could not be stored (never a success toast for a value that was not stored).
namespace SettingWrites {
inline QString failureText(const StorageStatus &status)
{
    return QStringLiteral("Could not save the setting: ") + status.error;
}

// Told on `toasts` (the page's hub; nothing once it is gone).
inline bool report(ToastHub *toasts, const StorageStatus &status, const QString &success)
{
    if (!status.ok()) {
        if (toasts)
            toasts->showError(failureText(status));
        return false;
    }
    if (!success.isEmpty() && toasts)
        toasts->showSuccess(success);
    return true;
}
} // namespace SettingWrites
