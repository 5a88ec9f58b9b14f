#pragma once
#include <QCoro/QCoroTask>
#include <QString>

// Outcome of one local-authentication prompt. A failed prompt is a value, never an exception.
struct LocalAuthResult {
    bool authenticated = false;
    // Set when the prompt itself failed: "userCanceled", "notAvailable", "lockedOut", ...
    QString errorCode;
    QString errorMessage;

    bool failed() const { return !errorCode.isEmpty(); }
    // "code: message", the text callers print or test for "canceled".
    QString errorText() const;

    static LocalAuthResult passed() { return {true, {}, {}}; }
    static LocalAuthResult refused() { return {false, {}, {}}; }
    static LocalAuthResult error(QString code, QString message = {})
    {
        return {false, std::move(code), std::move(message)};
    }
};

// Biometrics or the device credential. No implementation may ever pass without a real check.
class LocalAuth {
public:
    virtual ~LocalAuth() = default;
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // Biometrics or a device credential (PIN, pattern, password) can be checked at all.
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    // Every prompt of the app uses the same options: the device credential is accepted besides
    // biometrics, the prompt survives a brief trip to the background, it is marked as a
    // sensitive confirmation and the platform shows no error dialogs of its own.
    virtual QCoro::Task<LocalAuthResult> authenticate(QString reason) = 0;
};

// The desktop has no check the app can rely on: it reports unsupported and never passes.
class DesktopLocalAuth final : public LocalAuth {
public:
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<LocalAuthResult> authenticate(QString reason) override;
};
