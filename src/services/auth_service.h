#pragma once
#include "services/endpoints.h"
#include "services/storage_service.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiService;

// The reply to a sign-in call, or why it could not be used. A reply that breaks the
// types the sign-in relies on (no token, a user field of the wrong kind) or a token that
// could not be stored is a failure the caller handles; the reply map is then kept only
// for diagnostics.
struct SignInReply {
    Json reply;
    QString failure; // empty when the reply can be used

    bool failed() const { return !failure.isEmpty(); }
};

// The sign-in, one-time-password, profile and logout calls. Holds nothing but the
// back-office client; every call is built by the endpoint catalogue. Nothing throws.
class AuthService {
public:
    // The app passes nothing and gets the shared client.
    explicit AuthService(ApiService *api = nullptr);

    // On success the token is stored (which also moves the last activity time).
    QCoro::Task<SignInReply> login(QString username, QString password);
    QCoro::Task<Json> requestOtp(QString phone);
    // As login, but of the user only the name and the phone are checked.
    QCoro::Task<SignInReply> verifyOtp(QString phone, QString otp);

    QCoro::Task<Json> getProfile();
    QCoro::Task<Json> updatePassword(QString password);
    QCoro::Task<Json> updateUsername(QString username);
    QCoro::Task<Json> updateOtpPhone(QString phone);
    QCoro::Task<Json> uploadProfileImage(QString path);
    QCoro::Task<Json> deleteProfileImage();

    // Clears both stores but for what StorageService::clearAll keeps.
    QCoro::Task<StorageStatus> logout();
    QCoro::Task<bool> isLoggedIn();
    // The token stored now, or nothing.
    QCoro::Task<std::optional<QString>> storedToken();

    // Whether a reply counts as a success: only the boolean true does.
    static bool succeeded(const Json &reply);

private:
    enum class UserCheck { Full, NameAndPhone };

    QCoro::Task<Json> send(ApiRequest request);
    QCoro::Task<SignInReply> signIn(ApiRequest request, UserCheck check);
    // Why the reply of a successful sign-in cannot be used; empty when it can.
    static QString signInFault(const Json &reply, UserCheck check);

    ApiService *m_api;
};
