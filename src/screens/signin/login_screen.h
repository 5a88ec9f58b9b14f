#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

class AuthProvider;

// The login page: the biometric welcome view, the OTP form (shown first) and the password
// form, the remember-me choice, the offer to switch biometric sign-in on after a password
// sign-in, and the exit question on the back key. LoginScreen.qml draws it.
class LoginScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPasswordMode READ isPasswordMode NOTIFY changed)
    Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY changed)
    Q_PROPERTY(bool rememberMe READ rememberMe WRITE setRememberMe NOTIFY changed)
    Q_PROPERTY(bool isBiometricEnabled READ isBiometricEnabled NOTIFY changed)
    Q_PROPERTY(bool showsBiometricView READ showsBiometricView NOTIFY changed)
    Q_PROPERTY(bool offersBiometrics READ offersBiometrics NOTIFY changed)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY authChanged)
public:
    explicit LoginScreenState(QObject *parent = nullptr);

    bool isPasswordMode() const { return m_isPasswordMode; }
    bool obscurePassword() const { return m_obscurePassword; }
    bool rememberMe() const { return m_rememberMe; }
    void setRememberMe(bool value);
    bool isBiometricEnabled() const { return m_isBiometricEnabled; }
    bool showPasswordForm() const { return m_showPasswordForm; }
    // The welcome view replaces the form while biometric sign-in is set up and not left.
    bool showsBiometricView() const { return offersBiometrics() && !m_showPasswordForm; }
    // The fingerprint controls beside LOGIN and REQUEST OTP.
    bool offersBiometrics() const { return m_canUseBiometrics && m_isBiometricEnabled; }
    QString fullPhoneNumber() const { return m_fullPhoneNumber; }
    QString username() const { return m_username; }
    void setUsername(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    bool isLoading() const;

    Q_INVOKABLE void togglePasswordMode();
    Q_INVOKABLE void toggleObscurePassword();
    Q_INVOKABLE void toggleRememberMe();
    // "Use Username or Password instead"
    Q_INVOKABLE void leaveBiometricView();
    // The phone field's report: the dial code with "+" and the national number as typed.
    Q_INVOKABLE void phoneReported(const QString &dialCode, const QString &number);

    Q_INVOKABLE void login();
    Q_INVOKABLE void requestOtp();
    Q_INVOKABLE void biometricLogin();
    // The back key: the exit question instead of leaving the page; always taken.
    Q_INVOKABLE bool handleBack();

    QCoro::Task<void> checkBiometrics();
    QCoro::Task<void> handlePasswordLogin();
    QCoro::Task<void> checkAndPromptBiometric(QString username, QString password);
    QCoro::Task<void> handleRequestOtp();
    QCoro::Task<void> handleBiometricLogin();
    QCoro::Task<void> askToExit();

    static constexpr int autoPromptDelayMs = 300;

signals:
    void changed();
    void authChanged();

protected:
    void contextReady() override;
    // The page is created: the biometric check starts.
    void started() override;
    // The self-update check.
    void afterFirstFrame() override;

private:
    void set(bool &field, bool value);
    void startUpdateCheck();

    AuthProvider *m_auth = nullptr;
    bool m_isPasswordMode = false;
    bool m_obscurePassword = true;
    bool m_rememberMe = true;
    bool m_canUseBiometrics = false;
    bool m_isBiometricEnabled = false;
    bool m_showPasswordForm = false;
    QString m_fullPhoneNumber;
    QString m_username;
    QString m_password;
};
