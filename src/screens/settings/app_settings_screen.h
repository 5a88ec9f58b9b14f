#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "screens/settings/printer_section.h"

class AuthProvider;
class DialogHost;
class ToastHub;
struct StorageStatus;

// The "Confirm Password" dialog's own state: VERIFY signs the agent in again with the typed
// password, and only a sign-in that succeeded closes the dialog, with that password.
class PasswordCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app settings")
    Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
public:
    // The dialog it answers is on `dialogs`; a refusal is told on `toasts`.
    PasswordCheck(QString username, AuthProvider *auth, DialogHost *dialogs, ToastHub *toasts,
                  QObject *parent = nullptr);

    bool verifying() const { return m_verifying; }
    void setDialogId(int id) { m_dialogId = id; }

    // VERIFY; ignored while a check runs.
    Q_INVOKABLE void verify(const QString &password);
    QCoro::Task<void> runVerify(QString password);

signals:
    void changed();

private:
    QString m_username;
    QPointer<AuthProvider> m_auth;
    QPointer<DialogHost> m_dialogs;
    QPointer<ToastHub> m_toasts;
    bool m_verifying = false;
    int m_dialogId = -1;
};

// The page of "/settings": biometric sign-in, OTP autofill, the printer (PrinterSectionState),
// the dark theme and the forced pull-to-refresh. Every value is read from storage once the
// page is made and written the moment it changes. The switches show what this state holds:
// a tap only asks for a change.
class AppSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool isBiometricEnabled READ isBiometricEnabled NOTIFY changed)
    Q_PROPERTY(bool isOtpDetectionEnabled READ isOtpDetectionEnabled NOTIFY changed)
    Q_PROPERTY(bool showsNotificationWarning READ showsNotificationWarning NOTIFY changed)
    Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY displayChanged)
    Q_PROPERTY(bool forcePullToRefresh READ forcePullToRefresh NOTIFY displayChanged)
    Q_PROPERTY(PrinterSectionState *printer READ printer CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
public:
    explicit AppSettingsScreenState(QObject *parent = nullptr);
    ~AppSettingsScreenState() override;

    bool loaded() const { return m_loaded; }
    bool isBiometricSupported() const { return m_isBiometricSupported; }
    bool isBiometricEnabled() const { return m_isBiometricEnabled; }
    bool isOtpDetectionEnabled() const { return m_isOtpDetectionEnabled; }
    bool hasNotificationPermission() const { return m_hasNotificationPermission; }
    // The "Notification Access Disabled" row.
    bool showsNotificationWarning() const { return m_isOtpDetectionEnabled && !m_hasNotificationPermission; }
    bool darkTheme() const;
    bool forcePullToRefresh() const;
    PrinterSectionState *printer() const { return m_printer; }
    static QString footer() { return QStringLiteral("Tovix Secure App Settings v4.0"); }

    // The switches' change handlers and the rows' taps; none awaited.
    Q_INVOKABLE void toggleBiometrics(bool value);
    Q_INVOKABLE void toggleOtpDetection(bool value);
    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void setForcePullToRefresh(bool value);
    Q_INVOKABLE void openPermissionsManager();

    // Each read in turn, then one change that shows them all.
    QCoro::Task<void> loadSettings();
    QCoro::Task<void> runToggleBiometrics(bool value);
    // The verified password; nothing when the agent cancelled.
    QCoro::Task<std::optional<QString>> promptPasswordVerification(QString username);
    QCoro::Task<void> runToggleOtpDetection(bool value);
    QCoro::Task<void> showPermissionDialog();
    QCoro::Task<void> runToggleTheme();
    QCoro::Task<void> runSetForcePullToRefresh(bool value);

signals:
    void changed();
    void displayChanged();

protected:
    void contextReady() override;
    void started() override;

private:
    // Shows and stores the biometric flag; a write that failed puts the switch back.
    QCoro::Task<StorageStatus> storeBiometric(bool value);
    void otpFailed(const QString &error);

    PrinterSectionState *m_printer = nullptr;
    bool m_loaded = false;
    bool m_isBiometricSupported = false;
    bool m_isBiometricEnabled = false;
    bool m_isOtpDetectionEnabled = false;
    bool m_hasNotificationPermission = false;
};
