#pragma once
#include <QCoro/QCoroTask>
#include <optional>

enum class AppPermission { Contacts, Camera, Storage };

enum class PermissionStatus { Granted, Denied, PermanentlyDenied, Restricted, Limited };

// Runtime permissions of the phone platforms.
class Permissions {
public:
    virtual ~Permissions() = default;
    // Nothing when the status query itself failed.
    virtual QCoro::Task<std::optional<bool>> isGranted(AppPermission permission) = 0;
    virtual QCoro::Task<PermissionStatus> request(AppPermission permission) = 0;
    // Opens this application's page in the system settings; false where there is none.
    virtual QCoro::Task<bool> openAppSettings() = 0;
};

// A desktop application may use contacts, camera and files without asking.
class DesktopPermissions final : public Permissions {
public:
    QCoro::Task<std::optional<bool>> isGranted(AppPermission permission) override;
    QCoro::Task<PermissionStatus> request(AppPermission permission) override;
    QCoro::Task<bool> openAppSettings() override;
};
