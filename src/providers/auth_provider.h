#pragma once
#include "models/user_model.h"
#include "providers/change_outcome.h"
#include "services/auth_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ApiService;

// The signed-in state the screens watch: the agent's profile, whether the agent is signed
// in, one busy flag shared by every operation, and the texts of the last failure and of
// the last one-time-password request. Every operation reports success as its result and
// leaves the failure text in errorMessage; none throws, and each clears the busy flag on
// every way out. One changed() per change.
class AuthProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant user READ userVariant NOTIFY changed)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QVariant errorMessage READ errorMessageVariant NOTIFY changed)
    Q_PROPERTY(QVariant otpMessage READ otpMessageVariant NOTIFY changed)
    Q_PROPERTY(QVariant otpSentTo READ otpSentToVariant NOTIFY changed)

public:
    // Milliseconds since the epoch.
    using Clock = std::function<qint64()>;

    // Inactivity after which a start signs the agent out; exactly this much still passes.
    static constexpr qint64 maxIdleMs = 864'000'000; // 10 days

    // Over `storage` and the back-office client it is given (required).
    AuthProvider(StorageService storage, ApiService *api, QObject *parent = nullptr);

    // The time the 10-day rule compares with; null restores the system clock.
    void setClock(Clock clock);

    const std::optional<UserModel> &user() const { return m_user; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    // A sign-out is clearing the stores: the token goes before the flag above does.
    bool isSigningOut() const { return m_signingOut > 0; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &otpMessage() const { return m_otpMessage; }
    const std::optional<QString> &otpSentTo() const { return m_otpSentTo; }

    // At start: whether the stored sign-in still holds (remember-me, 10 days, the server's
    // word on the profile). Offline, or on any refusal that names no sign-out word, the
    // agent stays signed in with the cached profile.
    QCoro::Task<bool> checkLoginStatus();
    // Whether this very call signed the agent in; a failure leaves an earlier sign-in.
    QCoro::Task<bool> login(QString username, QString password, bool rememberMe);
    // Whether the code was sent.
    QCoro::Task<bool> requestOtp(QString phone);
    QCoro::Task<bool> verifyOtp(QString phone, QString otp, bool rememberMe);
    // Quiet: failures change nothing and are not reported. Notifies only when a shown
    // field changed.
    QCoro::Task<void> refreshProfile();

    // How the change ended (true: the server accepted it), by the rule every change call
    // follows (change_outcome.h): a reply lost after the request may have arrived is told as
    // an unknown outcome and the profile is fetched at once; the end is told to `asker` in its
    // words, also once its page is gone, and to nobody once its agent signed out.
    QCoro::Task<ChangeResult> updatePassword(QString password, ChangeAsker asker = {});
    QCoro::Task<ChangeResult> updateUsername(QString username, ChangeAsker asker = {});
    QCoro::Task<ChangeResult> updateOtpPhone(QString phone, ChangeAsker asker = {});
    QCoro::Task<ChangeResult> uploadProfileImage(QString path, ChangeAsker asker = {});
    QCoro::Task<ChangeResult> deleteProfileImage(ChangeAsker asker = {});

    // Clears the stores (keeping what StorageService::clearAll keeps) and the signed-in
    // state; otpMessage, otpSentTo and isLoading stay. The step set below runs first,
    // while the token is still stored.
    QCoro::Task<void> logout();

    // Work of another holder that needs the agent's token at sign-out (the app data
    // holder's clean-up); skipped once `owner` is gone. Its failures are its own.
    using SignOutStep = std::function<QCoro::Task<void>()>;
    void setBeforeSignOut(QObject *owner, SignOutStep step);

signals:
    void changed();

private:
    enum class SignInKind { Password, Otp };
    enum class ProfileChange { Password, Username, OtpPhone, UploadImage, DeleteImage };

    QVariant userVariant() const;
    QVariant errorMessageVariant() const;
    QVariant otpMessageVariant() const;
    QVariant otpSentToVariant() const;

    QCoro::Task<bool> signIn(SignInKind kind, QString id, QString secret, bool rememberMe);
    QCoro::Task<ChangeResult> changeProfile(ProfileChange change, QString value, ChangeAsker asker);
    QCoro::Task<void> loadCachedProfile();
    // Whether a profile reply to a request sent with `token` during sign-in `session`
    // may still be used: no logout since, and the same token still stored.
    QCoro::Task<bool> stillSignedInAs(std::optional<QString> token, quint64 session);
    // Stores the profile just read, unless a logout began meanwhile. False when a write failed.
    QCoro::Task<bool> storeProfile(quint64 session);

    StorageService m_storage;
    AuthService m_authService;
    Clock m_clock;
    std::optional<UserModel> m_user;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_otpMessage;
    std::optional<QString> m_otpSentTo;
    bool m_isAuthenticated = false;
    // Moves on at the start of every logout, so replies already on their way know.
    quint64 m_session = 0;
    int m_signingOut = 0; // logouts running
    QPointer<QObject> m_beforeSignOutOwner;
    SignOutStep m_beforeSignOut;
};
