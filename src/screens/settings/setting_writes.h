#pragma once
#include "services/storage_service.h"
#include "utils/toast_helper.h"

#include <QString>

// How a settings write ended, told to the agent: the change's own success toast, or why the
// value could not be stored (never a success toast for a value that was not stored).
namespace SettingWrites {
inline QString failureText(const StorageStatus &status)
{
    return QStringLiteral("Could not save the setting: ") + status.error;
}

inline bool report(const StorageStatus &status, const QString &success)
{
    if (!status.ok()) {
        ToastHelper::showError(failureText(status));
        return false;
    }
    if (!success.isEmpty())
        ToastHelper::showSuccess(success);
    return true;
}
} // namespace SettingWrites
