/*
 * Reads and requests the contacts, camera and storage permissions for both permission pages.
 * started() connects to the app lifecycle, so each return to the foreground reruns
 * checkAllPermissions. That check reads the three statuses in turn and stores them together only
 * when all three could be read. requestPermission asks the platform, toasts the outcome, opens the
 * app settings on a permanent denial and then checks again. Every await is followed by a QPointer
 * test, so nothing touches the page after it is destroyed mid-request.
 */
#include "screens/permissions/permission_screen_state.h"

#include "platform/platform.h"
#include "utils/toast_hub.h"

#include <QDebug>
#include <QPointer>
#include "utils/log.h"

namespace {
// Lower-case name used only in the log line of a failed read; a value outside the three cases
// gives an empty string.
QString permissionName(AppPermission permission)
{
    switch (permission) {
    case AppPermission::Contacts:
        return QStringLiteral("contacts");
    case AppPermission::Camera:
        return QStringLiteral("camera");
    case AppPermission::Storage:
        return QStringLiteral("storage");
    }
    return {};
}
} // namespace

PermissionScreenState::PermissionScreenState(QString consolePrefix, QObject *parent)
    : ScreenState(parent), m_consolePrefix(std::move(consolePrefix))
{
}

void PermissionScreenState::started()
{
    connect(&Platform::lifecycle(), &AppLifecycle::stateChanged, this,
            &PermissionScreenState::lifecycleChanged);
    checkAllPermissions();
}

void PermissionScreenState::lifecycleChanged(AppLifecycle::State state)
{
    if (state == AppLifecycle::State::Resumed)
        checkAllPermissions();
}

QCoro::Task<void> PermissionScreenState::checkAllPermissions()
{
    QPointer<PermissionScreenState> self(this);
    // Loading stays on until the check ends, whether all three were read or one could not be.
    m_isLoading = true;
    emit changed();

    Permissions &permissions = Platform::permissions();
    const AppPermission asked[3] = {AppPermission::Contacts, AppPermission::Camera, AppPermission::Storage};
    bool answers[3] = {false, false, false};
    // One permission is read per await, in contacts, camera, storage order; the members change
    // only after all three answers arrived, so one reading never mixes old and new states.
    for (int i = 0; i < 3; ++i) {
        const std::optional<bool> granted = co_await permissions.isGranted(asked[i]);
        if (!self)
            co_return;
        if (!granted) {
            // The cards keep the last state that could be read.
            qCWarning(lcScreens).noquote() << m_consolePrefix
                    + QStringLiteral("the %1 permission status could not be read").arg(permissionName(asked[i]));
            m_isLoading = false;
            emit changed();
            co_return;
        }
        answers[i] = *granted;
    }
    m_contactsGranted = answers[0];
    m_cameraGranted = answers[1];
    m_storageGranted = answers[2];
    m_isLoading = false;
    emit changed();
}

QCoro::Task<void> PermissionScreenState::requestPermission(AppPermission permission, QString name)
{
    QPointer<PermissionScreenState> self(this);
    const PermissionStatus status = co_await Platform::permissions().request(permission);
    if (!self)
        co_return;
    if (status == PermissionStatus::Granted) {
        toasts()->showSuccess(name + QStringLiteral(" permission granted."));
    } else if (status == PermissionStatus::PermanentlyDenied) {
        toasts()->showInfo(QStringLiteral("Please enable ") + name + QStringLiteral(" permission in settings."));
        co_await Platform::permissions().openAppSettings();
        if (!self)
            co_return;
    } else {
        toasts()->showError(name + QStringLiteral(" permission denied."));
    }
    // Every outcome ends in a fresh check, so the cards follow what the platform now reports.
    checkAllPermissions();
}

QCoro::Task<void> PermissionScreenState::requestStoragePermission()
{
    QPointer<PermissionScreenState> self(this);
    const QString name = QStringLiteral("Storage");
    co_await requestPermission(AppPermission::Storage, name);
    if (!self)
        co_return;
    // requestPermission already checks again at its end, so a storage request is followed by two
    // checks.
    checkAllPermissions();
}

void PermissionScreenState::allowContacts()
{
    requestPermission(AppPermission::Contacts, QStringLiteral("Contacts"));
}

void PermissionScreenState::allowCamera()
{
    requestPermission(AppPermission::Camera, QStringLiteral("Camera"));
}

void PermissionScreenState::allowStorage()
{
    requestStoragePermission();
}
