#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

#include "platform/app_lifecycle.h"
#include "platform/permissions.h"

// What both permission pages share: the three cards' states (contacts, camera, storage), the
// check that reads them (also on every return to the foreground) and the ALLOW requests.
class PermissionScreenState : public ScreenState {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool contactsGranted READ contactsGranted NOTIFY changed)
    Q_PROPERTY(bool cameraGranted READ cameraGranted NOTIFY changed)
    Q_PROPERTY(bool storageGranted READ storageGranted NOTIFY changed)
    Q_PROPERTY(bool allGranted READ allGranted NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
public:
    bool contactsGranted() const { return m_contactsGranted; }
    bool cameraGranted() const { return m_cameraGranted; }
    bool storageGranted() const { return m_storageGranted; }
    bool allGranted() const { return m_contactsGranted && m_cameraGranted && m_storageGranted; }
    bool isLoading() const { return m_isLoading; }

    // The cards' ALLOW buttons.
    Q_INVOKABLE void allowContacts();
    Q_INVOKABLE void allowCamera();
    Q_INVOKABLE void allowStorage();

    QCoro::Task<void> checkAllPermissions();
    QCoro::Task<void> requestPermission(AppPermission permission, QString name);
    QCoro::Task<void> requestStoragePermission();

signals:
    void changed();

protected:
    // consolePrefix: the page's line for a failed check.
    PermissionScreenState(QString consolePrefix, QObject *parent);
    // The page is created: observe the lifecycle and check.
    void started() override;

private:
    void lifecycleChanged(AppLifecycle::State state);

    QString m_consolePrefix;
    bool m_contactsGranted = false;
    bool m_cameraGranted = false;
    bool m_storageGranted = false;
    bool m_isLoading = true;
};
