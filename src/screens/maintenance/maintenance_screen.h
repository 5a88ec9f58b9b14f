#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "services/api_reply.h"
#include "app/screen_state.h"
#include "utils/json.h"
#include "utils/one_shot.h"

class ToastHub;

// The maintenance page's state: the re-check of the service and the WhatsApp support link.
// MaintenanceScreen.qml draws it and runs the glow.
class MaintenanceScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
public:
    explicit MaintenanceScreenState(QObject *parent = nullptr);

    bool isChecking() const { return m_check.isRunning(); }

    // "RECHECK STATUS": one re-check at a time, and none for a second after one ended, so a
    // double tap asks once.
    Q_INVOKABLE void checkSystemStatus();
    // "CONTACT WHATSAPP SUPPORT": likewise, so a double tap opens the chat once.
    Q_INVOKABLE void launchWhatsAppSupport();

    // What a probe reply says about the service.
    enum class Outcome { NoAnswer, StillOff, BackOnline };
    static Outcome classify(const ApiReply &reply);

    // The number the last maintenance reply to the context's client named, else the
    // configured one.
    QString supportNumber() const;
    // The click-to-chat address with the prepared message.
    static QString whatsAppAddress(const QString &number);
    static QString supportMessage();

    // Where "is a sign-in stored" is asked once the service is back: the context's
    // AuthProvider unless a test sets another (null restores it).
    using LoginCheck = std::function<QCoro::Task<bool>()>;
    static void setLoginCheck(LoginCheck check);

    // The running re-check or launch, for tests to wait on.
    QCoro::Task<void> recheck();
    QCoro::Task<void> openSupportChat();

signals:
    void changed();

private:
    QCoro::Task<bool> checkLoginStatus();
    static void showOutcome(ToastHub *toasts, Outcome outcome);

    OneShot m_check;
    OneShot m_support;
};
