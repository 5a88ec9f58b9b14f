#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/screen_state.h"
#include "platform/app_lifecycle.h"
#include "services/storage_service.h"

class AuthProvider;
class DialogHost;
class NotificationStream;
class TickSource;
struct IncomingNotification;

// The password check of the offer to switch biometric sign-in on after an OTP sign-in: the
// dialog's own state. The dialog stays open until ENABLE succeeds or SKIP is pressed.
class OtpBiometricOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the OTP page")
    Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
public:
    OtpBiometricOffer(QString username, bool rememberMe, AuthProvider *auth, DialogHost *dialogs,
                      ToastHub *toasts, StorageService storage, QObject *parent = nullptr);

    bool verifying() const { return m_verifying; }
    void setDialogId(int id) { m_dialogId = id; }
    int dialogId() const { return m_dialogId; }

    Q_INVOKABLE void enable(const QString &password);
    Q_INVOKABLE void skip();
    QCoro::Task<void> handleEnable(QString password);

signals:
    void changed();

private:
    bool isShown() const;

    QString m_username;
    bool m_rememberMe;
    AuthProvider *m_auth;
    DialogHost *m_dialogs;
    QPointer<ToastHub> m_toasts;
    StorageService m_storage;
    bool m_verifying = false;
    int m_dialogId = -1;
};

// The OTP page: six one-digit boxes, VERIFY OTP, the 60-second resend countdown, the
// biometric sign-in when it is set up, the offer to set it up after an OTP sign-in, and the
// code taken from the WhatsApp notification where the platform can read notifications.
class OtpScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant argument READ argument WRITE setArgument NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString otpPhone READ otpPhone NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(bool rememberMe READ rememberMe NOTIFY changed)
    Q_PROPERTY(int resendSeconds READ resendSeconds NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(bool offersBiometrics READ offersBiometrics NOTIFY changed)
    Q_PROPERTY(QStringList digits READ digits NOTIFY digitsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY authChanged)
public:
    static constexpr int boxCount = 6;
    static constexpr int resendWaitSeconds = 60;
    static constexpr int resumeListenDelayMs = 600;

    explicit OtpScreenState(QObject *parent = nullptr);
    ~OtpScreenState() override;

    // The route argument: a map with "phone", "otpPhone" and "rememberMe", or a plain text.
    QVariant argument() const { return m_argument; }
    void setArgument(const QVariant &argument);

    QString phone() const { return m_phone; }
    QString otpPhone() const { return m_otpPhone; }
    // "Enter the 6-digit code sent to\n+<destination> via WhatsApp"
    QString heading() const;
    bool rememberMe() const { return m_rememberMe; }
    int resendSeconds() const { return m_resendSeconds; }
    bool canResend() const { return m_canResend; }
    bool isBiometricEnabled() const { return m_isBiometricEnabled; }
    bool offersBiometrics() const { return m_canUseBiometrics && m_isBiometricEnabled; }
    QStringList digits() const { return m_digits; }
    bool isLoading() const;

    // Tests count with their own ticks; the page owns it.
    void setTickSource(TickSource *ticks);

    // Box i now holds `text`; digits only, at most one. Returns what the box keeps.
    Q_INVOKABLE QString setDigit(int box, const QString &text);
    // Where the focus goes after box i changed: the next or previous box, -1 for no move,
    // -2 for none at all (all six are filled, the keyboard closes).
    Q_INVOKABLE int focusAfterChange(int box) const;

    Q_INVOKABLE void verify();
    Q_INVOKABLE void resend();
    Q_INVOKABLE void biometricLogin();

    void startResendTimer();
    QString getOtp() const { return m_digits.join(QString()); }
    QCoro::Task<void> handleVerify();
    QCoro::Task<void> promptEnableBiometricsOnOtpLogin(QString username);
    QCoro::Task<void> handleResend();
    QCoro::Task<void> handleBiometricLogin();
    QCoro::Task<void> checkBiometricStatus();
    QCoro::Task<void> initNotificationListener();
    QCoro::Task<void> checkPermissionOnResume();
    void listenToNotifications();

    // The six digits of a code in a WhatsApp notification, if it carries one.
    static std::optional<QString> codeFromNotification(const IncomingNotification &notification);

signals:
    void changed();
    void digitsChanged();
    void authChanged();

protected:
    void contextReady() override;
    // The page is created: lifecycle observation and the countdown.
    void started() override;
    // The autofill start and the biometric status.
    void afterFirstFrame() override;

private:
    void tick();
    void lifecycleChanged(AppLifecycle::State state);
    void notificationReceived(const IncomingNotification &notification);
    void readArgument();

    AuthProvider *m_auth = nullptr;
    TickSource *m_ticks = nullptr;
    std::unique_ptr<NotificationStream> m_notifications;
    QVariant m_argument;
    QStringList m_digits;
    int m_resendSeconds = resendWaitSeconds;
    bool m_canResend = false;
    QString m_phone;
    QString m_otpPhone;
    bool m_rememberMe = true;
    bool m_canUseBiometrics = false;
    bool m_isBiometricEnabled = false;
    int m_offerDialogId = -1;
    QMetaObject::Connection m_offerConnection;
};
